// Colour, drawing and fill operations of the three-channel images: 8-bit colours
// scaled to the image's maximum, colour matrices and brightness.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <type_traits>

#include "imaging/bitmap3.h"
#include "imaging/clamped_cast.h"

namespace bitmap3_colour_detail {

// An 8-bit colour value on the channel scale; maxScale is max / 255 (float only).
template <class T>
T From8Bit(int v, T max, float maxScale) {
  if constexpr (std::is_same_v<T, uint8_t>)
    return static_cast<T>(v);
  else if constexpr (std::is_same_v<T, int16_t>)
    return static_cast<T>(static_cast<int>(max) * v / 255);
  else
    return static_cast<float>(v) * maxScale;
}

// A channel value as 8-bit colour; inverseScale is 255 / max (float only).
template <class T>
int To8Bit(T v, T max, float inverseScale) {
  if constexpr (std::is_same_v<T, uint8_t>)
    return v;
  else if constexpr (std::is_same_v<T, int16_t>)
    return static_cast<int>(v) * 255 / static_cast<int>(max);
  else
    return TruncateToInt<int32_t>(v * inverseScale);
}

template <class T>
struct TColour {
  T c[3];
  void Put(T* p) const {
    p[0] = c[0];
    p[1] = c[1];
    p[2] = c[2];
  }
  bool Matches(const T* p) const { return p[0] == c[0] && p[1] == c[1] && p[2] == c[2]; }
};

template <class T>
TColour<T> ScaledColour(int r, int g, int b, T max, float maxScale) {
  return TColour<T>{{From8Bit(r, max, maxScale), From8Bit(g, max, maxScale), From8Bit(b, max, maxScale)}};
}

}  // namespace bitmap3_colour_detail

template <class T>
void TBitmap3Store<T>::SetPixel(int x, int y, int r, int g, int b) {
  bitmap3_colour_detail::ScaledColour(r, g, b, max_, scaleTo8Bit_).Put(Pixel(x, y));
}

template <class T>
void TBitmap3Store<T>::GetPixel(int x, int y, int& r, int& g, int& b) const {
  using bitmap3_colour_detail::To8Bit;
  const T* p = Pixel(x, y);
  r = To8Bit(p[0], max_, scaleFrom8Bit_);
  g = To8Bit(p[1], max_, scaleFrom8Bit_);
  b = To8Bit(p[2], max_, scaleFrom8Bit_);
}

template <class T>
void TBitmap3Store<T>::Fill(int r, int g, int b) {
  FillRect(WholeRect(width_, height_), r, g, b);
}

// Empty rectangles and rectangles wider or taller than the image are ignored.
template <class T>
void TBitmap3Store<T>::FillRect(const TIntRect& rect, int r, int g, int b) {
  if (!rect.FitsSize(width_, height_)) return;
  const auto colour = bitmap3_colour_detail::ScaledColour(r, g, b, max_, scaleTo8Bit_);
  for (int y = rect.top; y < rect.bottom; ++y) {
    T* p = Pixel(rect.left, y);
    for (int x = 0; x < rect.Width(); ++x, p += 3) colour.Put(p);
  }
}

template <class T>
bool TBitmap3Store<T>::IsUniform(int r, int g, int b) const {
  return IsRectUniform(WholeRect(width_, height_), r, g, b);
}

// Exact comparison with the scaled colour, floats included.
template <class T>
bool TBitmap3Store<T>::IsRectUniform(const TIntRect& rect, int r, int g, int b) const {
  if (!rect.FitsSize(width_, height_)) return false;
  const auto colour = bitmap3_colour_detail::ScaledColour(r, g, b, max_, scaleTo8Bit_);
  for (int y = rect.top; y < rect.bottom; ++y) {
    const T* p = Pixel(rect.left, y);
    for (int x = 0; x < rect.Width(); ++x, p += 3)
      if (!colour.Matches(p)) return false;
  }
  return true;
}

// A one-pixel outline inside the rectangle; FillRect's guards.
template <class T>
void TBitmap3Store<T>::DrawRectOutline(const TIntRect& rect, int r, int g, int b) {
  if (!rect.FitsSize(width_, height_)) return;
  const auto colour = bitmap3_colour_detail::ScaledColour(r, g, b, max_, scaleTo8Bit_);
  for (int x = rect.left; x < rect.right; ++x) {
    colour.Put(Pixel(x, rect.top));
    colour.Put(Pixel(x, rect.bottom - 1));
  }
  for (int y = rect.top + 1; y < rect.bottom - 1; ++y) {
    colour.Put(Pixel(rect.left, y));
    colour.Put(Pixel(rect.right - 1, y));
  }
}

// 16.16 fixed point along the longer axis; draws p0 and stops one step short of p1.
// Nothing is clipped.
template <class T>
void TBitmap3Store<T>::DrawLine(TIntPoint p0, TIntPoint p1, int r, int g, int b) {
  const int dx = p1.x - p0.x;
  const int dy = p1.y - p0.y;
  if (dx == 0 && dy == 0) return;
  const auto colour = bitmap3_colour_detail::ScaledColour(r, g, b, max_, scaleTo8Bit_);
  if (std::abs(dx) < std::abs(dy)) {
    const int n = std::abs(dy);
    const int64_t step = static_cast<int64_t>(dx) * 65536 / n;
    int64_t x = static_cast<int64_t>(p0.x) * 65536;
    for (int i = 0, y = p0.y; i<n; ++i, x += step, y += dy> 0 ? 1 : -1)
      colour.Put(Pixel(static_cast<int>(x >> 16), y));
  } else {
    const int n = std::abs(dx);
    const int64_t step = static_cast<int64_t>(dy) * 65536 / n;
    int64_t y = static_cast<int64_t>(p0.y) * 65536;
    for (int i = 0, x = p0.x; i<n; ++i, y += step, x += dx> 0 ? 1 : -1)
      colour.Put(Pixel(x, static_cast<int>(y >> 16)));
  }
}

// s = 1 keeps the colours, 0 gives grey by the weights, above 1 strengthens colour;
// a negative s (or NaN) first turns the hue by 180 degrees.
template <class T>
void TBitmap3Store<T>::AdjustSaturation(float s, float wr, float wg, float wb, const TBitmap3& src) {
  TColourMatrix m = TColourMatrix::Identity();
  if (!(s >= 0.0f)) HueRotationMatrix(m, 180.0f, wr, wg, wb);
  s = std::abs(s);
  const float t = 1.0f - s;
  const TColourMatrix saturation{{{t * wr + s, t * wr, t * wr, 0},
                                  {t * wg, t * wg + s, t * wg, 0},
                                  {t * wb, t * wb, t * wb + s, 0},
                                  {0, 0, 0, 1}}};
  MultiplyColourMatrix(saturation, m, m);
  ApplyColourMatrix(m, src);
}

// Over this image's size; src may be this image.
template <class T>
void TBitmap3Store<T>::ApplyColourMatrix(const TColourMatrix& matrix, const TBitmap3& src) {
  const auto& from = static_cast<const TBitmap3Store&>(src);
  const auto& M = matrix.M;
  for (uint32_t y = 0; y < height_; ++y) {
    T* out = Row(static_cast<int>(y));
    const T* in = from.Row(static_cast<int>(y));
    for (uint32_t x = 0; x < width_; ++x, out += 3, in += 3) {
      const float r = static_cast<float>(in[0]);
      const float g = static_cast<float>(in[1]);
      const float b = static_cast<float>(in[2]);
      float v[3];
      for (int c = 0; c < 3; ++c) v[c] = r * M[0][c] + g * M[1][c] + b * M[2][c] + M[3][c];
      for (int c = 0; c < 3; ++c) out[c] = LimitToMax(v[c], max_);
    }
  }
}

// v := v + max x percent / 100 (percent limited to -100..100), limited to 0..max.
template <class T>
void TBitmap3Store<T>::AdjustBrightness(int percent) {
  if constexpr (std::is_same_v<T, uint8_t>) {
    const int max = max_;
    const int shift = max * std::clamp(percent, -100, 100) / 100;
    for (uint32_t y = 0; y < height_; ++y) {
      T* row = Row(static_cast<int>(y));
      for (uint32_t i = 0; i < width_ * 3; ++i) row[i] = static_cast<T>(std::clamp(row[i] + shift, 0, max));
    }
  }
}
