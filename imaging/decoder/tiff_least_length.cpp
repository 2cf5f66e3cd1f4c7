#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "imaging/decoder/jpeg_frame.h"
#include "imaging/decoder/least_file_length_formats.h"
#include "imaging/decoder/tiff_open.h"
#include "imaging/decoder/tiff_strile_sizes.h"

namespace {

// LZW: a code of 9 bits at the least gives at most 3840 bytes: a string of the table, whose
// entries from 258 to 4095 each hold one byte more than one before them, or one more than
// the last.
constexpr uint64_t kLzwLargestRatio = 3840 * 8 / 9 + 1;
// Huffman-coded JPEG: a block of 64 samples (96 bytes at 12 bits) needs one bit at the least.
constexpr uint64_t kJpegLargestRatio = 1024;

// More strips or tiles than any image within the largest size has at its smallest tiles
// (16 x 16) and a few planes: such a table is left to the decoder.
constexpr uint64_t kMostStrips = uint64_t{1} << 22;

// Whether the JPEG stream of a strip or tile at offset is arithmetic-coded (SOF9 on).
bool ArithmeticCoded(TImageFileSource& source, uint64_t offset) {
  const std::optional<TJpegFrame> frame = ReadJpegFrame(source, offset);
  return frame && frame->code > 0xC8;
}

// How a strip or tile is coded: its compression, its photometric interpretation and width.
struct TTiffCoding {
  uint16_t compression = COMPRESSION_NONE;
  uint16_t photometric = PHOTOMETRIC_MINISBLACK;
  uint64_t width = 0;
};

// The least bytes a strip or tile of rows rows, raw bytes decoded, holds under its coding; 0
// where the compression has no largest ratio here.
uint64_t LeastCodedBytes(const TTiffCoding& coding, uint64_t raw, uint64_t rows) {
  switch (coding.compression) {
    case COMPRESSION_NONE:
      return raw;
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4:
    case COMPRESSION_CCITTRLEW:
      return rows / 8;  // one bit a row at the least: a row as the one before it
    case COMPRESSION_LZW:
      return raw / kLzwLargestRatio;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
      return raw / kDeflateLargestRatio;
    case COMPRESSION_PACKBITS:
      return raw / kPackBitsLargestRatio;
    case COMPRESSION_JPEG:
      return raw / kJpegLargestRatio;
    case COMPRESSION_SGILOG: {
      // Each row's byte planes (4 of a colour pixel, 2 of a luminance one) in runs of at most
      // 129 bytes, a count and the byte.
      const uint64_t planes = coding.photometric == PHOTOMETRIC_LOGL ? 2 : 4;
      return rows * planes * 2 * ((coding.width + 128) / 129);
    }
    case COMPRESSION_SGILOG24:
      return rows * coding.width * 3;
    default:
      return 0;
  }
}

}  // namespace

// Each strip or tile of the first image, at the offset the table gives, holds at least the
// least bytes of its rows under the image's compression: the file reaches the end of the
// furthest. A strip or tile whose byte count is below its least (a table shorter than the
// image needs is filled with empty entries) fits in no length. A JPEG strip or tile found
// arithmetic-coded has no least.
uint64_t TiffLeastLength(TImageFileSource& source) {
  const TOpenTiff open(source);
  TIFF* tiff = open.Get();
  if (tiff == nullptr) return 0;
  uint32_t width = 0, length = 0, tileWidth = 0;
  TTiffCoding coding;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_IMAGELENGTH, &length);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &coding.compression);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PHOTOMETRIC, &coding.photometric);
  const bool tiled = TIFFIsTiled(tiff) != 0;
  const uint64_t count = tiled ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
  if (width == 0 || length == 0 || !WithinLargestSize(width, length) || count > kMostStrips) return 0;
  if (tiled) TIFFGetFieldDefaulted(tiff, TIFFTAG_TILEWIDTH, &tileWidth);
  coding.width = tiled ? tileWidth : width;
  const TTiffStrileSizes sizes(tiff);
  uint64_t reach = 0;
  for (uint64_t i = 0; i < count; ++i) {
    const TTiffStrileSize size = sizes.Of(static_cast<uint32_t>(i));
    const uint64_t least = LeastCodedBytes(coding, size.bytes, size.rows);
    const uint64_t offset = TIFFGetStrileOffset(tiff, static_cast<uint32_t>(i));
    const uint64_t byteCount = TIFFGetStrileByteCount(tiff, static_cast<uint32_t>(i));
    if (least == 0 ||
        (coding.compression == COMPRESSION_JPEG && byteCount < least && ArithmeticCoded(source, offset)))
      continue;
    if (byteCount < least) return std::numeric_limits<uint64_t>::max();
    reach = std::max(reach, offset + least);
  }
  return reach;
}
