// Geometry of the single-channel images: any-angle and quarter rotations, mirrors,
// cyclic shift, pixel doubling and the resamplers. The shared kernels live in
// geometry_kernels.h.
#pragma once

#include <type_traits>

#include "imaging/bitmap1.h"
#include "imaging/geometry_kernels.h"

namespace bitmap1_detail {

template <class T>
TPixelView<T, 1> ViewOf(const TBitmap1Core<T>& image) {
  return TPixelView<T, 1>{image.GetPixels(), image.GetWidth(), image.GetHeight(), image.GetStride()};
}

constexpr uint32_t kQuarterTurnTile = 128;

}  // namespace bitmap1_detail

template <class T>
bool TBitmap1Core<T>::RotateBilinear(float angle, const TBitmap1Core& src) {
  if (!CreateReuse(src.width_, src.height_, src.max_, 0)) return false;
  RotateMirroredPixels(bitmap1_detail::ViewOf(*this), bitmap1_detail::ViewOf(src), angle, false);
  return true;
}

template <class T>
void TBitmap1Core<T>::Expand2xNearest(const TBitmap1Core& src) {
  Expand2xNearestRect(WholeRect(width_, height_), src, TIntPoint{0, 0});
}

template <class T>
void TBitmap1Core<T>::Expand2xNearestRect(const TIntRect& dstRect, const TBitmap1Core& src,
                                          TIntPoint srcPoint) {
  Expand2xNearestPixels(bitmap1_detail::ViewOf(*this), dstRect, bitmap1_detail::ViewOf(src), srcPoint);
}

template <class T>
bool TBitmap1Core<T>::ResizeNearest(uint32_t width, uint32_t height, const TBitmap1Core& src) {
  if (!CreateReuse(width, height, src.max_, 0)) return false;
  const auto dst = bitmap1_detail::ViewOf(*this);
  const auto from = bitmap1_detail::ViewOf(src);
  if (width == src.width_ && height == src.height_) {
    CopyViewPixels(dst, from);
    return true;
  }
  // An empty target has nothing to sample (and would divide by zero).
  if (src.width_ < 2 || src.height_ < 2 || width == 0 || height == 0) {
    FillWithFirstPixel(dst, from);
    return true;
  }
  const uint64_t stepX = (static_cast<uint64_t>(src.width_ - 1) << 16) / width;
  const uint64_t stepY = (static_cast<uint64_t>(src.height_ - 1) << 16) / height;
  uint64_t sy = 0;
  for (uint32_t y = 0; y < height; ++y, sy += stepY) {
    const T* in = src.RowPtr(static_cast<int>(sy >> 16));
    T* out = RowPtr(static_cast<int>(y));
    uint64_t sx = 0;
    for (uint32_t x = 0; x < width; ++x, sx += stepX) out[x] = in[sx >> 16];
  }
  return true;
}

template <class T>
bool TBitmap1Core<T>::ResizeBilinear(uint32_t width, uint32_t height, const TBitmap1Core& src) {
  if constexpr (!std::is_same_v<T, float>) {
    return false;
  } else {
    const TPixelView<T, 1> dst{pixels_, width, height, stride_};
    const auto from = bitmap1_detail::ViewOf(src);
    if (width == src.width_ && height == src.height_) {
      CopyViewPixels(dst, from);
      return true;
    }
    if (src.width_ < 3 || src.height_ < 3 || width == 0 || height == 0) {
      FillWithFirstPixel(dst, from);
      return true;
    }
    const uint64_t stepX = (static_cast<uint64_t>(src.width_ - 1) << 16) / width;
    const uint64_t stepY = (static_cast<uint64_t>(src.height_ - 1) << 16) / height;
    uint64_t sy = 0;
    for (uint32_t y = 0; y < height; ++y, sy += stepY) {
      const float* upper = src.RowPtr(static_cast<int>(sy >> 16));
      const float* lower = src.RowPtr(static_cast<int>(sy >> 16) + 1);
      const float fy = static_cast<float>((sy >> 11) & 31);
      float* out = RowPtr(static_cast<int>(y));
      uint64_t sx = 0;
      for (uint32_t x = 0; x < width; ++x, sx += stepX) {
        const size_t i = sx >> 16;
        const float fx = static_cast<float>((sx >> 11) & 31);
        out[x] = ((32 - fy) * (32 - fx) * upper[i] + (32 - fy) * fx * upper[i + 1] +
                  fy * (32 - fx) * lower[i] + fy * fx * lower[i + 1]) /
                 1024.0f;
      }
    }
    return true;
  }
}

template <class T>
bool TBitmap1Core<T>::ResizeBilinearAligned(uint32_t width, uint32_t height, const TBitmap1Core& src) {
  if constexpr (!std::is_same_v<T, float>) {
    return false;
  } else {
    const TPixelView<T, 1> dst{pixels_, width, height, stride_};
    const auto from = bitmap1_detail::ViewOf(src);
    if (width == src.width_ && height == src.height_) {
      CopyViewPixels(dst, from);
      return true;
    }
    if (src.width_ < 3 || src.height_ < 3 || width < 2 || height < 2) {
      FillWithFirstPixel(dst, from);
      return true;
    }
    const uint64_t stepX = (static_cast<uint64_t>(src.width_ - 1) << 16) / (width - 1);
    const uint64_t stepY = (static_cast<uint64_t>(src.height_ - 1) << 16) / (height - 1);
    const size_t lastColumn = src.width_ - 1;
    uint64_t sy = 0;
    for (uint32_t y = 0; y < height; ++y, sy += stepY) {
      const int row = static_cast<int>(sy >> 16);
      const float* upper = src.RowPtr(row);
      // In the last source row the lower neighbour is the row itself.
      const float* lower = static_cast<uint32_t>(row) + 1 < src.height_ ? src.RowPtr(row + 1) : upper;
      const double fy = static_cast<double>((sy >> 1) & 32767);
      float* out = RowPtr(static_cast<int>(y));
      uint64_t sx = 0;
      for (uint32_t x = 0; x < width; ++x, sx += stepX) {
        const size_t i = sx >> 16;
        if (i >= lastColumn) {
          out[x] = static_cast<float>(((32768 - fy) * upper[i] + fy * lower[i]) / 32768.0);
          continue;
        }
        const double fx = static_cast<double>((sx >> 1) & 32767);
        out[x] =
            static_cast<float>(((32768 - fy) * (32768 - fx) * upper[i] + (32768 - fy) * fx * upper[i + 1] +
                                fy * (32768 - fx) * lower[i] + fy * fx * lower[i + 1]) /
                               1073741824.0);
      }
    }
    return true;
  }
}

template <class T>
bool TBitmap1Core<T>::RotateQuarter(int angle, const TBitmap1Core& src) {
  const bool swap = angle == 90 || angle == 270;
  if (!CreateReuse(swap ? src.height_ : src.width_, swap ? src.width_ : src.height_, src.max_, 0))
    return false;
  if (angle != 0 && angle != 90 && angle != 180 && angle != 270) return false;
  RotateQuarterPixels(bitmap1_detail::ViewOf(*this), bitmap1_detail::ViewOf(src), angle,
                      bitmap1_detail::kQuarterTurnTile);
  return true;
}

template <class T>
bool TBitmap1Core<T>::Mirror(bool topBottom, const TBitmap1Core& src) {
  if (!CreateReuse(src.width_, src.height_, src.max_, 0)) return false;
  MirrorPixels(bitmap1_detail::ViewOf(*this), bitmap1_detail::ViewOf(src), topBottom);
  return true;
}

template <class T>
bool TBitmap1Core<T>::Roll(TIntPoint offset) {
  const auto view = bitmap1_detail::ViewOf(*this);
  const size_t bytes = RollScratchBytes(view, offset);
  if (bytes == 0) return true;
  if (!GrowScratch(bytes)) return false;
  RollPixels(view, offset, scratch_);
  return true;
}

bool TransformMask(int code, TBitmap1Core<unsigned char>& src, TBitmap1Core<unsigned char>* dst) {
  if (code >= -360 && code <= -1) code += 360;
  if (code == 360) code = 0;
  const bool separate = dst != nullptr && dst != &src;
  if (code == 0 && !separate) return true;
  TBitmap1Core<unsigned char> temporary;
  TBitmap1Core<unsigned char>& work = separate ? *dst : temporary;
  bool done = false;
  if (code == -1000)
    done = work.Mirror(true, src);
  else if (code == -2000)
    done = work.Mirror(false, src);
  else if (code % 90 == 0)
    done = work.RotateQuarter(code, src);
  if (!done) return false;
  if (separate) return true;
  if (!src.CreateReuse(work.GetWidth(), work.GetHeight(), work.GetMaxValue(), 0)) return false;
  src.CopyPixels(work);
  return true;
}
