#include "imaging/decoder/picture_corrections.h"

#include <cstdint>

#include "imaging/decoder/byte_walker.h"
#include "imaging/decoder/jp2_boxes.h"

namespace {

// A sample's precision from its SIZ or palette box byte: the bits less one, the sign above.
unsigned PrecisionOf(uint8_t depth) { return (depth & 0x7Fu) + 1; }

// SOC, then SIZ: its length, capabilities, the image and tile grid (eight 4-byte numbers),
// the component count, then each component's depth. 0 where the codestream has no SIZ.
unsigned CodestreamPrecision(TImageFileSource& source, uint64_t start) {
  uint8_t siz[43];
  if (source.ReadAt(start, siz, sizeof siz) != sizeof siz || Big32(siz) != 0xFF4FFF51) return 0;
  return PrecisionOf(siz[42]);
}

// A palette box (its entry count, column count, then each column's depth) maps the
// codestream's samples to its columns' precision.
unsigned Jp2Precision(TImageFileSource& source) {
  uint64_t headerStart = 0, headerEnd = 0, start = 0, end = 0;
  if (FindJp2Box(source, 0, source.Size(), "jp2h", headerStart, headerEnd) && headerEnd != 0 &&
      FindJp2Box(source, headerStart, headerEnd, "pclr", start, end) && end - start >= 4) {
    uint8_t palette[4];
    return source.ReadAt(start, palette, sizeof palette) == sizeof palette ? PrecisionOf(palette[3]) : 0;
  }
  return FindJp2Codestream(source, start, end) && end != 0 ? CodestreamPrecision(source, start) : 0;
}

// Every 16-bit sample of the image, of bits bits, widened to the whole 16 bits.
void WidenSamples(FIBITMAP* dib, unsigned bits) {
  const uint32_t greatest = (1u << bits) - 1;
  const uint32_t samples = FreeImage_GetLine(dib) / sizeof(uint16_t), height = FreeImage_GetHeight(dib);
  for (uint32_t y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint16_t*>(FreeImage_GetScanLine(dib, static_cast<int>(y)));
    for (uint32_t i = 0; i < samples; ++i) {
      const uint32_t widened = (row[i] * 65535u + greatest / 2) / greatest;
      row[i] = static_cast<uint16_t>(widened < 65535u ? widened : 65535u);
    }
  }
}

}  // namespace

void CorrectPicture(FREE_IMAGE_FORMAT fif, TImageFileSource& source, FIBITMAP* dib) {
  if (fif == FIF_PFM) {
    FreeImage_FlipVertical(dib);
    return;
  }
  const FREE_IMAGE_TYPE type = FreeImage_GetImageType(dib);
  if ((fif != FIF_J2K && fif != FIF_JP2) || (type != FIT_UINT16 && type != FIT_RGB16 && type != FIT_RGBA16))
    return;
  const unsigned precision = fif == FIF_J2K ? CodestreamPrecision(source, 0) : Jp2Precision(source);
  if (precision > 8 && precision < 16) WidenSamples(dib, precision);
}
