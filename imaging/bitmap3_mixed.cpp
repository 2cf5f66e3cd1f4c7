// Arithmetic between 8-bit images and their signed 16-bit differences: the
// difference of two 8-bit levels, and a level plus a difference added back.
#include <algorithm>

#include "imaging/bitmap3.h"
#include "imaging/clamped_cast.h"

void TBitmap3U8::AddSignedRect(const TIntRect& rect, const TBitmap3U8& a, const TBitmap3S16& b) {
  for (int y = rect.top; y < rect.bottom; ++y) {
    uint8_t* out = Pixel(rect.left, y);
    const uint8_t* u = a.Pixel(rect.left, y);
    const int16_t* s = b.Pixel(rect.left, y);
    for (int i = 0; i < rect.Width() * 3; ++i) out[i] = ClampToByte(u[i] + s[i]);
  }
}

void TBitmap3S16::SubtractUnsignedRect(const TIntRect& rect, const TBitmap3U8& a, const TBitmap3U8& b) {
  for (int y = rect.top; y < rect.bottom; ++y) {
    int16_t* out = Pixel(rect.left, y);
    const uint8_t* pa = a.Pixel(rect.left, y);
    const uint8_t* pb = b.Pixel(rect.left, y);
    for (int i = 0; i < rect.Width() * 3; ++i) out[i] = static_cast<int16_t>(pa[i] - pb[i]);
  }
}
