// Float and 8-bit plane operations of the material maps: differences, ranges,
// box blurs with whole and fractional radii, value scaling and float levels.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "imaging/bitmap1.h"
#include "imaging/clamped_cast.h"
#include "imaging/utilities.h"

namespace box_blur_detail {

// Float planes sum in float and multiply by a float reciprocal; integer planes sum
// in integers and divide with rounding: (sum + radius) / (2 radius + 1).
template <class T>
using Accumulator = std::conditional_t<std::is_floating_point_v<T>, float,
                                       std::conditional_t<std::is_same_v<T, unsigned char>, int32_t, int64_t>>;

template <class T>
struct Normaliser {
  explicit Normaliser(int radius)
      : radius(radius), width(2 * radius + 1), reciprocal(1.0f / static_cast<float>(2 * radius + 1)) {}
  T operator()(Accumulator<T> sum) const {
    if constexpr (std::is_floating_point_v<T>) return sum * reciprocal;
    else return static_cast<T>((sum + radius) / width);
  }
  // The 8-bit quotient through the float reciprocal: (sum + radius + 0.5) / width lies
  // at least 0.5 / width from a whole number, and for sums of 8-bit values over boxes
  // narrower than 8192 the float product errs by less than that, so truncating it
  // gives the integer quotient exactly.
  bool ExactInFloat() const { return std::is_same_v<T, unsigned char> && width < 8192; }
  T FromFloat(Accumulator<T> sum) const {
    return static_cast<T>((static_cast<float>(sum + radius) + 0.5f) * reciprocal);
  }
  // dst[x] := the normalised sums[x].
  void Row(T* dst, const Accumulator<T>* sums, uint32_t n) const {
    if (ExactInFloat()) {
      for (uint32_t x = 0; x < n; ++x) dst[x] = FromFloat(sums[x]);
    } else {
      for (uint32_t x = 0; x < n; ++x) dst[x] = (*this)(sums[x]);
    }
  }
  Accumulator<T> radius;
  Accumulator<T> width;
  float reciprocal;
};

// Position i of a line of n samples: repeated edge or wrapped.
inline int LineIndex(int i, int n, bool wrap) {
  if (wrap) {
    i %= n;
    return i < 0 ? i + n : i;
  }
  return std::clamp(i, 0, n - 1);
}

// Effective radius: a box as wide as the line or wider shrinks to (side - 1) / 2.
inline int LineRadius(int radius, uint32_t side) {
  if (radius <= 0) return 0;
  if (2 * static_cast<int64_t>(radius) + 1 >= side) return static_cast<int>((side - 1) / 2);
  return radius;
}

// Running sum along one line; only the first and last radius + 1 outputs look past
// the ends.
template <class T>
void BlurRow(T* dst, const T* src, int n, int radius, bool wrap) {
  using Acc = Accumulator<T>;
  if (radius == 0) {
    std::memcpy(dst, src, static_cast<size_t>(n) * sizeof(T));
    return;
  }
  const Normaliser<T> norm(radius);
  const bool exact = norm.ExactInFloat();
  auto finish = [&](Acc sum) { return exact ? norm.FromFloat(sum) : norm(sum); };
  auto at = [&](int i) { return static_cast<Acc>(src[LineIndex(i, n, wrap)]); };
  Acc sum = 0;
  for (int k = -radius; k <= radius; ++k) sum += at(k);
  dst[0] = finish(sum);
  const int middleEnd = n - radius;  // outputs below this read inside on the right
  int i = 1;
  for (; i < n && i <= radius; ++i) {
    sum += at(i + radius) - at(i - radius - 1);
    dst[i] = finish(sum);
  }
  for (; i < middleEnd; ++i) {
    sum += static_cast<Acc>(src[i + radius]) - static_cast<Acc>(src[i - radius - 1]);
    dst[i] = finish(sum);
  }
  for (; i < n; ++i) {
    sum += at(i + radius) - at(i - radius - 1);
    dst[i] = finish(sum);
  }
}

}  // namespace box_blur_detail

template <class T>
void TBitmap1Core<T>::SubtractRect(const TIntRect& rect, const TBitmap1Core& a, const TBitmap1Core& b) {
  for (int y = rect.top; y < rect.bottom; ++y) {
    T* d = PixelPtr(rect.left, y);
    const T* pa = a.PixelPtr(rect.left, y);
    const T* pb = b.PixelPtr(rect.left, y);
    for (int x = 0; x < rect.Width(); ++x) d[x] = static_cast<T>(pa[x] - pb[x]);
  }
}

template <class T>
void TBitmap1Core<T>::MinMaxRect(T& min, T& max, const TIntRect& rect) const {
  if (rect.IsEmpty()) return;
  T lo = At(rect.left, rect.top);
  T hi = lo;
  for (int y = rect.top; y < rect.bottom; ++y) {
    const T* p = PixelPtr(rect.left, y);
    for (int x = 0; x < rect.Width(); ++x) {
      lo = std::min(lo, p[x]);
      hi = std::max(hi, p[x]);
    }
  }
  min = lo;
  max = hi;
}

// The rows go into the scratch buffer, then the columns come back into this image
// with one running sum per column, so src may be this image.
template <class T>
bool TBitmap1Core<T>::BoxBlur(const TBitmap1Core& src, int radius, bool wrapX, bool wrapY) {
  using namespace box_blur_detail;
  using Acc = Accumulator<T>;
  const uint32_t width = src.width_;
  const uint32_t height = src.height_;
  if ((width != width_ || height != height_) && !CreateReuse(width, height, max_)) return false;
  if (width == 0 || height == 0) return true;
  const int rx = LineRadius(radius, width);
  const int ry = LineRadius(radius, height);
  const size_t planeBytes = (static_cast<size_t>(width) * height * sizeof(T) + sizeof(Acc) - 1) /
                            sizeof(Acc) * sizeof(Acc);
  if (!GrowScratch(planeBytes + static_cast<size_t>(width) * sizeof(Acc))) return false;
  T* rows = static_cast<T*>(scratch_);
  Acc* columnSums = reinterpret_cast<Acc*>(static_cast<uint8_t*>(scratch_) + planeBytes);
  auto row = [&](int y) { return rows + static_cast<size_t>(y) * width; };

  for (uint32_t y = 0; y < height; ++y) BlurRow(row(static_cast<int>(y)), src.RowPtr(static_cast<int>(y)),
                                                 static_cast<int>(width), rx, wrapX);

  const int h = static_cast<int>(height);
  if (ry == 0) {
    for (int y = 0; y < h; ++y) std::memcpy(RowPtr(y), row(y), width * sizeof(T));
    return true;
  }
  const Normaliser<T> finish(ry);
  std::fill_n(columnSums, width, Acc(0));
  for (int k = -ry; k <= ry; ++k) {
    const T* r = row(LineIndex(k, h, wrapY));
    for (uint32_t x = 0; x < width; ++x) columnSums[x] += r[x];
  }
  for (int y = 0; y < h; ++y) {
    if (y > 0) {
      const T* in = row(LineIndex(y + ry, h, wrapY));
      const T* out = row(LineIndex(y - ry - 1, h, wrapY));
      for (uint32_t x = 0; x < width; ++x) columnSums[x] += static_cast<Acc>(in[x]) - out[x];
    }
    finish.Row(RowPtr(y), columnSums, width);
  }
  return true;
}

template <class T>
void TBitmap1Core<T>::ScaleValuesRect(const TIntRect& rect, float factor) {
  if (std::fabs(factor - 1.0f) <= std::max(std::fabs(factor), 1.0f) * kFloatEpsilon) return;
  if (!rect.FitsSize(width_, height_)) return;
  if (std::fabs(factor) <= kFloatEpsilon) {
    FillRect(rect, T(0));
    return;
  }
  for (int y = rect.top; y < rect.bottom; ++y) {
    T* p = PixelPtr(rect.left, y);
    for (int x = 0; x < rect.Width(); ++x) {
      if constexpr (std::is_floating_point_v<T>) p[x] *= factor;
      else p[x] = TruncateToInt<T>(static_cast<float>(p[x]) * factor);
    }
  }
}

// Two box passes at the whole radii on either side of a fractional radius, mixed
// by percentage; a radius within 0.01 of a whole number uses that number alone.
template <class T>
bool TBitmap1Core<T>::BlurFractional(const TBitmap1Core& src, float radius, int passes, bool wrapX,
                                      bool wrapY, TBitmap1Core& temporary) {
  const float whole = std::floor(radius);
  const float fraction = radius - whole;
  const int r = TruncateToInt<int>(whole);
  auto blur = [&](TBitmap1Core& dst, int boxRadius) {
    for (int pass = 0; pass < passes; ++pass)
      if (!dst.BoxBlur(pass == 0 ? src : dst, boxRadius, wrapX, wrapY)) return false;
    return true;
  };
  if (std::fabs(fraction) < 0.01f) return blur(*this, r);
  if (std::fabs(radius - (whole + 1.0f)) < 0.01f) return blur(*this, r + 1);
  if (!blur(temporary, r + 1) || !blur(*this, r)) return false;
  const int percent = std::min(100, TruncateToInt<int>((1.0f - fraction) * 100.0f));
  BlendPercent(percent, WholeRect(width_, height_), temporary, TIntPoint{0, 0});
  return true;
}

template <class T>
void TBitmap1Core<T>::RemapLevels(const TIntRect& rect, float outLo, float outHi, float inLo, float inHi) {
  if (FloatNearlyEqual(inLo, inHi) || (FloatNearlyEqual(outLo, inLo) && FloatNearlyEqual(outHi, inHi))) return;
  const float scale = (outHi - outLo) / (inHi - inLo);
  const float top = static_cast<float>(max_);
  for (int y = rect.top; y < rect.bottom; ++y) {
    T* p = PixelPtr(rect.left, y);
    for (int x = 0; x < rect.Width(); ++x) {
      const float v = std::clamp(scale * (static_cast<float>(p[x]) - inLo) + outLo, 0.0f, top);
      if constexpr (std::is_floating_point_v<T>) p[x] = v;
      else p[x] = TruncateToInt<T>(v);
    }
  }
}
