// Copies, wrap-around copies and geometry of the three-channel images. The kernels
// shared with single-channel images live in geometry_kernels.h; Transform goes
// through FreeImage (8 bits per channel on the way, whatever the pixel type).
#pragma once

#include <FreeImage.h>

#include <cmath>
#include <cstring>

#include "imaging/bitmap3.h"
#include "imaging/clamped_cast.h"
#include "imaging/geometry_kernels.h"

namespace bitmap3_detail {

constexpr uint32_t kQuarterTurnTile = 96;

template <class T>
TPixelView<T, 3> ViewOf(const TBitmap3& image) {
  return TPixelView<T, 3>{static_cast<T*>(image.GetPixels()), image.GetWidth(), image.GetHeight(),
                          image.GetStride()};
}

// The rectangle at point with the size of sized.
inline TIntRect RectAt(TIntPoint point, const TIntRect& sized) {
  return TIntRect{point.x, point.y, point.x + sized.Width(), point.y + sized.Height()};
}

}  // namespace bitmap3_detail

template <class T>
void TBitmap3Store<T>::CopyRect(TIntPoint dstPoint, const TBitmap3& src, const TIntRect& srcRect) {
  const auto& from = static_cast<const TBitmap3Store&>(src);
  const size_t bytes = static_cast<size_t>(srcRect.Width()) * 3 * sizeof(T);
  for (int k = 0; k < srcRect.Height(); ++k)
    std::memmove(Pixel(dstPoint.x, dstPoint.y + k), from.Pixel(srcRect.left, srcRect.top + k), bytes);
}

template <class T>
void TBitmap3Store<T>::CopyFrom(const TBitmap3& src) {
  CopyRect(TIntPoint{0, 0}, src, WholeRect(src));
}

template <class T>
void TBitmap3Store<T>::CopyFromAt(TIntPoint point, const TBitmap3& src) {
  CopyRect(point, src, WholeRect(src));
}

template <class T>
void TBitmap3Store<T>::CopyBlock(const TIntRect& dstRect, const TBitmap3& src, TIntPoint srcPoint) {
  CopyRect(TIntPoint{dstRect.left, dstRect.top}, src, bitmap3_detail::RectAt(srcPoint, dstRect));
}

template <class T>
void TBitmap3Store<T>::CopyRectWrapDst(TIntPoint dstPoint, const TBitmap3& src, const TIntRect& srcRect) {
  TIntRect parts[4];
  TIntPoint offsets[4];
  const int count =
      bitmap3_detail::RectAt(dstPoint, srcRect)
          .SplitWrapped(static_cast<int32_t>(width_), static_cast<int32_t>(height_), parts, offsets);
  for (int i = 0; i < count; ++i)
    CopyBlock(parts[i], src, TIntPoint{srcRect.left + offsets[i].x, srcRect.top + offsets[i].y});
}

template <class T>
void TBitmap3Store<T>::CopyFromWrapDst(TIntPoint dstPoint, const TBitmap3& src) {
  TIntRect parts[4];
  TIntPoint offsets[4];
  const int count =
      bitmap3_detail::RectAt(dstPoint, WholeRect(src))
          .SplitWrapped(static_cast<int32_t>(width_), static_cast<int32_t>(height_), parts, offsets);
  for (int i = 0; i < count; ++i) CopyBlock(parts[i], src, offsets[i]);
}

template <class T>
void TBitmap3Store<T>::CopyBlockWrapSrc(const TIntRect& dstRect, const TBitmap3& src, TIntPoint srcPoint) {
  TIntRect parts[4];
  TIntPoint offsets[4];
  const int count = bitmap3_detail::RectAt(srcPoint, dstRect)
                        .SplitWrapped(static_cast<int32_t>(src.GetWidth()),
                                      static_cast<int32_t>(src.GetHeight()), parts, offsets);
  for (int i = 0; i < count; ++i)
    CopyRect(TIntPoint{dstRect.left + offsets[i].x, dstRect.top + offsets[i].y}, src, parts[i]);
}

template <class T>
void TBitmap3Store<T>::CopyFromWrapSrc(const TBitmap3& src, TIntPoint srcPoint) {
  TIntRect parts[4];
  TIntPoint offsets[4];
  const int count = bitmap3_detail::RectAt(srcPoint, WholeRect(*this))
                        .SplitWrapped(static_cast<int32_t>(src.GetWidth()),
                                      static_cast<int32_t>(src.GetHeight()), parts, offsets);
  for (int i = 0; i < count; ++i) CopyRect(offsets[i], src, parts[i]);
}

template <class T>
bool TBitmap3Store<T>::RotateQuarter(int angle, const TBitmap3& src) {
  const bool swap = angle == 90 || angle == 270;
  const uint32_t w = src.GetWidth(), h = src.GetHeight();
  if (!CreateReuse(swap ? h : w, swap ? w : h, static_cast<uint32_t>(src.GetMaxValue()), 0)) return false;
  if (angle != 0 && angle != 90 && angle != 180 && angle != 270) return false;
  RotateQuarterPixels(bitmap3_detail::ViewOf<T>(*this), bitmap3_detail::ViewOf<T>(src), angle,
                      bitmap3_detail::kQuarterTurnTile);
  return true;
}

template <class T>
bool TBitmap3Store<T>::Mirror(bool topBottom, const TBitmap3& src) {
  if (!CreateReuse(src.GetWidth(), src.GetHeight(), static_cast<uint32_t>(src.GetMaxValue()), 0))
    return false;
  MirrorPixels(bitmap3_detail::ViewOf<T>(*this), bitmap3_detail::ViewOf<T>(src), topBottom);
  return true;
}

template <class T>
bool TBitmap3Store<T>::Transform(int code, TBitmap3* dst) {
  if (code >= -360 && code <= -1) code += 360;
  if (code == 360) code = 0;
  if (code == 0) {
    if (dst == nullptr) return true;
    if (!dst->CreateReuse(width_, height_, static_cast<uint32_t>(max_), 0)) return false;
    dst->CopyFrom(*this);
    return true;
  }
  const bool flip = code == -1000 || code == -2000;
  if (!flip && (code < 1 || code > 359)) return false;
  if constexpr (std::is_same_v<T, int16_t>) return false;  // signed values have no 8-bit form

  FIBITMAP* image = FreeImage_Allocate(static_cast<int>(width_), static_cast<int>(height_), 24);
  if (image == nullptr) return false;
  {
    const unsigned step = FreeImage_GetLine(image) / FreeImage_GetWidth(image);
    const float max = static_cast<float>(max_);
    for (uint32_t y = 0; y < height_; ++y) {
      BYTE* out = FreeImage_GetScanLine(image, static_cast<int>(height_ - 1 - y));
      const T* in = Row(static_cast<int>(y));
      for (uint32_t x = 0; x < width_; ++x, out += step, in += 3) {
        if constexpr (std::is_same_v<T, uint8_t>) {
          out[FI_RGBA_RED] = in[0];
          out[FI_RGBA_GREEN] = in[1];
          out[FI_RGBA_BLUE] = in[2];
        } else {
          out[FI_RGBA_RED] = TruncateToByte(in[0] * 255.0f / max);
          out[FI_RGBA_GREEN] = TruncateToByte(in[1] * 255.0f / max);
          out[FI_RGBA_BLUE] = TruncateToByte(in[2] * 255.0f / max);
        }
      }
    }
  }
  bool done = true;
  if (code == -1000) {
    done = FreeImage_FlipVertical(image) != FALSE;
  } else if (code == -2000) {
    done = FreeImage_FlipHorizontal(image) != FALSE;
  } else {
    FIBITMAP* turned = code % 90 == 0
                           ? FreeImage_Rotate(image, code, nullptr)
                           : FreeImage_RotateEx(image, code, 0, 0, static_cast<double>(width_ >> 1),
                                                static_cast<double>(height_ >> 1), FALSE);
    FreeImage_Unload(image);
    image = turned;
    done = turned != nullptr;
  }
  if (!done) {
    if (image != nullptr) FreeImage_Unload(image);
    return false;
  }

  auto* target = static_cast<TBitmap3Store*>(dst != nullptr ? dst : this);
  const uint32_t w = FreeImage_GetWidth(image), h = FreeImage_GetHeight(image);
  if (!target->CreateReuse(w, h, static_cast<uint32_t>(max_), 0)) {
    FreeImage_Unload(image);
    return false;
  }
  const unsigned step = FreeImage_GetLine(image) / w;
  for (uint32_t y = 0; y < h; ++y) {
    const BYTE* in = FreeImage_GetScanLine(image, static_cast<int>(h - 1 - y));
    T* out = target->Row(static_cast<int>(y));
    for (uint32_t x = 0; x < w; ++x, in += step, out += 3) {
      if constexpr (std::is_same_v<T, uint8_t>) {
        out[0] = in[FI_RGBA_RED];
        out[1] = in[FI_RGBA_GREEN];
        out[2] = in[FI_RGBA_BLUE];
      } else {
        out[0] = static_cast<T>(in[FI_RGBA_RED] * (1.0f / 255.0f));
        out[1] = static_cast<T>(in[FI_RGBA_GREEN] * (1.0f / 255.0f));
        out[2] = static_cast<T>(in[FI_RGBA_BLUE] * (1.0f / 255.0f));
      }
    }
  }
  FreeImage_Unload(image);
  if constexpr (std::is_same_v<T, float>) target->RescaleFrom(1);
  return true;
}

template <class T>
bool TBitmap3Store<T>::RotateNearest(float angle, const TBitmap3& src) {
  if constexpr (!std::is_same_v<T, uint8_t>) {
    return false;
  } else {
    if (!CreateReuse(src.GetWidth(), src.GetHeight(), static_cast<uint32_t>(src.GetMaxValue()), 0))
      return false;
    RotateMirroredPixels(bitmap3_detail::ViewOf<T>(*this), bitmap3_detail::ViewOf<T>(src), angle, true);
    return true;
  }
}

template <class T>
bool TBitmap3Store<T>::RotateBilinear(float angle, const TBitmap3& src) {
  if constexpr (!std::is_same_v<T, uint8_t>) {
    return false;
  } else {
    if (!CreateReuse(src.GetWidth(), src.GetHeight(), static_cast<uint32_t>(src.GetMaxValue()), 0))
      return false;
    RotateMirroredPixels(bitmap3_detail::ViewOf<T>(*this), bitmap3_detail::ViewOf<T>(src), angle, false);
    return true;
  }
}

template <class T>
bool TBitmap3Store<T>::Roll(TIntPoint offset) {
  const auto view = bitmap3_detail::ViewOf<T>(*this);
  const size_t bytes = RollScratchBytes(view, offset);
  if (bytes == 0) return true;
  if (!GrowScratch(bytes)) return false;
  RollPixels(view, offset, scratch_);
  return true;
}

template <class T>
void TBitmap3Store<T>::Expand2xNearest(const TBitmap3& src) {
  Expand2xNearestRect(WholeRect(*this), src, TIntPoint{0, 0});
}

template <class T>
void TBitmap3Store<T>::Expand2xNearestRect(const TIntRect& dstRect, const TBitmap3& src, TIntPoint srcPoint) {
  Expand2xNearestPixels(bitmap3_detail::ViewOf<T>(*this), dstRect, bitmap3_detail::ViewOf<T>(src), srcPoint);
}

template <class T>
bool TBitmap3Store<T>::Resize(uint32_t width, uint32_t height, const TBitmap3& src) {
  if constexpr (!std::is_same_v<T, uint8_t>) {
    return false;
  } else {
    const TPixelView<T, 3> dst{pixels_, width, height, stride_};
    const auto from = bitmap3_detail::ViewOf<T>(src);
    if (width == from.width && height == from.height) {
      CopyFrom(src);
      return true;
    }
    // An empty target has nothing to sample (and would divide by zero).
    if (from.width < 2 || from.height < 2 || width == 0 || height == 0) {
      FillWithFirstPixel(dst, from);
      return true;
    }
    const uint64_t stepX = (static_cast<uint64_t>(from.width - 1) << 16) / width;
    const uint64_t stepY = (static_cast<uint64_t>(from.height - 1) << 16) / height;
    uint64_t sy = 0;
    for (uint32_t y = 0; y < height; ++y, sy += stepY) {
      const uint8_t* upper = from.Row(static_cast<int64_t>(sy >> 16));
      const uint8_t* lower = from.Row(static_cast<int64_t>(sy >> 16) + 1);
      const int fy = static_cast<int>((sy >> 11) & 31);
      uint8_t* out = dst.Row(y);
      uint64_t sx = 0;
      for (uint32_t x = 0; x < width; ++x, sx += stepX, out += 3) {
        const size_t i = 3 * (sx >> 16);
        const int fx = static_cast<int>((sx >> 11) & 31);
        const int w00 = (32 - fx) * (32 - fy), w10 = fx * (32 - fy), w01 = (32 - fx) * fy, w11 = fx * fy;
        for (int c = 0; c < 3; ++c)
          out[c] = static_cast<uint8_t>((w00 * upper[i + c] + w10 * upper[i + 3 + c] + w01 * lower[i + c] +
                                         w11 * lower[i + 3 + c] + 512) >>
                                        10);
      }
    }
    return true;
  }
}

void QuadToRectMatrix(float out[9], TIntPoint p0, TIntPoint p1, TIntPoint p2, TIntPoint p3, uint32_t width,
                      uint32_t height) {
  const float x0 = static_cast<float>(p0.x), y0 = static_cast<float>(p0.y);
  const float x1 = static_cast<float>(p1.x), y1 = static_cast<float>(p1.y);
  const float x2 = static_cast<float>(p2.x), y2 = static_cast<float>(p2.y);
  const float x3 = static_cast<float>(p3.x), y3 = static_cast<float>(p3.y);
  if (x0 - x1 == x2 - x3 && y0 - y1 == y2 - y3) {  // parallelogram: affine
    const float affine[9] = {x1 - x0, x2 - x0, x0, y1 - y0, y2 - y0, y0, 0, 0, 1};
    std::memcpy(out, affine, sizeof(affine));
  } else {
    const float det = (y2 - y3) * (x1 - x3) - (y1 - y3) * (x2 - x3);
    const float sx = x0 + x3 - x1 - x2;
    const float sy = y0 + y3 - y1 - y2;
    float g = 1, k = 1;
    if (std::fabs(det) > kFloatEpsilon) {
      g = ((y2 - y3) * sx - sy * (x2 - x3)) / det;
      k = (sy * (x1 - x3) - (y1 - y3) * sx) / det;
    }
    const float projective[9] = {
        x1 * (1 + g) - x0, x2 * (1 + k) - x0, x0, y1 * (1 + g) - y0, y2 * (1 + k) - y0, y0, g, k, 1};
    std::memcpy(out, projective, sizeof(projective));
  }
  const float scaleX = 1.0f / static_cast<float>(width);
  const float scaleY = 1.0f / static_cast<float>(height);
  for (int row = 0; row < 3; ++row) {
    out[3 * row] *= scaleX;
    out[3 * row + 1] *= scaleY;
  }
}

namespace bitmap3_detail {

// Calls sample(j, i, X, Y) for every pixel (j, i) of a w x h rectangle with the source
// position the quad matrix maps it to.
template <class Sample>
void ForEachWarpedPixel(const float m[9], int32_t w, int32_t h, Sample sample) {
  const bool projective = std::fabs(m[6]) > kFloatEpsilon || std::fabs(m[7]) > kFloatEpsilon;
  for (int32_t i = 0; i < h; ++i) {
    const float fi = static_cast<float>(i);
    for (int32_t j = 0; j < w; ++j) {
      const float fj = static_cast<float>(j);
      float x = fj * m[0] + fi * m[1] + m[2];
      float y = fj * m[3] + fi * m[4] + m[5];
      if (projective) {
        const float q = 1.0f / (fj * m[6] + fi * m[7] + 1.0f);
        x *= q;
        y *= q;
      }
      sample(j, i, x, y);
    }
  }
}

// v limited to lo..hi (lo wins when hi < lo); NaN gives lo.
inline float ClampCoordinate(float v, float lo, float hi) {
  v = v > hi ? hi : v;
  return v >= lo ? v : lo;
}

}  // namespace bitmap3_detail

template <class T>
void TBitmap3Store<T>::WarpQuad(TIntPoint p0, TIntPoint p1, TIntPoint p2, TIntPoint p3, const TBitmap3& src) {
  WarpQuadRect(WholeRect(*this), p0, p1, p2, p3, src);
}

template <class T>
void TBitmap3Store<T>::WarpQuadRect(const TIntRect& dstRect, TIntPoint p0, TIntPoint p1, TIntPoint p2,
                                    TIntPoint p3, const TBitmap3& src) {
  if constexpr (std::is_same_v<T, uint8_t>) {
    float m[9];
    QuadToRectMatrix(m, p0, p1, p2, p3, static_cast<uint32_t>(dstRect.Width()),
                     static_cast<uint32_t>(dstRect.Height()));
    const auto from = bitmap3_detail::ViewOf<T>(src);
    const float lastX = static_cast<float>(from.width - 1), lastY = static_cast<float>(from.height - 1);
    bitmap3_detail::ForEachWarpedPixel(
        m, dstRect.Width(), dstRect.Height(), [&](int32_t j, int32_t i, float x, float y) {
          const int64_t sx = static_cast<int64_t>(bitmap3_detail::ClampCoordinate(x, 0, lastX));
          const int64_t sy = static_cast<int64_t>(bitmap3_detail::ClampCoordinate(y, 0, lastY));
          CopyPixel<T, 3>(Pixel(dstRect.left + j, dstRect.top + i), from.At(sx, sy));
        });
  }
}

template <class T>
void TBitmap3Store<T>::WarpQuadBilinear(TIntPoint p0, TIntPoint p1, TIntPoint p2, TIntPoint p3,
                                        const TBitmap3& src) {
  WarpQuadBilinearRect(WholeRect(*this), p0, p1, p2, p3, src);
}

template <class T>
void TBitmap3Store<T>::WarpQuadBilinearRect(const TIntRect& dstRect, TIntPoint p0, TIntPoint p1, TIntPoint p2,
                                            TIntPoint p3, const TBitmap3& src) {
  if constexpr (std::is_same_v<T, uint8_t>) {
    float m[9];
    QuadToRectMatrix(m, p0, p1, p2, p3, static_cast<uint32_t>(dstRect.Width()),
                     static_cast<uint32_t>(dstRect.Height()));
    const auto from = bitmap3_detail::ViewOf<T>(src);
    const float hiX = static_cast<float>(from.width) - 1.001f, hiY = static_cast<float>(from.height) - 1.001f;
    bitmap3_detail::ForEachWarpedPixel(
        m, dstRect.Width(), dstRect.Height(), [&](int32_t j, int32_t i, float x, float y) {
          x = bitmap3_detail::ClampCoordinate(x, 0.001f, hiX);
          y = bitmap3_detail::ClampCoordinate(y, 0.001f, hiY);
          const int64_t sx = static_cast<int64_t>(x), sy = static_cast<int64_t>(y);
          const float fx = (x - static_cast<float>(sx)) * 32, fy = (y - static_cast<float>(sy)) * 32;
          const int w00 = static_cast<int>((32 - fx) * (32 - fy)), w10 = static_cast<int>(fx * (32 - fy));
          const int w01 = static_cast<int>((32 - fx) * fy), w11 = static_cast<int>(fx * fy);
          // A source one pixel wide or high has no right or lower neighbour: it repeats itself.
          const int64_t right = from.width > 1 ? 3 : 0;
          const int64_t down = from.height > 1 ? 1 : 0;
          const T* p00 = from.At(sx, sy);
          const T* p01 = from.At(sx, sy + down);
          T* out = Pixel(dstRect.left + j, dstRect.top + i);
          for (int c = 0; c < 3; ++c)
            out[c] = static_cast<T>(
                (w00 * p00[c] + w10 * p00[right + c] + w01 * p01[c] + w11 * p01[right + c] + 512) >> 10);
        });
  }
}
