// Pyramid, blend and arithmetic operations of the three-channel images.
//
// The weighted reductions and expansion divide each destination pixel's sum of
// weight x sample by the weights of the taps that fall inside the source area: U8
// divides unsigned integers, S16 signed 32-bit sums (truncating), float multiplies by
// the reciprocal. Integer images use the Gaussian kernels rounded to whole numbers.
// The fast binomial kernels (binomial_kernels.h) serve U8 only.
#pragma once

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "imaging/binomial_kernels.h"
#include "imaging/bitmap3.h"
#include "imaging/bitmap3_geometry.inl"  // bitmap3_detail::ViewOf, WholeRect
#include "imaging/clamped_cast.h"

namespace bitmap3_pyramid_detail {

template <class T>
using TWeight = std::conditional_t<std::is_same_v<T, float>, float, int32_t>;

template <class T>
struct TWeightKernel {
  int radius;
  TWeight<T> w[5][5];  // [dy + radius][dx + radius]
};

// exp(peak - (dx^2 + dy^2) / 2): a Gaussian of deviation 1 whose corner weight is 1.
template <class T>
TWeightKernel<T> GaussianKernel(int radius, float peak) {
  TWeightKernel<T> kernel{radius, {}};
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx)
      kernel.w[dy + radius][dx + radius] = std::exp(peak - static_cast<float>(dx * dx + dy * dy) / 2.0f);
  return kernel;
}

template <class T>
const TWeightKernel<T>& Kernel3x3() {
  if constexpr (std::is_same_v<T, float>) {
    static const TWeightKernel<T> kernel = GaussianKernel<T>(1, 1.0f);
    return kernel;
  } else {
    static const TWeightKernel<T> kernel{1, {{1, 2, 1}, {2, 3, 2}, {1, 2, 1}}};
    return kernel;
  }
}

template <class T>
const TWeightKernel<T>& Kernel5x5A() {
  if constexpr (std::is_same_v<T, float>) {
    static const TWeightKernel<T> kernel = GaussianKernel<T>(2, 4.0f);
    return kernel;
  } else {
    static const TWeightKernel<T> kernel{
        2, {{1, 4, 7, 4, 1}, {4, 20, 33, 20, 4}, {7, 33, 55, 33, 7}, {4, 20, 33, 20, 4}, {1, 4, 7, 4, 1}}};
    return kernel;
  }
}

// The outer product of (1, 5, 8, 5, 1) with itself.
template <class T>
const TWeightKernel<T>& Kernel5x5B() {
  static const TWeightKernel<T> kernel = [] {
    const int taps[5] = {1, 5, 8, 5, 1};
    TWeightKernel<T> k{2, {}};
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 5; ++j) k.w[i][j] = static_cast<TWeight<T>>(taps[i] * taps[j]);
    return k;
  }();
  return kernel;
}

// Sum of weight x sample over the taps of one destination pixel.
template <class T>
struct TWeightedPixel {
  TWeight<T> sum[3] = {0, 0, 0};
  TWeight<T> total = 0;

  void Add(const T* p, TWeight<T> w) {
    for (int c = 0; c < 3; ++c) sum[c] += w * static_cast<TWeight<T>>(p[c]);
    total += w;
  }
  void Store(T* out) const {
    if constexpr (std::is_same_v<T, float>) {
      const float reciprocal = 1.0f / total;
      for (int c = 0; c < 3; ++c) out[c] = sum[c] * reciprocal;
    } else if constexpr (std::is_same_v<T, uint8_t>) {
      for (int c = 0; c < 3; ++c)
        out[c] = static_cast<uint8_t>(static_cast<uint32_t>(sum[c]) / static_cast<uint32_t>(total));
    } else {
      for (int c = 0; c < 3; ++c) out[c] = static_cast<T>(sum[c] / total);
    }
  }
};

// Destination pixel (j, i) of dstRect takes the kernel centred on source pixel
// (px + 2j, py + 2i) relative to srcRect, counting the taps inside srcRect.
template <class T>
void WeightedReduce(const TBitmap3Store<T>& dst, const TIntRect& dstRect, const TBitmap3Store<T>& src,
                    const TIntRect& srcRect, const TWeightKernel<T>& kernel, int px, int py) {
  const int r = kernel.radius;
  for (int i = 0; i < dstRect.Height(); ++i) {
    for (int j = 0; j < dstRect.Width(); ++j) {
      TWeightedPixel<T> pixel;
      for (int dy = -r; dy <= r; ++dy) {
        const int sy = py + 2 * i + dy;
        if (sy < 0 || sy >= srcRect.Height()) continue;
        for (int dx = -r; dx <= r; ++dx) {
          const int sx = px + 2 * j + dx;
          if (sx < 0 || sx >= srcRect.Width()) continue;
          pixel.Add(src.Pixel(srcRect.left + sx, srcRect.top + sy), kernel.w[dy + r][dx + r]);
        }
      }
      pixel.Store(dst.Pixel(dstRect.left + j, dstRect.top + i));
    }
  }
}

template <class T>
const TBitmap3Store<T>& SameType(const TBitmap3& image) {
  return static_cast<const TBitmap3Store<T>&>(image);
}

// Runs op(out, a, b, m) over dstRect with the four images read at their own points.
template <class T, class Op>
void ForEachMaskedPixel(const TBitmap3Store<T>& dst, const TIntRect& dstRect, const TBitmap3& a,
                        TIntPoint pointA, const TBitmap3& b, TIntPoint pointB,
                        const TBitmap1Core<float>& mask, TIntPoint pointMask, Op op) {
  const auto& imageA = SameType<T>(a);
  const auto& imageB = SameType<T>(b);
  for (int k = 0; k < dstRect.Height(); ++k) {
    T* out = dst.Pixel(dstRect.left, dstRect.top + k);
    const T* pa = imageA.Pixel(pointA.x, pointA.y + k);
    const T* pb = imageB.Pixel(pointB.x, pointB.y + k);
    const float* m = mask.PixelPtr(pointMask.x, pointMask.y + k);
    for (int x = 0; x < dstRect.Width(); ++x, out += 3, pa += 3, pb += 3) op(out, pa, pb, m[x]);
  }
}

// Runs op(out, a, b) over rect of all three images.
template <class TOut, class TA, class TB, class Op>
void ForEachPixelTriple(const TBitmap3Store<TOut>& dst, const TIntRect& rect, const TBitmap3Store<TA>& a,
                        const TBitmap3Store<TB>& b, Op op) {
  for (int y = rect.top; y < rect.bottom; ++y) {
    TOut* out = dst.Pixel(rect.left, y);
    const TA* pa = a.Pixel(rect.left, y);
    const TB* pb = b.Pixel(rect.left, y);
    for (int i = 0; i < rect.Width() * 3; ++i) op(out[i], pa[i], pb[i]);
  }
}

}  // namespace bitmap3_pyramid_detail

// ---- Weighted reductions and expansion ----------------------------------------------

template <class T>
void TBitmap3Store<T>::Reduce3x3Rect(const TIntRect& dstRect, const TBitmap3& src, const TIntRect& srcRect,
                                     int /*unused*/) {
  using namespace bitmap3_pyramid_detail;
  WeightedReduce(*this, dstRect, SameType<T>(src), srcRect, Kernel3x3<T>(), 0, 0);
}

template <class T>
void TBitmap3Store<T>::Reduce3x3(const TBitmap3& src, int unused) {
  using namespace bitmap3_pyramid_detail;
  Reduce3x3Rect(WholeRect(*this), src, WholeRect(src), unused);
}

template <class T>
void TBitmap3Store<T>::Reduce5x5Rect(const TIntRect& dstRect, const TBitmap3& src, const TIntRect& srcRect,
                                     bool kernelB, bool oddPhase) {
  using namespace bitmap3_pyramid_detail;
  // Without oddPhase the centres fall on even absolute source coordinates.
  const int px = static_cast<int>(oddPhase) ^ (srcRect.left & 1);
  const int py = static_cast<int>(oddPhase) ^ (srcRect.top & 1);
  WeightedReduce(*this, dstRect, SameType<T>(src), srcRect, kernelB ? Kernel5x5B<T>() : Kernel5x5A<T>(), px,
                 py);
}

template <class T>
void TBitmap3Store<T>::Reduce5x5(const TBitmap3& src, bool kernelB, bool oddPhase) {
  using namespace bitmap3_pyramid_detail;
  Reduce5x5Rect(WholeRect(*this), src, WholeRect(src), kernelB, oddPhase);
}

template <class T>
void TBitmap3Store<T>::Expand5x5Rect(const TIntRect& dstRect, const TBitmap3& src, bool kernelB) {
  using namespace bitmap3_pyramid_detail;
  const auto& from = SameType<T>(src);
  const auto& kernel = kernelB ? Kernel5x5B<T>() : Kernel5x5A<T>();
  const int baseX = static_cast<int>(static_cast<uint32_t>(dstRect.left) / 2);
  const int baseY = static_cast<int>(static_cast<uint32_t>(dstRect.top) / 2);
  int fw = (dstRect.Width() + 1) / 2;
  if (baseX + fw > static_cast<int>(from.GetWidth())) --fw;
  int fh = (dstRect.Height() + 1) / 2;
  if (baseY + fh > static_cast<int>(from.GetHeight())) --fh;
  for (int i = 0; i < dstRect.Height(); ++i) {
    for (int j = 0; j < dstRect.Width(); ++j) {
      TWeightedPixel<T> pixel;
      for (int dy = -2; dy <= 2; ++dy) {
        const int row = (i + dy) / 2;  // truncates towards zero: -1 reads row 0
        if (row < 0 || row >= fh) continue;
        for (int dx = -2; dx <= 2; ++dx) {
          const int column = (j + dx) / 2;
          if (column < 0 || column >= fw) continue;
          pixel.Add(from.Pixel(baseX + column, baseY + row), kernel.w[dy + 2][dx + 2]);
        }
      }
      pixel.Store(Pixel(dstRect.left + j, dstRect.top + i));
    }
  }
}

template <class T>
void TBitmap3Store<T>::Expand5x5(const TBitmap3& src, bool kernelB) {
  Expand5x5Rect(WholeRect(*this), src, kernelB);
}

// ---- Fast binomial kernels (U8 only) --------------------------------------------

template <class T>
bool TBitmap3Store<T>::Blur5x5() {
  if constexpr (!std::is_same_v<T, uint8_t>) {
    return false;
  } else {
    if (!GrowScratch(BinomialFilterScratchBytes<T, 3>(width_))) return false;
    const auto view = bitmap3_detail::ViewOf<T>(*this);
    BinomialFilter(view, view, 1, 0, false, false, scratch_);
    return true;
  }
}

template <class T>
bool TBitmap3Store<T>::Reduce2xFast(const TBitmap3& src) {
  if constexpr (!std::is_same_v<T, uint8_t>) {
    return false;
  } else {
    if (!GrowScratch(BinomialFilterScratchBytes<T, 3>(width_))) return false;
    BinomialFilter(bitmap3_detail::ViewOf<T>(*this), bitmap3_detail::ViewOf<T>(src), 2, 0, false, false,
                   scratch_);
    return true;
  }
}

template <class T>
bool TBitmap3Store<T>::Reduce2xFastOdd(const TBitmap3& src) {
  if constexpr (!std::is_same_v<T, uint8_t>) {
    return false;
  } else {
    if (!GrowScratch(BinomialFilterScratchBytes<T, 3>(width_))) return false;
    BinomialFilter(bitmap3_detail::ViewOf<T>(*this), bitmap3_detail::ViewOf<T>(src), 2, 1, false, false,
                   scratch_);
    return true;
  }
}

template <class T>
bool TBitmap3Store<T>::Expand2xFast(const TBitmap3& src) {
  if constexpr (!std::is_same_v<T, uint8_t>) {
    return false;
  } else {
    if (!GrowScratch(BinomialExpandScratchBytes<T, 3>(width_))) return false;
    BinomialExpand(bitmap3_detail::ViewOf<T>(*this), bitmap3_detail::ViewOf<T>(src), false, false, scratch_);
    return true;
  }
}

// ---- Blends and selection -------------------------------------------------------------

template <class T>
void TBitmap3Store<T>::BlendRect(const TIntRect& dstRect, const TBitmap3& a, TIntPoint pointA,
                                 const TBitmap3& b, TIntPoint pointB, const TBitmap1Core<float>& mask,
                                 TIntPoint pointMask) {
  bitmap3_pyramid_detail::ForEachMaskedPixel(
      *this, dstRect, a, pointA, b, pointB, mask, pointMask, [](T* out, const T* pa, const T* pb, float m) {
        for (int c = 0; c < 3; ++c) {
          const float v = static_cast<float>(pb[c]) * m + static_cast<float>(pa[c]) * (1.0f - m);
          // Integers keep the low bits of the truncated 32-bit value.
          if constexpr (std::is_same_v<T, float>)
            out[c] = v;
          else
            out[c] = static_cast<T>(TruncateToInt<int32_t>(v));
        }
      });
}

template <class T>
void TBitmap3Store<T>::Blend(const TBitmap3& a, const TBitmap3& b, const TBitmap1Core<float>& mask) {
  BlendRect(WholeRect(*this), a, TIntPoint{}, b, TIntPoint{}, mask, TIntPoint{});
}

template <class T>
void TBitmap3Store<T>::BlendClampedRect(const TIntRect& dstRect, const TBitmap3& a, TIntPoint pointA,
                                        const TBitmap3& b, TIntPoint pointB, const TBitmap1Core<float>& mask,
                                        TIntPoint pointMask) {
  const T max = std::is_same_v<T, uint8_t> ? T(255) : max_;
  bitmap3_pyramid_detail::ForEachMaskedPixel(
      *this, dstRect, a, pointA, b, pointB, mask, pointMask,
      [max](T* out, const T* pa, const T* pb, float m) {
        for (int c = 0; c < 3; ++c)
          out[c] = LimitToMax(static_cast<float>(pb[c]) * m + static_cast<float>(pa[c]) * (1.0f - m), max);
      });
}

template <class T>
void TBitmap3Store<T>::BlendClamped(const TBitmap3& a, const TBitmap3& b, const TBitmap1Core<float>& mask) {
  BlendClampedRect(WholeRect(*this), a, TIntPoint{}, b, TIntPoint{}, mask, TIntPoint{});
}

template <class T>
void TBitmap3Store<T>::SelectRect(const TIntRect& dstRect, const TBitmap3& a, TIntPoint pointA,
                                  const TBitmap3& b, TIntPoint pointB, const TBitmap1Core<float>& mask,
                                  TIntPoint pointMask, float threshold) {
  bitmap3_pyramid_detail::ForEachMaskedPixel(*this, dstRect, a, pointA, b, pointB, mask, pointMask,
                                             [threshold](T* out, const T* pa, const T* pb, float m) {
                                               const T* from = threshold <= m ? pb : pa;
                                               for (int c = 0; c < 3; ++c) out[c] = from[c];
                                             });
}

template <class T>
void TBitmap3Store<T>::Select(const TBitmap3& a, const TBitmap3& b, const TBitmap1Core<float>& mask,
                              float threshold) {
  SelectRect(WholeRect(*this), a, TIntPoint{}, b, TIntPoint{}, mask, TIntPoint{}, threshold);
}

// ---- Arithmetic ------------------------------------------------------------------------
// Integers wrap (U8 modulo 256, S16 modulo 65536); floats are exact.

template <class T>
void TBitmap3Store<T>::SubtractRect(const TIntRect& rect, const TBitmap3& a, const TBitmap3& b) {
  using namespace bitmap3_pyramid_detail;
  if constexpr (std::is_same_v<T, int16_t>) {
    if (a.GetType() == kPixelU8) {
      static_cast<TBitmap3S16*>(this)->SubtractUnsignedRect(rect, static_cast<const TBitmap3U8&>(a),
                                                            static_cast<const TBitmap3U8&>(b));
      return;
    }
  }
  ForEachPixelTriple(*this, rect, SameType<T>(a), SameType<T>(b),
                     [](T& out, T va, T vb) { out = static_cast<T>(va - vb); });
}

template <class T>
void TBitmap3Store<T>::Subtract(const TBitmap3& a, const TBitmap3& b) {
  SubtractRect(WholeRect(*this), a, b);
}

template <class T>
void TBitmap3Store<T>::AddRect(const TIntRect& rect, const TBitmap3& a, const TBitmap3& b) {
  using namespace bitmap3_pyramid_detail;
  ForEachPixelTriple(*this, rect, SameType<T>(a), SameType<T>(b),
                     [](T& out, T va, T vb) { out = static_cast<T>(va + vb); });
}

template <class T>
void TBitmap3Store<T>::Add(const TBitmap3& a, const TBitmap3& b) {
  AddRect(WholeRect(*this), a, b);
}

// U8: min(a + b, 255), or the signed sum when either operand is S16; S16 and float:
// a + b limited to 0..max.
template <class T>
void TBitmap3Store<T>::AddSaturatedRect(const TIntRect& rect, const TBitmap3& a, const TBitmap3& b) {
  using namespace bitmap3_pyramid_detail;
  if constexpr (std::is_same_v<T, uint8_t>) {
    auto* self = static_cast<TBitmap3U8*>(this);
    if (b.GetType() == kPixelS16) {
      self->AddSignedRect(rect, static_cast<const TBitmap3U8&>(a), static_cast<const TBitmap3S16&>(b));
      return;
    }
    if (a.GetType() == kPixelS16) {
      self->AddSignedRect(rect, static_cast<const TBitmap3U8&>(b), static_cast<const TBitmap3S16&>(a));
      return;
    }
    ForEachPixelTriple(*this, rect, SameType<T>(a), SameType<T>(b),
                       [](T& out, T va, T vb) { out = static_cast<T>(std::min(va + vb, 255)); });
  } else if constexpr (std::is_same_v<T, int16_t>) {
    const int max = max_;
    ForEachPixelTriple(*this, rect, SameType<T>(a), SameType<T>(b),
                       [max](T& out, T va, T vb) { out = static_cast<T>(std::clamp(va + vb, 0, max)); });
  } else {
    const T max = max_;
    ForEachPixelTriple(*this, rect, SameType<T>(a), SameType<T>(b),
                       [max](T& out, T va, T vb) { out = LimitToMax(va + vb, max); });
  }
}

template <class T>
void TBitmap3Store<T>::AddSaturated(const TBitmap3& a, const TBitmap3& b) {
  AddSaturatedRect(WholeRect(*this), a, b);
}
