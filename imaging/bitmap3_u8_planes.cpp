// 8-bit RGB images combined with 8-bit planes, and the plain pixel copy.
#include <cstring>

#include "imaging/bitmap3.h"

// The loops run over the mask's size, so this image and src must be at least that large; each
// channel is ANDed with the mask byte, so 0xFF keeps a pixel and 0 zeroes it.
void TBitmap3U8::CopyAndMask(const TBitmap3U8& src, const TBitmap1Core<unsigned char>& mask) {
  for (uint32_t y = 0; y < mask.GetHeight(); ++y) {
    uint8_t* out = Row(static_cast<int>(y));
    const uint8_t* in = src.Row(static_cast<int>(y));
    const unsigned char* m = mask.RowPtr(static_cast<int>(y));
    for (uint32_t x = 0; x < mask.GetWidth(); ++x)
      for (int c = 0; c < 3; ++c) out[3 * x + c] = in[3 * x + c] & m[x];
  }
}

// Writes each grey byte into all three channels, over grey's size.
void TBitmap3U8::SetFromGrey(const TBitmap1Core<unsigned char>& grey) {
  for (uint32_t y = 0; y < grey.GetHeight(); ++y) {
    uint8_t* out = Row(static_cast<int>(y));
    const unsigned char* v = grey.RowPtr(static_cast<int>(y));
    for (uint32_t x = 0; x < grey.GetWidth(); ++x) out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = v[x];
  }
}

// Copies width x 3 bytes per row through Row, so differing strides work and row padding is left
// untouched.
void TBitmap3U8::CopyPixels(const TBitmap3U8& src) {
  for (uint32_t y = 0; y < src.GetHeight(); ++y)
    std::memcpy(Row(static_cast<int>(y)), src.Row(static_cast<int>(y)),
                static_cast<size_t>(src.GetWidth()) * 3);
}
