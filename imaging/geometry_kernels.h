// Geometry kernels shared by the single-channel (C = 1) and three-channel (C = 3)
// images, written once over the channel type T and the channel count C.
//
// Kernels work on TPixelView: a pixel pointer, a size and a stride in bytes. They
// allocate nothing and test nothing: the caller has given the destination its size
// and keeps points and rectangles inside the images. A source and a destination
// never share pixels, except for RollPixels, which works in place.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "imaging/clamped_cast.h"
#include "imaging/image_types.h"

template <class T, int C>
struct TPixelView {
  T* pixels = nullptr;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t stride = 0;

  static constexpr size_t kPixelBytes = C * sizeof(T);
  size_t RowBytes() const { return width * kPixelBytes; }
  T* Row(int64_t y) const {
    return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * stride);
  }
  T* At(int64_t x, int64_t y) const { return Row(y) + C * static_cast<ptrdiff_t>(x); }
};

template <class T, int C>
inline void CopyPixel(T* dst, const T* src) {
  for (int c = 0; c < C; ++c) dst[c] = src[c];
}

// dst := src, row by row (src's size).
template <class T, int C>
void CopyViewPixels(const TPixelView<T, C>& dst, const TPixelView<T, C>& src) {
  for (uint32_t y = 0; y < src.height; ++y) std::memcpy(dst.Row(y), src.Row(y), src.RowBytes());
}

// Every pixel of dst := the first pixel of src.
template <class T, int C>
void FillWithFirstPixel(const TPixelView<T, C>& dst, const TPixelView<T, C>& src) {
  T first[C];
  CopyPixel<T, C>(first, src.pixels);
  for (uint32_t y = 0; y < dst.height; ++y) {
    T* row = dst.Row(y);
    for (uint32_t x = 0; x < dst.width; ++x) CopyPixel<T, C>(row + C * x, first);
  }
}

// One step of a 16.16 coordinate on the mirrored period 2 (n - 1) of an axis of n
// pixels, keeping the integer part inside 0..n - 2 so that the right or lower
// neighbour exists. The upper fold comes first, so that a fold below 0 is still
// caught on an axis of 2 pixels. Returns true when the step's sign ended up changed.
inline bool FoldMirrored(int64_t& coord, int64_t& step, int64_t period, int64_t last) {
  bool flipped = false;
  if ((coord >> 16) >= last) {
    coord = period - coord - 65536;
    step = -step;
    flipped = true;
  }
  if (coord < 0) {
    coord = -coord;
    step = -step;
    flipped = !flipped;
  }
  return flipped;
}

// dst (src's size) := src turned by angle degrees about (W / 2, H / 2), reading
// across mirrored borders, 16.16 fixed point. Bilinear sampling uses 4-bit
// fractions with the sum + 128 scaled by 1 / 256 (for float a bias of 0.5 of the
// channel's units); nearest takes the pixel at the integer position.
template <class T, int C>
void RotateMirroredPixels(const TPixelView<T, C>& dst, const TPixelView<T, C>& src, float angle,
                          bool nearest) {
  angle = std::fmod(angle, 360.0f);
  if (angle < 0) angle += 360.0f;
  const int64_t w = src.width;
  const int64_t h = src.height;
  if (angle == 0 || w <= 1 || h <= 1) {
    CopyViewPixels(dst, src);
    return;
  }
  const double r = static_cast<double>(angle) * 0.0055555557 * 3.14159265358979323846;
  // An angle that is not a number gives 0 for both (every pixel reads one place).
  const int64_t cosine = TruncateToInt<int64_t>(std::cos(r) * 65536.0);
  const int64_t sine = TruncateToInt<int64_t>(std::sin(r) * 65536.0);
  const int64_t periodX = (w - 1) << 17;
  const int64_t periodY = (h - 1) << 17;
  int64_t rowX = ((65536 - cosine) * (w / 2) + (h / 2) * sine) % periodX;
  int64_t rowY = ((65536 - cosine) * (h / 2) - (w / 2) * sine) % periodY;
  if (rowX < 0) rowX += periodX;
  if (rowY < 0) rowY += periodY;
  int64_t pixelStepX = cosine, pixelStepY = sine;
  int64_t rowStepX = -sine, rowStepY = cosine;
  if ((rowX >> 16) >= w - 1) {
    rowX = std::max<int64_t>(periodX - rowX - 65536, 0);
    pixelStepX = -pixelStepX;
    rowStepX = -rowStepX;
  }
  if ((rowY >> 16) >= h - 1) {
    rowY = std::max<int64_t>(periodY - rowY - 65536, 0);
    pixelStepY = -pixelStepY;
    rowStepY = -rowStepY;
  }
  using Sum = std::conditional_t<std::is_floating_point_v<T>, float,
                                 std::conditional_t<(sizeof(T) <= 2), int32_t, int64_t>>;
  for (uint32_t yd = 0; yd < dst.height; ++yd) {
    T* out = dst.Row(yd);
    int64_t x = rowX, y = rowY, stepX = pixelStepX, stepY = pixelStepY;
    for (uint32_t xd = 0; xd < dst.width; ++xd, out += C) {
      const T* p00 = src.At(x >> 16, y >> 16);
      if (nearest) {
        CopyPixel<T, C>(out, p00);
      } else {
        const T* p10 = p00 + C;
        const T* p01 = reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(p00) + src.stride);
        const T* p11 = p01 + C;
        const Sum fx = static_cast<Sum>((x >> 12) & 15);
        const Sum fy = static_cast<Sum>((y >> 12) & 15);
        for (int c = 0; c < C; ++c) {
          const Sum sum = (static_cast<Sum>(p00[c]) * (16 - fx) + static_cast<Sum>(p10[c]) * fx) * (16 - fy) +
                          (static_cast<Sum>(p01[c]) * (16 - fx) + static_cast<Sum>(p11[c]) * fx) * fy + 128;
          if constexpr (std::is_floating_point_v<T>)
            out[c] = sum * (1.0f / 256.0f);
          else
            out[c] = static_cast<T>(sum >> 8);
        }
      }
      x += stepX;
      FoldMirrored(x, stepX, periodX, w - 1);
      y += stepY;
      FoldMirrored(y, stepY, periodY, h - 1);
    }
    rowX += rowStepX;
    if (FoldMirrored(rowX, rowStepX, periodX, w - 1)) pixelStepX = -pixelStepX;
    rowY += rowStepY;
    if (FoldMirrored(rowY, rowStepY, periodY, h - 1)) pixelStepY = -pixelStepY;
  }
}

// dst := src turned by 90 (counter-clockwise), 180 or 270 (clockwise) degrees; any
// other angle copies. dst already has the turned size. The quarter turns walk the
// destination in tile x tile squares to stay within the cache.
template <class T, int C>
void RotateQuarterPixels(const TPixelView<T, C>& dst, const TPixelView<T, C>& src, int angle, uint32_t tile) {
  const int64_t w = src.width;
  const int64_t h = src.height;
  if (angle == 180) {
    for (int64_t y = 0; y < h; ++y) {
      T* out = dst.Row(y);
      const T* in = src.At(w - 1, h - 1 - y);
      for (int64_t x = 0; x < w; ++x, out += C, in -= C) CopyPixel<T, C>(out, in);
    }
    return;
  }
  if (angle != 90 && angle != 270) {
    CopyViewPixels(dst, src);
    return;
  }
  for (uint32_t ty = 0; ty < dst.height; ty += tile) {
    const uint32_t yEnd = std::min(dst.height, ty + tile);
    for (uint32_t tx = 0; tx < dst.width; tx += tile) {
      const uint32_t xEnd = std::min(dst.width, tx + tile);
      for (uint32_t y = ty; y < yEnd; ++y) {
        T* out = dst.At(tx, y);
        for (uint32_t x = tx; x < xEnd; ++x, out += C) {
          const T* in = angle == 90 ? src.At(w - 1 - y, x) : src.At(y, h - 1 - x);
          CopyPixel<T, C>(out, in);
        }
      }
    }
  }
}

// dst (src's size) := src mirrored top to bottom or left to right.
template <class T, int C>
void MirrorPixels(const TPixelView<T, C>& dst, const TPixelView<T, C>& src, bool topBottom) {
  for (uint32_t y = 0; y < src.height; ++y) {
    if (topBottom) {
      std::memcpy(dst.Row(src.height - 1 - y), src.Row(y), src.RowBytes());
      continue;
    }
    T* out = dst.Row(y);
    const T* in = src.At(src.width - 1, y);
    for (uint32_t x = 0; x < src.width; ++x, out += C, in -= C) CopyPixel<T, C>(out, in);
  }
}

// The shorter way round of a cyclic shift of 0 <= offset.x < width and
// 0 <= offset.y < height: a pixels per row and b rows through the scratch buffer.
struct TRollAmounts {
  uint32_t a = 0;
  uint32_t b = 0;
};

template <class T, int C>
TRollAmounts RollAmountsOf(const TPixelView<T, C>& view, TIntPoint offset) {
  const uint32_t x = static_cast<uint32_t>(offset.x);
  const uint32_t y = static_cast<uint32_t>(offset.y);
  return TRollAmounts{x >= view.width / 2 ? view.width - x : x, y >= view.height / 2 ? view.height - y : y};
}

// Scratch bytes RollPixels needs: a pixels or b rows, whichever is more.
template <class T, int C>
size_t RollScratchBytes(const TPixelView<T, C>& view, TIntPoint offset) {
  const TRollAmounts amounts = RollAmountsOf(view, offset);
  return std::max(amounts.a * TPixelView<T, C>::kPixelBytes, amounts.b * view.RowBytes());
}

// Cyclic shift in place: pixel (i, j) moves to ((i + x) mod W, (j + y) mod H). Only
// the pixels of each row move (row padding stays as it is).
template <class T, int C>
void RollPixels(const TPixelView<T, C>& view, TIntPoint offset, void* scratch) {
  constexpr size_t px = TPixelView<T, C>::kPixelBytes;
  const TRollAmounts amounts = RollAmountsOf(view, offset);
  auto* buffer = static_cast<uint8_t*>(scratch);
  const size_t w = view.width;
  const size_t h = view.height;
  if (amounts.a > 0) {
    const size_t x = static_cast<size_t>(offset.x);
    const size_t a = amounts.a;
    for (size_t j = 0; j < h; ++j) {
      auto* row = reinterpret_cast<uint8_t*>(view.Row(static_cast<int64_t>(j)));
      if (x < w / 2) {
        std::memcpy(buffer, row + (w - x) * px, x * px);
        std::memmove(row + x * px, row, (w - x) * px);
        std::memcpy(row, buffer, x * px);
      } else {
        std::memcpy(buffer, row, a * px);
        std::memmove(row, row + a * px, (w - a) * px);
        std::memcpy(row + x * px, buffer, a * px);
      }
    }
  }
  if (amounts.b > 0) {
    const size_t y = static_cast<size_t>(offset.y);
    const size_t b = amounts.b;
    const size_t rowBytes = view.RowBytes();
    auto rowAt = [&](size_t j) { return reinterpret_cast<uint8_t*>(view.Row(static_cast<int64_t>(j))); };
    if (y < h / 2) {
      for (size_t k = 0; k < y; ++k) std::memcpy(buffer + k * rowBytes, rowAt(h - y + k), rowBytes);
      for (size_t j = h - 1; j >= y; --j) std::memcpy(rowAt(j), rowAt(j - y), rowBytes);
      for (size_t k = 0; k < y; ++k) std::memcpy(rowAt(k), buffer + k * rowBytes, rowBytes);
    } else {
      for (size_t k = 0; k < b; ++k) std::memcpy(buffer + k * rowBytes, rowAt(k), rowBytes);
      for (size_t j = 0; j + b < h; ++j) std::memcpy(rowAt(j), rowAt(j + b), rowBytes);
      for (size_t k = 0; k < b; ++k) std::memcpy(rowAt(y + k), buffer + k * rowBytes, rowBytes);
    }
  }
}

// Pixel doubling: pixel (x, y) of dstRect takes src(srcPoint.x + (x - left + (left & 1)) / 2,
// srcPoint.y + (y - top + (top & 1)) / 2), so an odd left edge starts with the second
// copy of a doubled pixel.
template <class T, int C>
void Expand2xNearestPixels(const TPixelView<T, C>& dst, const TIntRect& dstRect, const TPixelView<T, C>& src,
                           TIntPoint srcPoint) {
  const int32_t phaseX = dstRect.left & 1;
  const int32_t phaseY = dstRect.top & 1;
  for (int32_t y = dstRect.top; y < dstRect.bottom; ++y) {
    T* out = dst.At(dstRect.left, y);
    const int32_t sy = srcPoint.y + (y - dstRect.top + phaseY) / 2;
    for (int32_t x = dstRect.left; x < dstRect.right; ++x, out += C)
      CopyPixel<T, C>(out, src.At(srcPoint.x + (x - dstRect.left + phaseX) / 2, sy));
  }
}
