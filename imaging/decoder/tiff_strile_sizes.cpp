/*
 * Reads the height, rows per strip and tile height once; any strip's rows and decoded bytes then
 * follow from its index.
 */
#include "imaging/decoder/tiff_strile_sizes.h"

#include <algorithm>

TTiffStrileSizes::TTiffStrileSizes(TIFF* tiff) : tiff_(tiff), tiled_(TIFFIsTiled(tiff) != 0) {
  TIFFGetFieldDefaulted(tiff, TIFFTAG_IMAGELENGTH, &length_);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip_);
  if (tiled_) TIFFGetFieldDefaulted(tiff, TIFFTAG_TILELENGTH, &tileLength_);
  rowsPerStrip_ = std::clamp(rowsPerStrip_, uint32_t{1}, std::max(length_, uint32_t{1}));
  stripsPerPlane_ = std::max<uint64_t>((uint64_t{length_} + rowsPerStrip_ - 1) / rowsPerStrip_, 1);
}

TTiffStrileSize TTiffStrileSizes::Of(uint32_t index) const {
  if (tiled_) return {tileLength_, static_cast<uint64_t>(TIFFTileSize64(tiff_))};
  const uint64_t firstRow = index % stripsPerPlane_ * rowsPerStrip_;
  // With height 100 and 30 rows a strip (4 a plane), index 7 starts at row 90 and holds 10 rows.
  const uint64_t rows = std::min<uint64_t>(rowsPerStrip_, length_ - std::min<uint64_t>(firstRow, length_));
  return {rows, static_cast<uint64_t>(TIFFVStripSize64(tiff_, static_cast<uint32_t>(rows)))};
}
