// Mask regions: flood fill, uniformity tests, 2 x 2 halving and the largest uniform
// rectangle. Used on the unsigned char instance (masks of 0 and 255).
#pragma once

#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "imaging/bitmap1.h"

template <class T>
void TBitmap1Core<T>::FloodFill(TIntPoint point, T value) {
  const T old = At(point.x, point.y);
  if (old == value) return;
  struct TPosition {
    uint32_t x;
    uint32_t y;
  };
  constexpr size_t kGrowStep = 0x20000;
  TPosition* stack = nullptr;
  size_t count = 0;
  size_t capacity = 0;
  // False when the stack cannot grow; the fill then stays partial.
  auto push = [&](uint32_t x, uint32_t y) {
    if (count == capacity) {
      auto* grown = static_cast<TPosition*>(std::realloc(stack, (capacity + kGrowStep) * sizeof(TPosition)));
      if (grown == nullptr) return false;
      stack = grown;
      capacity += kGrowStep;
    }
    stack[count++] = TPosition{x, y};
    return true;
  };
  bool pushing = push(static_cast<uint32_t>(point.x), static_cast<uint32_t>(point.y));
  while (count > 0) {
    const TPosition p = stack[--count];
    T* pixel = PixelPtr(static_cast<int>(p.x), static_cast<int>(p.y));
    if (*pixel != old) continue;
    *pixel = value;
    if (!pushing) continue;
    if (p.x + 1 < width_ && pixel[1] == old) pushing = push(p.x + 1, p.y);
    if (pushing && p.x > 0 && pixel[-1] == old) pushing = push(p.x - 1, p.y);
    if (pushing && p.y + 1 < height_ && At(p.x, p.y + 1) == old) pushing = push(p.x, p.y + 1);
    if (pushing && p.y > 0 && At(p.x, p.y - 1) == old) pushing = push(p.x, p.y - 1);
  }
  std::free(stack);
}

template <class T>
bool TBitmap1Core<T>::IsUniform(T value) const {
  if (width_ == 0 || height_ == 0) return false;
  return IsRectUniform(WholeRect(width_, height_), value);
}

template <class T>
bool TBitmap1Core<T>::IsRectUniform(const TIntRect& rect, T value) const {
  if (!rect.FitsSize(width_, height_)) return false;
  for (int y = rect.top; y < rect.bottom; ++y) {
    const T* row = PixelPtr(rect.left, y);
    for (int x = 0; x < rect.Width(); ++x)
      if (row[x] != value) return false;
  }
  return true;
}

template <class T>
bool TBitmap1Core<T>::IsRectUniformWrapped(const TIntRect& rect, T value) const {
  TIntRect parts[4];
  const int count =
      rect.SplitWrapped(static_cast<int32_t>(width_), static_cast<int32_t>(height_), parts, nullptr);
  for (int i = 0; i < count; ++i)
    if (!IsRectUniform(parts[i], value)) return false;
  return true;
}

template <class T>
void TBitmap1Core<T>::Downsample2x2(const TBitmap1Core& src) {
  using Sum = std::conditional_t<std::is_floating_point_v<T>, float, int64_t>;
  for (uint32_t y = 0; y < height_; ++y) {
    const T* upper = src.RowPtr(static_cast<int>(2 * y));
    const T* lower = src.RowPtr(static_cast<int>(2 * y + 1));
    T* out = RowPtr(static_cast<int>(y));
    for (uint32_t x = 0; x < width_; ++x) {
      const Sum sum = static_cast<Sum>(upper[2 * x]) + upper[2 * x + 1] + lower[2 * x] + lower[2 * x + 1];
      if constexpr (std::is_floating_point_v<T>)
        out[x] = sum * 0.25f;
      else
        out[x] = static_cast<T>(sum >> 2);
    }
  }
}

void TIntRect::GrowWhileMaskEquals(const TBitmap1Core<unsigned char>& mask, unsigned char value,
                                   bool rightBottomOnly) {
  const int32_t width = static_cast<int32_t>(mask.GetWidth());
  const int32_t height = static_cast<int32_t>(mask.GetHeight());
  auto columnEquals = [&](int32_t x) {
    for (int32_t y = top; y < bottom; ++y)
      if (mask.At(x, y) != value) return false;
    return true;
  };
  auto rowEquals = [&](int32_t y) {
    const unsigned char* row = mask.PixelPtr(left, y);
    for (int32_t x = 0; x < right - left; ++x)
      if (row[x] != value) return false;
    return true;
  };
  bool grew = true;
  while (grew) {
    grew = false;
    if (!rightBottomOnly && left > 0 && columnEquals(left - 1)) {
      --left;
      grew = true;
    }
    if (!rightBottomOnly && top > 0 && rowEquals(top - 1)) {
      --top;
      grew = true;
    }
    if (right < width && columnEquals(right)) {
      ++right;
      grew = true;
    }
    if (bottom < height && rowEquals(bottom)) {
      ++bottom;
      grew = true;
    }
  }
}

template <class T>
bool TBitmap1Core<T>::FindLargestUniformRect(T value, uint32_t& width, uint32_t& height) const {
  const size_t bytes = static_cast<size_t>(width_) * height_;
  auto* visited = static_cast<unsigned char*>(std::calloc(bytes > 0 ? bytes : 1, 1));
  if (visited == nullptr) return false;
  width = 0;
  height = 0;
  if constexpr (std::is_same_v<T, unsigned char>) {
    uint64_t best = 0;
    for (uint32_t y = 0; y < height_; ++y) {
      for (uint32_t x = 0; x < width_; ++x) {
        if (visited[static_cast<size_t>(y) * width_ + x] != 0 || At(x, y) != value) continue;
        TIntRect rect{static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(x) + 1,
                      static_cast<int32_t>(y) + 1};
        rect.GrowWhileMaskEquals(*this, value, true);
        for (int32_t v = rect.top; v < rect.bottom; ++v)
          std::memset(visited + static_cast<size_t>(v) * width_ + rect.left, 1,
                      static_cast<size_t>(rect.Width()));
        const uint64_t w = static_cast<uint64_t>(rect.Width());
        const uint64_t h = static_cast<uint64_t>(rect.Height());
        const uint64_t score = w * h + (w > h ? w - h : h - w);
        if (score > best) {
          best = score;
          width = static_cast<uint32_t>(w);
          height = static_cast<uint32_t>(h);
        }
        if (w == width_) {  // the scan continues below a full-width rectangle
          y = static_cast<uint32_t>(rect.bottom) - 1;
          break;
        }
      }
    }
  }
  std::free(visited);
  return true;
}
