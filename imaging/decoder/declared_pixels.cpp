#include "imaging/decoder/declared_pixels.h"

#include "imaging/decoder/byte_walker.h"
#include "imaging/decoder/jp2_boxes.h"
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

// The image header box (height, width) inside the header superbox.
uint64_t Jp2Pixels(TImageFileSource& source) {
  uint64_t headerStart = 0, headerEnd = 0, start = 0, end = 0;
  uint8_t size[8];
  if (!FindJp2Box(source, 0, source.Size(), "jp2h", headerStart, headerEnd) || headerEnd == 0 ||
      !FindJp2Box(source, headerStart, headerEnd, "ihdr", start, end) || end - start < sizeof size ||
      source.ReadAt(start, size, sizeof size) != sizeof size)
    return 0;
  return PixelsOf(Big32(size + 4), Big32(size));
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
