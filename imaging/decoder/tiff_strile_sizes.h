// The rows of each strip or tile of a TIFF image opened with tiff_open.h, and the bytes they
// decode to, for the checks that measure its data (tiff_strip_data.h, least_file_length.h):
// each plane's strips hold the rows per strip, the last of them the rows left; a tile holds
// its height and its whole size.
#pragma once

#include <tiffio.h>

#include <cstdint>

struct TTiffStrileSize {
  uint64_t rows = 0;
  uint64_t bytes = 0;
};

class TTiffStrileSizes {
 public:
  explicit TTiffStrileSizes(TIFF* tiff);

  // The strip or tile at index, counted over every plane as the library counts them.
  TTiffStrileSize Of(uint32_t index) const;

 private:
  TIFF* tiff_;
  bool tiled_;
  uint32_t length_ = 0, rowsPerStrip_ = 0, tileLength_ = 0;
  uint64_t stripsPerPlane_ = 1;
};
