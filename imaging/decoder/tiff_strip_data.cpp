#include "imaging/decoder/tiff_strip_data.h"

#include <tiffio.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "imaging/decoder/jpeg_scan_data.h"
#include "imaging/decoder/tiff_open.h"
#include "imaging/decoder/tiff_strile_sizes.h"

namespace {

// What the library's decoders say, among their warnings, when they go on without pixel data
// (libtiff 4.5). Their other warnings lose nothing: an old coding that is read in full
// ("Old-style LZW codes", "Deprecated and troublesome old-style JPEG compression mode"), a
// progressive JPEG strip, a JPEG strip taller than the image's last strip, subsampling
// taken from the JPEG data.
constexpr const char* kDataLosingTexts[] = {
    "Premature EOL",                  // a CCITT line shorter than the width
    "Line length mismatch",           // a CCITT line longer than the width
    "Premature EOF",                  // CCITT data ending inside a line
    "not terminated with EOI code",   // old-style LZW data ending before the strip is full
    "due to lack of data",            // PackBits data ending before the strip is full
    "to avoid buffer overrun",        // a PackBits run past the strip's end, dropped
    "data truncated",                 // PixarLog rows cut to whole pixels
    "Improper JPEG strip/tile size",  // JPEG data smaller than its strip or tile
    "fractional scanline not read",   // a JPEG strip's rows short of a whole row
    "Only decoded",                   // JBIG data ending early
};

uint64_t NumberAt(const uint8_t* p, unsigned byteCount, bool bigEndian) {
  uint64_t value = 0;
  for (unsigned i = 0; i < byteCount; ++i) value = value << 8 | p[bigEndian ? i : byteCount - 1 - i];
  return value;
}

// Up to maxCount values of a SHORT, LONG or LONG8 tag of the open directory as the file
// holds them: the library replaces some values it takes for wrong. Empty when the directory
// has no such tag.
std::vector<uint64_t> ValuesAsWritten(TIFF* tiff, TImageFileSource& source, uint16_t tag, uint64_t maxCount) {
  const bool big = TIFFIsBigTIFF(tiff) != 0, bigEndian = TIFFIsBigEndian(tiff) != 0;
  const unsigned fieldBytes = big ? 8 : 4, entryBytes = big ? 20 : 12, countBytes = big ? 8 : 2;
  const uint64_t directory = TIFFCurrentDirOffset(tiff);
  uint8_t number[8];
  if (source.ReadAt(directory, number, countBytes) != countBytes) return {};
  const uint64_t entries = std::min<uint64_t>(NumberAt(number, countBytes, bigEndian), 1 << 16);
  for (uint64_t i = 0; i < entries; ++i) {
    uint8_t entry[20];
    if (source.ReadAt(directory + countBytes + i * entryBytes, entry, entryBytes) != entryBytes) return {};
    if (NumberAt(entry, 2, bigEndian) != tag) continue;
    const uint64_t type = NumberAt(entry + 2, 2, bigEndian), count = NumberAt(entry + 4, fieldBytes, bigEndian);
    const unsigned valueBytes = type == TIFF_SHORT ? 2 : type == TIFF_LONG ? 4 : type == TIFF_LONG8 ? 8 : 0;
    if (valueBytes == 0) return {};
    const uint8_t* field = entry + 4 + fieldBytes;
    const uint64_t at = count * valueBytes <= fieldBytes ? 0 : NumberAt(field, fieldBytes, bigEndian);
    std::vector<uint64_t> values(std::min(count, maxCount));
    for (uint64_t k = 0; k < values.size(); ++k) {
      uint8_t value[8];
      if (at == 0) std::memcpy(value, field + k * valueBytes, valueBytes);
      else if (source.ReadAt(at + k * valueBytes, value, valueBytes) != valueBytes) return {};
      values[k] = NumberAt(value, valueBytes, bigEndian);
    }
    return values;
  }
  return {};
}

// Whether each strip or tile of the open uncompressed image holds the bytes its rows need,
// by the byte counts as the file gives them (where it gives one: a count of 0 stands for
// none, which old writers left).
bool StripsHoldTheirRows(TIFF* tiff, TImageFileSource& source) {
  const bool tiled = TIFFIsTiled(tiff) != 0;
  const uint32_t count = tiled ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
  const std::vector<uint64_t> written =
      ValuesAsWritten(tiff, source, tiled ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS, count);
  const uint64_t fileSize = source.Size();
  const TTiffStrileSizes sizes(tiff);
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t needed = sizes.Of(i).bytes;
    const uint64_t offset = TIFFGetStrileOffset(tiff, i);
    const uint64_t byteCount = i < written.size() && written[i] != 0 ? written[i] : TIFFGetStrileByteCount(tiff, i);
    if (byteCount < needed || offset > fileSize || needed > fileSize - offset) return false;
  }
  return true;
}

// Whether the zlib stream of bytes inflates to its end, its Adler-32 check met.
bool StreamEndsWithItsCheck(std::vector<uint8_t>& bytes) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return false;
  stream.next_in = bytes.data();
  stream.avail_in = static_cast<uInt>(bytes.size());
  uint8_t out[1 << 15];
  int status = Z_OK;
  while (status == Z_OK) {
    stream.next_out = out;
    stream.avail_out = sizeof out;
    status = inflate(&stream, Z_NO_FLUSH);
  }
  inflateEnd(&stream);
  return status == Z_STREAM_END;
}

// Whether each strip or tile of the open deflate-compressed image holds a whole zlib stream
// within its bytes, as a PNG's image data must: the library stops inflating once it has the
// rows, so that data damaged after them, or rows made from damaged codes, pass unchecked.
// The bytes of an image filled least significant bit first are read as the library hands
// them to zlib, each byte's bits reversed.
bool DeflateStripsEndWithTheirCheck(TIFF* tiff, TImageFileSource& source) {
  const uint32_t count = TIFFIsTiled(tiff) != 0 ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
  uint16_t fillOrder = FILLORDER_MSB2LSB;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_FILLORDER, &fillOrder);
  std::vector<uint8_t> bytes;
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t offset = TIFFGetStrileOffset(tiff, i), byteCount = TIFFGetStrileByteCount(tiff, i);
    if (offset > source.Size() || byteCount > source.Size() - offset || byteCount > UINT32_MAX) return false;
    bytes.resize(byteCount);
    if (source.ReadAt(offset, bytes.data(), bytes.size()) != bytes.size()) return false;
    if (fillOrder == FILLORDER_LSB2MSB) TIFFReverseBits(bytes.data(), static_cast<tmsize_t>(bytes.size()));
    if (!StreamEndsWithItsCheck(bytes)) return false;
  }
  return true;
}

// Whether no strip or tile of the open JPEG-compressed image leaves entropy-coded data of
// its scans over (jpeg_scan_data.h), each read after the image's shared tables. Strips that
// do not lie within the file are the decode's to judge.
bool JpegStripsLeaveNoDataOver(TIFF* tiff, TImageFileSource& source) {
  uint32_t tablesSize = 0;
  const uint8_t* tablesData = nullptr;
  std::vector<uint8_t> tables;
  if (TIFFGetField(tiff, TIFFTAG_JPEGTABLES, &tablesSize, &tablesData) != 0 && tablesData != nullptr)
    tables.assign(tablesData, tablesData + tablesSize);
  const uint32_t count = TIFFIsTiled(tiff) != 0 ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
  std::vector<uint8_t> bytes;
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t offset = TIFFGetStrileOffset(tiff, i), byteCount = TIFFGetStrileByteCount(tiff, i);
    if (offset > source.Size() || byteCount > source.Size() - offset) continue;
    bytes.resize(byteCount);
    TImageFileSource strip;
    strip.OpenMemory(bytes.data(), bytes.size());
    if (source.ReadAt(offset, bytes.data(), bytes.size()) != bytes.size() ||
        !JpegScansLeaveNoDataOver(strip, WalkJpegScans(strip), tables))
      return false;
  }
  return true;
}

}  // namespace

bool TiffWarningLosesData(const char* module, const char* text) {
  const char* name = module != nullptr ? module : "";
  // libjpeg's warnings, passed on by the new-style and the old-style JPEG decoders.
  if (std::strcmp(name, "JPEGLib") == 0 || std::strcmp(name, "LibJpeg") == 0)
    return JpegWarningTextLosesData(text);
  if (std::strcmp(name, "TIFFFetchStripThing") == 0) return true;
  for (const char* losing : kDataLosingTexts)
    if (std::strstr(text, losing) != nullptr) return true;
  return false;
}

namespace {

bool StripDataFits(TIFF* tiff, TImageFileSource& source) {
  uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
  switch (compression) {
    case COMPRESSION_NONE:
      return StripsHoldTheirRows(tiff, source);
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
      return DeflateStripsEndWithTheirCheck(tiff, source);
    case COMPRESSION_JPEG:
      return JpegStripsLeaveNoDataOver(tiff, source);
    default:
      return true;
  }
}

bool PaletteKept(TIFF* tiff, TImageFileSource& source) {
  const std::vector<uint64_t> photometric = ValuesAsWritten(tiff, source, TIFFTAG_PHOTOMETRIC, 1);
  uint16_t *red, *green, *blue;
  return photometric.empty() || photometric[0] != PHOTOMETRIC_PALETTE ||
         TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue) != 0;
}

}  // namespace

bool TiffDataWhole(TImageFileSource& source) {
  const TOpenTiff tiff(source);
  return tiff.Get() == nullptr || (StripDataFits(tiff.Get(), source) && PaletteKept(tiff.Get(), source));
}
