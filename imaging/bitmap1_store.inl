// Pixel store of the single-channel images: creation, ownership, fills and copies.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "imaging/bitmap1.h"

template <class T>
constexpr TPixelType PixelTypeOf() {
  if constexpr (std::is_same_v<T, unsigned char>) return kPixelU8;
  else if constexpr (std::is_same_v<T, short>) return kPixelS16;
  else if constexpr (std::is_same_v<T, int>) return kPixelS32;
  else return kPixelFloat;
}

template <class T>
TBitmap1Core<T>::TBitmap1Core() : type_(PixelTypeOf<T>()) {}

template <class T>
TBitmap1Core<T>::~TBitmap1Core() {
  Free();
}

template <class T>
bool TBitmap1Core<T>::Create(uint32_t width, uint32_t height, T max, uint32_t stride) {
  max_ = max;
  const size_t tight = static_cast<size_t>(width) * sizeof(T);
  if (stride == 0) stride = static_cast<uint32_t>(tight);
  if (stride < tight) return false;
  width_ = width;
  height_ = height;
  stride_ = stride;
  if (owns_) std::free(pixels_);
  pixels_ = nullptr;
  capacity_ = 0;
  owns_ = true;
  const size_t bytes = static_cast<size_t>(stride) * height;
  pixels_ = static_cast<T*>(std::malloc(std::max<size_t>(bytes, 1)));
  if (pixels_ == nullptr) return false;
  capacity_ = bytes;
  return true;
}

template <class T>
bool TBitmap1Core<T>::CreateReuse(uint32_t width, uint32_t height, T max, uint32_t stride) {
  const size_t tight = static_cast<size_t>(width) * sizeof(T);
  const uint32_t realStride = stride == 0 ? static_cast<uint32_t>(tight) : stride;
  // Only an owned buffer is reused (Attach and ReleaseOwnership reset the capacity).
  if (pixels_ != nullptr && owns_ && realStride >= tight &&
      capacity_ >= static_cast<size_t>(realStride) * height) {
    max_ = max;
    width_ = width;
    height_ = height;
    stride_ = realStride;
    return true;
  }
  return Create(width, height, max, stride);
}

template <class T>
void TBitmap1Core<T>::Attach(void* data, uint32_t width, uint32_t height, uint32_t stride) {
  width_ = width;
  height_ = height;
  stride_ = stride;
  if (owns_) std::free(pixels_);
  capacity_ = 0;
  pixels_ = static_cast<T*>(data);
  owns_ = false;
}

template <class T>
void TBitmap1Core<T>::ReleaseOwnership() {
  owns_ = false;
  capacity_ = 0;  // the caller frees the buffer now: CreateReuse must never take it back
}

template <class T>
void TBitmap1Core<T>::Free() {
  std::free(scratch_);
  scratch_ = nullptr;
  scratchSize_ = 0;
  if (owns_) {
    std::free(pixels_);
    capacity_ = 0;
  }
  pixels_ = nullptr;
}

template <class T>
bool TBitmap1Core<T>::GrowScratch(size_t bytes) {
  if (scratch_ != nullptr && scratchSize_ >= bytes) return true;
  void* grown = std::realloc(scratch_, std::max<size_t>(bytes, 1));
  if (grown == nullptr) return false;
  scratch_ = grown;
  scratchSize_ = static_cast<uint32_t>(bytes);
  return true;
}

template <class T>
TBitmap1Core<T>* TBitmap1Core<T>::Clone(bool copyPixels) const {
  auto* copy = new TBitmap1Core<T>();
  if (!copy->Create(width_, height_, max_, 0)) {
    delete copy;
    return nullptr;
  }
  if (copyPixels) copy->CopyPixels(*this);
  return copy;
}

template <class T>
void TBitmap1Core<T>::Fill(T value) {
  for (uint32_t y = 0; y < height_; ++y) std::fill_n(RowPtr(y), width_, value);
}

template <class T>
void TBitmap1Core<T>::FillRect(const TIntRect& rect, T value) {
  if (rect.IsEmpty() || rect.Width() > static_cast<int32_t>(width_) ||
      rect.Height() > static_cast<int32_t>(height_))
    return;
  for (int y = rect.top; y < rect.bottom; ++y) std::fill_n(PixelPtr(rect.left, y), rect.Width(), value);
}

template <class T>
void TBitmap1Core<T>::AddClampedRect(const TIntRect& rect, short value) {
  if (rect.IsEmpty() || rect.Width() > static_cast<int32_t>(width_) ||
      rect.Height() > static_cast<int32_t>(height_))
    return;
  for (int y = rect.top; y < rect.bottom; ++y) {
    T* p = PixelPtr(rect.left, y);
    for (int x = 0; x < rect.Width(); ++x) {
      const double sum = static_cast<double>(p[x]) + value;
      p[x] = static_cast<T>(std::clamp(sum, 0.0, static_cast<double>(max_)));
    }
  }
}

template <class T>
void TBitmap1Core<T>::CopyPixels(const TBitmap1Core& src) {
  for (uint32_t y = 0; y < src.height_; ++y)
    std::memcpy(RowPtr(y), src.RowPtr(y), static_cast<size_t>(src.width_) * sizeof(T));
}

template <class T>
void TBitmap1Core<T>::CopyFromAt(TIntPoint point, const TBitmap1Core& src) {
  for (uint32_t y = 0; y < src.height_; ++y)
    std::memcpy(PixelPtr(point.x, point.y + static_cast<int>(y)), src.RowPtr(y),
                static_cast<size_t>(src.width_) * sizeof(T));
}
