#include "imaging/decoder/declared_pixels.h"

#include "imaging/decoder/byte_walker.h"
#include "imaging/image_types.h"

namespace {

// width x height, with each side counted up to the largest.
uint64_t PixelsOf(uint64_t width, uint64_t height) {
  return (width < kMaxImageSide ? width : kMaxImageSide) * (height < kMaxImageSide ? height : kMaxImageSide);
}

// SOC, then SIZ: its length and capabilities, the image area's right and bottom edges,
// then its left and top.
uint64_t CodestreamPixels(TImageFileSource& source) {
  uint8_t siz[24];
  if (source.ReadAt(0, siz, sizeof siz) != sizeof siz || Big32(siz) != 0xFF4FFF51) return 0;
  const uint64_t right = Big32(siz + 8), bottom = Big32(siz + 12);
  const uint64_t left = Big32(siz + 16), top = Big32(siz + 20);
  return right > left && bottom > top ? PixelsOf(right - left, bottom - top) : 0;
}

// Boxes of a length (that counts the box's own 8 bytes) and a type: the image header box
// (height, width) inside the header superbox.
uint64_t Jp2Pixels(TImageFileSource& source) {
  uint64_t at = 0, end = source.Size();
  uint8_t box[16];
  for (int boxes = 0; boxes < 64 && source.ReadAt(at, box, sizeof box) == sizeof box; ++boxes) {
    const uint64_t length = Big32(box), type = Big32(box + 4);
    if (type == 0x6A703268) {  // "jp2h": its boxes next
      end = length >= 8 ? at + length : end;
      at += 8;
    } else if (type == 0x69686472) {  // "ihdr"
      return PixelsOf(Big32(box + 12), Big32(box + 8));
    } else if (length >= 8 && at + length < end) {
      at += length;
    } else {
      return 0;
    }
  }
  return 0;
}

// GIF87a or GIF89a, then the logical screen's width and height, low byte first.
uint64_t GifPixels(TImageFileSource& source) {
  uint8_t header[10];
  if (source.ReadAt(0, header, sizeof header) != sizeof header) return 0;
  return PixelsOf(Little16(header + 6), Little16(header + 8));
}

}  // namespace

uint64_t DeclaredPixels(FREE_IMAGE_FORMAT fif, TImageFileSource& source) {
  switch (fif) {
    case FIF_J2K:
      return CodestreamPixels(source);
    case FIF_JP2:
      return Jp2Pixels(source);
    case FIF_GIF:
      return GifPixels(source);
    default:
      return 0;
  }
}
