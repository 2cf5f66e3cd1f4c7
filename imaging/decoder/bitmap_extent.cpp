#include <cstring>

#include "imaging/decoder/byte_walker.h"
#include "imaging/decoder/pixel_data_extent_checks.h"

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
  uint32_t colours = 0;  // in the palette, 0 for all the bits allow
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
    dib.height = static_cast<uint64_t>(height > 0 ? int64_t{height} : -int64_t{height});
    dib.bits = Little16(p + 14);
    dib.compression = Little32(p + 16);
    dib.colours = Little32(p + 32);
  }
  return dib.width > 0 && dib.height > 0 && dib.bits > 0 && dib.bits <= 32;
}

uint64_t DibRowBytes(uint64_t width, unsigned bits) { return (width * bits + 31) / 32 * 4; }

bool RawRows(const TDibHeader& dib) {
  return dib.compression == 0 || dib.compression == 3 || dib.compression == 6;
}

// Run-length coded rows of 8- or 4-bit pixels: pairs of a count and the pixels it repeats,
// or of 0 and an escape: 0 ends a row, 1 ends the bitmap, 2 moves right and up by the next
// two bytes, 3 or more leads as many raw pixels, padded to an even byte count. The codes
// must make every row in full, up to the bitmap's last pixel, and none past the end of the
// row's bytes padded to 4 as a raw row's (ImageMagick and GraphicsMagick code the padding
// too, which the decoder drops), which codes read from the wrong place make; a move, the
// format's own way of leaving pixels out, must stay within the image.
bool RunLengthRowsComplete(TImageFileSource& source, uint64_t start, const TDibHeader& dib) {
  TByteWalker data(source, start);
  const uint64_t rowEnd = DibRowBytes(dib.width, dib.bits) * 8 / dib.bits;
  uint64_t x = 0, y = 0;
  while (y < dib.height) {
    uint8_t count, code;
    if (!data.Next(count) || !data.Next(code)) return false;
    if (count > 0) {
      x += count;
      if (x > rowEnd) return false;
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
      if (x > rowEnd) return false;
    }
  }
  return true;
}

// PNG chunks after the signature, each a length, a type, the data and a check sum, up to
// the end chunk: all within [at, end).
bool PngChunksWithin(TImageFileSource& source, uint64_t at, uint64_t end) {
  for (;;) {
    uint8_t chunk[8];
    if (at + 12 > end || source.ReadAt(at, chunk, sizeof chunk) != sizeof chunk) return false;
    at += 12 + Big32(chunk);
    if (at > end) return false;
    if (std::memcmp(chunk + 4, "IEND", 4) == 0) return true;
  }
}

// An icon's image of bytes bytes at at: a PNG, or a bitmap without file header whose
// height counts its colour rows and its 1-bit mask rows, the palette between the header and
// the colour rows. A 32-bit image, whose alpha makes the mask needless, is often written
// without it: its bytes then end with its colour rows, as many as the directory's entry
// gives (its height byte, 0 for 256), which tells it from an image whose height was raised
// by what its mask's bytes would hold.
bool IconImageWithin(TImageFileSource& source, uint64_t at, uint64_t bytes, unsigned entryHeight) {
  static constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  uint8_t header[40];
  const size_t got = source.ReadAt(at, header, bytes < sizeof header ? bytes : sizeof header);
  if (got >= 8 && std::memcmp(header, kPngSignature, 8) == 0)
    return PngChunksWithin(source, at + 8, at + bytes);
  // An image too short for a header is cut; a header that makes no sense is the decoder's.
  TDibHeader dib;
  if (!ReadDibHeader(header, got, dib)) return got == sizeof header;
  const uint64_t allColours = dib.bits <= 8 ? uint64_t{1} << dib.bits : 0;
  const uint64_t colours = dib.colours != 0 && dib.colours < allColours ? dib.colours : allColours;
  const uint64_t rows = dib.height / 2;
  const uint64_t colourEnd = dib.bytes + 4 * colours + rows * DibRowBytes(dib.width, dib.bits);
  return colourEnd + rows * DibRowBytes(dib.width, 1) <= bytes ||
         (dib.bits == 32 && colourEnd == bytes && rows % 256 == entryHeight);
}

// Where a bitmap's pixel data may start at the earliest: after the 14-byte file header, the
// info header, the colour masks that follow a 40-byte header for bit-field compression (3
// masks, 4 with alpha) and the palette (of as many colours as the header gives, for 8 bits
// or fewer at most as many as the bits allow and all of those for 0). The 12-byte form gives
// no count: the pixel data's offset tells its palette's size (3 bytes a colour).
uint64_t PixelDataEarliest(const TDibHeader& dib) {
  if (dib.bytes == 12) return 14 + 12;
  const uint64_t masks = dib.bytes != 40 ? 0 : dib.compression == 3 ? 12 : dib.compression == 6 ? 16 : 0;
  const uint64_t allColours = dib.bits <= 8 ? uint64_t{1} << dib.bits : 0;
  const uint64_t colours = dib.colours != 0 && (allColours == 0 || dib.colours < allColours) ? dib.colours : allColours;
  return 14 + dib.bytes + masks + colours * 4;
}

}  // namespace

// A 14-byte file header ("BM", the file's size at 2, the pixel data's offset at 10), the info
// header, the masks and palette, then the pixel rows, each padded to 4 bytes. The pixel data
// must start after the palette: the decoder would take the headers' and the palette's bytes
// for pixels. Raw rows must end within the file: the file size the header declares is no
// evidence (OS/2 writers gave the headers' size, others a size short of the file's).
bool BitmapDataFits(TImageFileSource& source) {
  uint8_t header[14 + 40];
  const size_t got = source.ReadAt(0, header, sizeof header);
  TDibHeader dib;
  if (got < 14 || header[0] != 'B' || header[1] != 'M' || !ReadDibHeader(header + 14, got - 14, dib))
    return true;
  const uint64_t start = Little32(header + 10);
  if (start < PixelDataEarliest(dib)) return false;
  if ((dib.compression == 1 && dib.bits == 8) || (dib.compression == 2 && dib.bits == 4))
    return RunLengthRowsComplete(source, start, dib);
  return !RawRows(dib) || start + dib.height * DibRowBytes(dib.width, dib.bits) <= source.Size();
}

// A 6-byte header (0, 1, the number of images), a 16-byte entry an image (its height at 1,
// its byte count at 8, its offset at 12), then the images. Each image must lie within the
// file and hold what it declares within its own bytes: the decoder would read the next
// image's bytes as pixels, and reads no mask, so that an image cut inside its mask loads.
bool IconDataFits(TImageFileSource& source) {
  uint8_t header[6];
  if (source.ReadAt(0, header, sizeof header) != sizeof header || Little16(header) != 0 ||
      Little16(header + 2) != 1)
    return true;
  for (uint64_t image = 0, count = Little16(header + 4); image < count; ++image) {
    uint8_t entry[16];
    if (source.ReadAt(6 + 16 * image, entry, sizeof entry) != sizeof entry) return false;
    const uint64_t bytes = Little32(entry + 8), at = Little32(entry + 12);
    if (at + bytes > source.Size() || !IconImageWithin(source, at, bytes, entry[1])) return false;
  }
  return true;
}
