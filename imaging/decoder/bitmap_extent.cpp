#include "imaging/decoder/pixel_data_extent_checks.h"

#include "imaging/decoder/byte_walker.h"

namespace {

// What a bitmap's info header declares: its size, the pixel rows (bottom-up, or top-down for
// a negative height), the bits of a pixel and the compression (0 raw, 1 and 2 run-length
// coded 8- and 4-bit pixels, 3 and 6 raw with bit fields).
struct TDibHeader {
  uint64_t bytes = 0;
  uint64_t width = 0;
  uint64_t height = 0;
  unsigned bits = 0;
  uint32_t compression = 0;
};

// The 12-byte OS/2 1.x form has 16-bit sizes and no compression; the others, 40 bytes or
// more, 32-bit sizes. False when the header makes no sense (the decoder judges it).
bool ReadDibHeader(const uint8_t* p, size_t available, TDibHeader& dib) {
  if (available < 12) return false;
  dib.bytes = Little32(p);
  if (dib.bytes == 12) {
    dib.width = Little16(p + 4);
    dib.height = Little16(p + 6);
    dib.bits = Little16(p + 10);
  } else {
    if (dib.bytes < 40 || available < 40) return false;
    const auto width = static_cast<int32_t>(Little32(p + 4)), height = static_cast<int32_t>(Little32(p + 8));
    if (width <= 0 || height == 0) return false;
    dib.width = static_cast<uint64_t>(width);
    dib.height = height > 0 ? static_cast<uint64_t>(height) : 0 - static_cast<uint64_t>(int64_t{height});
    dib.bits = Little16(p + 14);
    dib.compression = Little32(p + 16);
  }
  return dib.width > 0 && dib.height > 0 && dib.bits > 0 && dib.bits <= 32;
}

uint64_t DibRowBytes(uint64_t width, unsigned bits) { return (width * bits + 31) / 32 * 4; }

bool RawRows(const TDibHeader& dib) { return dib.compression == 0 || dib.compression == 3 || dib.compression == 6; }

// Run-length coded rows of 8- or 4-bit pixels: pairs of a count and the pixels it repeats,
// or of 0 and an escape: 0 ends a row, 1 ends the bitmap, 2 moves right and up by the next
// two bytes, 3 or more leads as many raw pixels, padded to an even byte count. The codes
// must make every row in full, up to the bitmap's last pixel; a move, the format's own way
// of leaving pixels out, must stay within the image.
bool RunLengthRowsComplete(TImageFileSource& source, uint64_t start, const TDibHeader& dib) {
  TByteWalker data(source, start);
  uint64_t x = 0, y = 0;
  while (y < dib.height) {
    uint8_t count, code;
    if (!data.Next(count) || !data.Next(code)) return false;
    if (count > 0) {
      x += count;
    } else if (code == 0) {
      if (x < dib.width) return false;
      x = 0;
      ++y;
    } else if (code == 1) {
      return y + 1 == dib.height && x >= dib.width;
    } else if (code == 2) {
      uint8_t right, up;
      if (!data.Next(right) || !data.Next(up)) return false;
      x += right;
      y += up;
      if (x > dib.width || y >= dib.height) return false;
    } else {
      const uint64_t bytes = dib.bits == 8 ? code : (code + 1u) / 2u;
      if (!data.Skip(bytes + bytes % 2)) return false;
      x += code;
    }
  }
  return true;
}

}  // namespace

// A 14-byte file header ("BM", the file's size at 2, the pixel data's offset at 10), the info
// header, then the pixel rows, each padded to 4 bytes. Raw rows must end within the file size
// the header declares, where it declares one: bytes after the bitmap are no pixels of it.
bool BitmapDataFits(TImageFileSource& source) {
  uint8_t header[14 + 40];
  const size_t got = source.ReadAt(0, header, sizeof header);
  TDibHeader dib;
  if (got < 14 || header[0] != 'B' || header[1] != 'M' || !ReadDibHeader(header + 14, got - 14, dib)) return true;
  const uint64_t declaredSize = Little32(header + 2), start = Little32(header + 10);
  if ((dib.compression == 1 && dib.bits == 8) || (dib.compression == 2 && dib.bits == 4))
    return RunLengthRowsComplete(source, start, dib);
  if (!RawRows(dib) || declaredSize == 0) return true;
  return start + dib.height * DibRowBytes(dib.width, dib.bits) <= declaredSize;
}
