#include "imaging/decoder/declared_pixels.h"

#include "imaging/decoder/byte_walker.h"
#include "imaging/decoder/jp2_boxes.h"
#include "imaging/decoder/jpeg_frame.h"
#include "imaging/decoder/pixel_data_extent_checks.h"
#include "imaging/image_types.h"

namespace {

// width x height, with each side counted up to the largest; too large where the decoder
// makes an image of that size.
TDeclaredPixels PixelsOf(uint64_t width, uint64_t height, bool decodedAsDeclared) {
  TDeclaredPixels pixels;
  pixels.count =
      (width < kMaxImageSide ? width : kMaxImageSide) * (height < kMaxImageSide ? height : kMaxImageSide);
  pixels.tooLarge = decodedAsDeclared && (width > kMaxImageSide || height > kMaxImageSide);
  return pixels;
}

// The first frame header's height and width (jpeg_frame.h). A side of 0 (a height given
// later in the file) is left to the decoder.
TDeclaredPixels JpegPixels(TImageFileSource& source) {
  const std::optional<TJpegFrame> frame = ReadJpegFrame(source, 0);
  if (!frame || frame->height == 0 || frame->width == 0) return {};
  return PixelsOf(frame->width, frame->height, true);
}

// SOC, then SIZ: its length and capabilities, the image area's right and bottom edges,
// then its left and top.
TDeclaredPixels CodestreamPixels(TImageFileSource& source) {
  uint8_t siz[24];
  if (source.ReadAt(0, siz, sizeof siz) != sizeof siz || Big32(siz) != 0xFF4FFF51) return {};
  const uint64_t right = Big32(siz + 8), bottom = Big32(siz + 12);
  const uint64_t left = Big32(siz + 16), top = Big32(siz + 20);
  return right > left && bottom > top ? PixelsOf(right - left, bottom - top, true) : TDeclaredPixels{};
}

// The image header box (height, width) inside the header superbox.
TDeclaredPixels Jp2Pixels(TImageFileSource& source) {
  uint64_t headerStart = 0, headerEnd = 0, start = 0, end = 0;
  uint8_t size[8];
  if (!FindJp2Box(source, 0, source.Size(), "jp2h", headerStart, headerEnd) || headerEnd == 0 ||
      !FindJp2Box(source, headerStart, headerEnd, "ihdr", start, end) || end - start < sizeof size ||
      source.ReadAt(start, size, sizeof size) != sizeof size)
    return {};
  return PixelsOf(Big32(size + 4), Big32(size), true);
}

// GIF87a or GIF89a, then the logical screen's width and height, low byte first. The
// decoder makes an image of the first frame's size, which may be smaller.
TDeclaredPixels GifPixels(TImageFileSource& source) {
  uint8_t header[10];
  if (source.ReadAt(0, header, sizeof header) != sizeof header) return {};
  return PixelsOf(Little16(header + 6), Little16(header + 8), false);
}

// "DDS ", then the header's size, flags, height and width, low byte first.
TDeclaredPixels DdsPixels(TImageFileSource& source) {
  uint8_t header[20];
  if (source.ReadAt(0, header, sizeof header) != sizeof header || Little32(header) != 0x20534444) return {};
  return PixelsOf(Little32(header + 16), Little32(header + 12), true);
}

// The magic number 474, storage, bytes per sample and dimension, then the width, the height
// (of an image of two or three dimensions) and the channels.
TDeclaredPixels SgiPixels(TImageFileSource& source) {
  uint8_t header[10];
  if (source.ReadAt(0, header, sizeof header) != sizeof header || Big16(header) != 474) return {};
  return PixelsOf(Big16(header + 6), Big16(header + 4) < 2 ? 1 : Big16(header + 8), true);
}

// A FORM whose first chunk is the bitmap header (BMHD), which begins with the width and
// height; files that put it later are left to the decoder.
TDeclaredPixels IffPixels(TImageFileSource& source) {
  uint8_t header[24];
  if (source.ReadAt(0, header, sizeof header) != sizeof header || Big32(header) != 0x464F524D ||
      Big32(header + 12) != 0x424D4844)
    return {};
  return PixelsOf(Big16(header + 20), Big16(header + 22), true);
}

// The first part's data window (exr_extent.cpp), the size the decoder makes. Its header read
// alone makes a table of the chunks of a window that tall, for minutes.
TDeclaredPixels OpenExrPixels(TImageFileSource& source) {
  uint64_t width = 0, height = 0;
  return OpenExrWindowSize(source, width, height) ? PixelsOf(width, height, true) : TDeclaredPixels{};
}

}  // namespace

TDeclaredPixels DeclaredPixels(FREE_IMAGE_FORMAT fif, TImageFileSource& source) {
  switch (fif) {
    case FIF_JPEG:
      return JpegPixels(source);
    case FIF_J2K:
      return CodestreamPixels(source);
    case FIF_JP2:
      return Jp2Pixels(source);
    case FIF_GIF:
      return GifPixels(source);
    case FIF_DDS:
      return DdsPixels(source);
    case FIF_SGI:
      return SgiPixels(source);
    case FIF_IFF:
      return IffPixels(source);
    case FIF_EXR:
      return OpenExrPixels(source);
    default:
      return {};
  }
}
