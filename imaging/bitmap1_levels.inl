// Levels, histogram and pyramid kernels of the single-channel images: scaling and
// maxima, the binomial blur, reduce and expand family, percent blends, level
// remapping and stretching, and the pyramid blur.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "imaging/binomial_kernels.h"
#include "imaging/bitmap1.h"
#include "imaging/bitmap1_geometry.inl"  // bitmap1_detail::ViewOf
#include "imaging/clamped_cast.h"
#include "imaging/utilities.h"

namespace bitmap1_levels_detail {

template <class T>
constexpr bool kBinomialChannel = std::is_same_v<T, unsigned char> || std::is_same_v<T, float>;

// A float result in T: unchanged for float, else inside T's range and truncated.
template <class T>
T ToChannel(float v) {
  if constexpr (std::is_same_v<T, float>)
    return v;
  else
    return TruncateToInt<T>(v);
}

// The clipped level range of an 8-bit plane from its cumulative histogram: lo is
// the first value whose count reaches m = total x clipPerMille / 1000, hi is one
// above the last value whose count stays below total - m (at most 255), hi >= lo.
inline void ClippedLevels(const TBitmap1Core<unsigned char>& plane, int clipPerMille, int& lo, int& hi) {
  uint32_t cumulative[256] = {};
  for (uint32_t y = 0; y < plane.GetHeight(); ++y) {
    const unsigned char* row = plane.RowPtr(static_cast<int>(y));
    for (uint32_t x = 0; x < plane.GetWidth(); ++x) ++cumulative[row[x]];
  }
  for (int i = 1; i < 256; ++i) cumulative[i] += cumulative[i - 1];
  const uint32_t total = cumulative[255];
  // 64 bits: total x clipPerMille outgrows 32 bits on large planes.
  const auto m =
      static_cast<uint32_t>(static_cast<uint64_t>(total) * static_cast<uint32_t>(clipPerMille) / 1000);
  lo = 0;
  for (int i = 0; i < 256; ++i)
    if (cumulative[i] >= m) {
      lo = i;
      break;
    }
  hi = 255;
  for (int j = 255; j >= 0; --j)
    if (cumulative[j] < total - m) {
      hi = std::min(j + 1, 255);
      break;
    }
  hi = std::max(hi, lo);
}

// Reduces level into a new half-size level (odd numbers even phase, even numbers
// odd phase, unless wrapped), recurses, and expands the blurred half back into level.
inline bool BlurThroughLevels(TBitmap1Core<unsigned char>& level, int number, int levels, bool wrapX,
                              bool wrapY) {
  if (number >= levels || level.GetWidth() < 2 || level.GetHeight() < 2) return true;
  TBitmap1Core<unsigned char> half;
  if (!half.Create(level.GetWidth() / 2, level.GetHeight() / 2, 255)) return false;
  const int next = number + 1;
  bool reduced;
  if (wrapX && wrapY)
    reduced = half.Reduce2xFastWrapXY(level);
  else if (wrapX)
    reduced = half.Reduce2xFastWrapX(level);
  else if (wrapY)
    reduced = half.Reduce2xFastWrapY(level);
  else
    reduced = next % 2 == 1 ? half.Reduce2xFast(level) : half.Reduce2xFastOdd(level);
  if (!reduced || !BlurThroughLevels(half, next, levels, wrapX, wrapY)) return false;
  if (wrapX && wrapY) return level.Expand2xFastWrapXY(half);
  if (wrapX) return level.Expand2xFastWrapX(half);
  if (wrapY) return level.Expand2xFastWrapY(half);
  return level.Expand2xFast(half);
}

}  // namespace bitmap1_levels_detail

// ---- Scaling, maxima and conversion ------------------------------------------------

template <class T>
void TBitmap1Core<T>::ScaleRect(const TIntRect& rect, float factor) {
  using namespace bitmap1_levels_detail;
  if (factor == 1.0f || !rect.FitsSize(width_, height_)) return;
  if (factor == 0.0f) {
    FillRect(rect, T(0));
    return;
  }
  for (int y = rect.top; y < rect.bottom; ++y) {
    T* p = PixelPtr(rect.left, y);
    for (int x = 0; x < rect.Width(); ++x) p[x] = ToChannel<T>(static_cast<float>(p[x]) * factor);
  }
}

template <class T>
T TBitmap1Core<T>::ArgMaxRect(int& x, int& y, const TIntRect& rect) const {
  if (!rect.FitsSize(width_, height_)) return T(0);
  T best = 0;
  x = rect.left;
  y = rect.top;
  for (int row = rect.top; row < rect.bottom; ++row) {
    const T* p = PixelPtr(rect.left, row);
    for (int i = 0; i < rect.Width(); ++i)
      if (p[i] > best) {
        best = p[i];
        x = rect.left + i;
        y = row;
      }
  }
  return best;
}

template <class T>
void TBitmap1Core<T>::ConvertFrom(const TBitmap1Core<unsigned char>& src) {
  const float sourceMax = static_cast<float>(src.GetMaxValue());
  for (uint32_t y = 0; y < src.GetHeight(); ++y) {
    T* out = RowPtr(static_cast<int>(y));
    const unsigned char* in = src.RowPtr(static_cast<int>(y));
    for (uint32_t x = 0; x < src.GetWidth(); ++x)
      out[x] = bitmap1_levels_detail::ToChannel<T>(static_cast<float>(in[x]) * static_cast<float>(max_) /
                                                   sourceMax);
  }
}

// ---- Binomial blur, reductions and expansions -----------------------------------------

template <class T>
bool TBitmap1Core<T>::Blur5x5() {
  if constexpr (!bitmap1_levels_detail::kBinomialChannel<T>) {
    return false;
  } else {
    if (!GrowScratch(BinomialFilterScratchBytes<T, 1>(width_))) return false;
    const auto view = bitmap1_detail::ViewOf(*this);
    BinomialFilter(view, view, 1, 0, false, false, scratch_);
    return true;
  }
}

template <class T>
bool TBitmap1Core<T>::BinomialReduceFrom(const TBitmap1Core& src, int phase, bool wrapX, bool wrapY) {
  if constexpr (!bitmap1_levels_detail::kBinomialChannel<T>) {
    return false;
  } else {
    if (!GrowScratch(BinomialFilterScratchBytes<T, 1>(width_))) return false;
    BinomialFilter(bitmap1_detail::ViewOf(*this), bitmap1_detail::ViewOf(src), 2, phase, wrapX, wrapY,
                   scratch_);
    return true;
  }
}

template <class T>
bool TBitmap1Core<T>::BinomialExpandFrom(const TBitmap1Core& src, bool wrapX, bool wrapY) {
  if constexpr (!bitmap1_levels_detail::kBinomialChannel<T>) {
    return false;
  } else {
    if (!GrowScratch(BinomialExpandScratchBytes<T, 1>(width_))) return false;
    BinomialExpand(bitmap1_detail::ViewOf(*this), bitmap1_detail::ViewOf(src), wrapX, wrapY, scratch_);
    return true;
  }
}

template <class T>
bool TBitmap1Core<T>::Reduce2xFast(const TBitmap1Core& src) {
  return BinomialReduceFrom(src, 0, false, false);
}

template <class T>
bool TBitmap1Core<T>::Reduce2xFastOdd(const TBitmap1Core& src) {
  return BinomialReduceFrom(src, 1, false, false);
}

template <class T>
bool TBitmap1Core<T>::Reduce2xFastWrapX(const TBitmap1Core& src) {
  return BinomialReduceFrom(src, 0, true, false);
}

template <class T>
bool TBitmap1Core<T>::Reduce2xFastWrapY(const TBitmap1Core& src) {
  return BinomialReduceFrom(src, 0, false, true);
}

template <class T>
bool TBitmap1Core<T>::Reduce2xFastWrapXY(const TBitmap1Core& src) {
  return BinomialReduceFrom(src, 0, true, true);
}

template <class T>
bool TBitmap1Core<T>::Expand2xFast(const TBitmap1Core& src) {
  return BinomialExpandFrom(src, false, false);
}

template <class T>
bool TBitmap1Core<T>::Expand2xFastWrapX(const TBitmap1Core& src) {
  return BinomialExpandFrom(src, true, false);
}

template <class T>
bool TBitmap1Core<T>::Expand2xFastWrapY(const TBitmap1Core& src) {
  return BinomialExpandFrom(src, false, true);
}

template <class T>
bool TBitmap1Core<T>::Expand2xFastWrapXY(const TBitmap1Core& src) {
  return BinomialExpandFrom(src, true, true);
}

// ---- 8-bit levels ------------------------------------------------------------------------

// this := (this x wd + src x ws) / max with wd = max x percent / 100 and
// ws = max x (100 - percent) / 100, in integers, limited to 0..max.
template <class T>
void TBitmap1Core<T>::BlendPercent(int percent, const TIntRect& rect, const TBitmap1Core& src,
                                   TIntPoint srcPoint) {
  if constexpr (std::is_same_v<T, unsigned char>) {
    const int max = max_;
    const int wd = max * percent / 100;
    const int ws = max * (100 - percent) / 100;
    for (int k = 0; k < rect.Height(); ++k) {
      T* out = PixelPtr(rect.left, rect.top + k);
      const T* in = src.PixelPtr(srcPoint.x, srcPoint.y + k);
      for (int x = 0; x < rect.Width(); ++x)
        out[x] = static_cast<T>(std::clamp((out[x] * wd + in[x] * ws) / max, 0, max));
    }
  } else if constexpr (std::is_same_v<T, float>) {
    // Float: v := (1 / max) x ((100 - percent) x max x 0.01 x src + percent x max x 0.01 x v).
    const float ws = static_cast<float>(100 - percent) * max_ * 0.01f;
    const float wd = static_cast<float>(percent) * max_ * 0.01f;
    const float scale = 1.0f / max_;
    for (int k = 0; k < rect.Height(); ++k) {
      T* out = PixelPtr(rect.left, rect.top + k);
      const T* in = src.PixelPtr(srcPoint.x, srcPoint.y + k);
      for (int x = 0; x < rect.Width(); ++x)
        out[x] = std::clamp(scale * (ws * in[x] + wd * out[x]), 0.0f, max_);
    }
  }
}

// v := trunc((v - inLo) x (outHi - outLo) / (inHi - inLo) + outLo), limited to 0..max.
template <class T>
void TBitmap1Core<T>::RemapLevels(const TIntRect& rect, int outLo, int outHi, int inLo, int inHi) {
  if constexpr (std::is_same_v<T, unsigned char>) {
    if (inLo == inHi || (outLo == inLo && outHi == inHi)) return;
    const float s = static_cast<float>(outHi - outLo) / static_cast<float>(inHi - inLo);
    for (int y = rect.top; y < rect.bottom; ++y) {
      T* p = PixelPtr(rect.left, y);
      for (int x = 0; x < rect.Width(); ++x)
        p[x] = LimitToMax(static_cast<float>(p[x] - inLo) * s + static_cast<float>(outLo), max_);
    }
  } else {
    RemapLevels(rect, static_cast<float>(outLo), static_cast<float>(outHi), static_cast<float>(inLo),
                static_cast<float>(inHi));
  }
}

// Output levels lo..hi (both from src's clipped histogram when either is negative);
// dst := src, with percent % of the inverted pyramid blur blended in; then dst's own
// clipped level range is stretched onto the output levels.
template <class T>
bool TBitmap1Core<T>::StretchLevels(TBitmap1Core& dst, const TBitmap1Core& src, int percent, int clipPerMille,
                                    int lo, int hi, bool wrapX, bool wrapY) {
  using namespace bitmap1_levels_detail;
  if constexpr (!std::is_same_v<T, unsigned char>) {
    return false;
  } else {
    if (lo < 0 || hi < 0) ClippedLevels(src, clipPerMille, lo, hi);
    if (&dst != &src) dst.CopyPixels(src);
    const TIntRect whole = WholeRect(dst);
    if (percent != 0) {
      const int levels = std::max(BitLength(std::min(src.width_, src.height_)) - 3, 2);
      if (!dst.PyramidBlur(levels, wrapX, wrapY)) return false;
      for (uint32_t y = 0; y < dst.height_; ++y) {
        T* row = dst.RowPtr(static_cast<int>(y));
        for (uint32_t x = 0; x < dst.width_; ++x) row[x] = static_cast<T>(dst.max_ - row[x]);
      }
      dst.BlendPercent(percent, whole, src, TIntPoint{0, 0});
    }
    int inLo = 0;
    int inHi = 0;
    ClippedLevels(dst, clipPerMille, inLo, inHi);
    dst.RemapLevels(whole, lo, hi, inLo, inHi);
    return true;
  }
}

template <class T>
bool TBitmap1Core<T>::PyramidBlur(int levels, bool wrapX, bool wrapY) {
  if constexpr (!std::is_same_v<T, unsigned char>) {
    return false;
  } else {
    return bitmap1_levels_detail::BlurThroughLevels(*this, 0, levels, wrapX, wrapY);
  }
}
