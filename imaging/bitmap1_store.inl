// Pixel store of the single-channel images: creation, ownership, fills and copies.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "imaging/bitmap1.h"
#include "imaging/pixel_buffer.h"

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
  stride = pixel_buffer::ResolveStride(width, sizeof(T), stride);
  if (stride == 0) return false;
  width_ = width;
  height_ = height;
  stride_ = stride;
  return pixel_buffer::Allocate(pixels_, owns_, capacity_, static_cast<size_t>(stride) * height);
}

template <class T>
bool TBitmap1Core<T>::CreateReuse(uint32_t width, uint32_t height, T max, uint32_t stride) {
  const uint32_t realStride = pixel_buffer::ResolveStride(width, sizeof(T), stride);
  if (realStride != 0 &&
      pixel_buffer::CanReuse(pixels_, owns_, capacity_, static_cast<size_t>(realStride) * height)) {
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
  pixel_buffer::Borrow(pixels_, owns_, capacity_, data);
}

template <class T>
void TBitmap1Core<T>::ReleaseOwnership() {
  owns_ = false;
  capacity_ = 0;  // the caller frees the buffer now: CreateReuse must never take it back
}

template <class T>
void TBitmap1Core<T>::Free() {
  pixel_buffer::Release(pixels_, owns_, capacity_, scratch_, scratchSize_);
}

template <class T>
bool TBitmap1Core<T>::GrowScratch(size_t bytes) {
  return pixel_buffer::GrowScratch(scratch_, scratchSize_, bytes);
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
  if (!rect.FitsSize(width_, height_)) return;
  for (int y = rect.top; y < rect.bottom; ++y) std::fill_n(PixelPtr(rect.left, y), rect.Width(), value);
}

template <class T>
void TBitmap1Core<T>::AddClampedRect(const TIntRect& rect, short value) {
  if (!rect.FitsSize(width_, height_)) return;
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
