#include "imaging/decoder/tiff_strip_data.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "imaging/decoder/jpeg_scan_data.h"

namespace {

// The file as the TIFF library's client input, read-only, from a position of its own.
struct TTiffInput {
  TImageFileSource& source;
  uint64_t position = 0;
};

TTiffInput& InputOf(thandle_t handle) { return *static_cast<TTiffInput*>(handle); }

tmsize_t ReadTiff(thandle_t handle, void* into, tmsize_t count) {
  TTiffInput& input = InputOf(handle);
  const size_t got = count > 0 ? input.source.ReadAt(input.position, into, static_cast<size_t>(count)) : 0;
  input.position += got;
  return static_cast<tmsize_t>(got);
}

tmsize_t WriteTiff(thandle_t, void*, tmsize_t) { return 0; }

toff_t SeekTiff(thandle_t handle, toff_t offset, int whence) {
  TTiffInput& input = InputOf(handle);
  const uint64_t base = whence == SEEK_CUR ? input.position : whence == SEEK_END ? input.source.Size() : 0;
  input.position = base + offset;
  return input.position;
}

int CloseTiff(thandle_t) { return 0; }
toff_t SizeOfTiff(thandle_t handle) { return InputOf(handle).source.Size(); }
int MapTiff(thandle_t, void**, toff_t*) { return 0; }
void UnmapTiff(thandle_t, void*, toff_t) {}

// The library's reports while the strip table is read here: the decode has heard them.
int SilenceTiff(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Whether each strip or tile of the open image holds the bytes its rows need.
bool StripsHoldTheirRows(TIFF* tiff, uint64_t fileSize) {
  const bool tiled = TIFFIsTiled(tiff) != 0;
  const uint32_t count = tiled ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
  uint32_t length = 0, rowsPerStrip = 0;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_IMAGELENGTH, &length);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
  rowsPerStrip = std::clamp(rowsPerStrip, uint32_t{1}, std::max(length, uint32_t{1}));
  const uint64_t stripsPerPlane = std::max<uint64_t>((uint64_t{length} + rowsPerStrip - 1) / rowsPerStrip, 1);
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t firstRow = i % stripsPerPlane * rowsPerStrip;
    const uint64_t rows = std::min<uint64_t>(rowsPerStrip, length - std::min<uint64_t>(firstRow, length));
    const uint64_t needed =
        tiled ? TIFFTileSize64(tiff) : TIFFVStripSize64(tiff, static_cast<uint32_t>(rows));
    const uint64_t offset = TIFFGetStrileOffset(tiff, i), byteCount = TIFFGetStrileByteCount(tiff, i);
    if (byteCount < needed || offset > fileSize || needed > fileSize - offset) return false;
  }
  return true;
}

}  // namespace

bool TiffWarningLosesData(const char* module, const char* text) {
  const char* name = module != nullptr ? module : "";
  if (std::strstr(name, "Decode") != nullptr) return true;
  if (std::strcmp(name, "JPEGLib") == 0) return JpegWarningTextLosesData(text);
  return std::strcmp(name, "TIFFFetchStripThing") == 0;
}

bool TiffStripDataFits(TImageFileSource& source) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (options == nullptr) return true;
  TIFFOpenOptionsSetErrorHandlerExtR(options, SilenceTiff, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options, SilenceTiff, nullptr);
  TTiffInput input{source};
  TIFF* tiff = TIFFClientOpenExt("image", "rm", &input, ReadTiff, WriteTiff, SeekTiff, CloseTiff, SizeOfTiff,
                                 MapTiff, UnmapTiff, options);
  TIFFOpenOptionsFree(options);
  if (tiff == nullptr) return true;
  uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
  const bool fits = compression != COMPRESSION_NONE || StripsHoldTheirRows(tiff, source.Size());
  TIFFClose(tiff);
  return fits;
}
