// Helpers for the tests of every folder: random pixels and exact comparisons.
#pragma once

#include <cstdint>
#include <cstring>
#include <random>

#include "imaging/bitmap1.h"
#include "imaging/bitmap3.h"

// Uniformly random bytes, row by row; the same for the same seed.
inline void FillRandom(TBitmap3U8& image, uint32_t seed) {
  std::mt19937 random(seed);
  for (uint32_t y = 0; y < image.GetHeight(); ++y)
    for (uint32_t i = 0; i < image.GetWidth() * 3; ++i) image.Row(int(y))[i] = static_cast<uint8_t>(random());
}

inline void FillRandom(TBitmap1Core<unsigned char>& plane, uint32_t seed) {
  std::mt19937 random(seed);
  for (uint32_t y = 0; y < plane.GetHeight(); ++y)
    for (uint32_t x = 0; x < plane.GetWidth(); ++x) plane.At(int(x), int(y)) = static_cast<unsigned char>(random());
}

// Same channel bytes inside rect (both images of one pixel type).
inline bool SamePixels(const TBitmap3& a, const TBitmap3& b, const TIntRect& rect) {
  const size_t pixelBytes = (a.GetStride() - a.GetRowPaddingFor(a.GetWidth())) / a.GetWidth();
  for (int y = rect.top; y < rect.bottom; ++y)
    if (std::memcmp(a.PixelPtr(rect.left, y), b.PixelPtr(rect.left, y), pixelBytes * rect.Width()) != 0)
      return false;
  return true;
}

// Same size and the same channel bytes.
inline bool SamePixels(const TBitmap3& a, const TBitmap3& b) {
  if (a.GetType() != b.GetType() || a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
  return a.GetWidth() == 0 || SamePixels(a, b, WholeRect(a));
}

template <class T>
bool SamePixels(const TBitmap1Core<T>& a, const TBitmap1Core<T>& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
  for (uint32_t y = 0; y < a.GetHeight(); ++y)
    if (std::memcmp(a.RowPtr(int(y)), b.RowPtr(int(y)), a.GetWidth() * sizeof(T)) != 0) return false;
  return true;
}
