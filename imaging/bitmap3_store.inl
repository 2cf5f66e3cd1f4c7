// Pixel store of the three-channel images: creation, ownership, maxima, pixel access.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "imaging/bitmap3.h"
#include "imaging/pixel_buffer.h"

template <class T>
TBitmap3Store<T>::~TBitmap3Store() {
  TBitmap3Store::Free();
}

template <class T>
void TBitmap3Store<T>::StoreMax(uint32_t max) {
  max_ = MaxFromUnsigned(max);
  if constexpr (std::is_same_v<T, float>) {
    scaleTo8Bit_ = max_ * (1.0f / 255.0f);
    scaleFrom8Bit_ = 255.0f / max_;
  }
}

template <class T>
bool TBitmap3Store<T>::Create(uint32_t width, uint32_t height, uint32_t max, uint32_t stride) {
  StoreMax(max);
  stride = pixel_buffer::ResolveStride(width, 3 * sizeof(T), stride);
  if (stride == 0) return false;
  width_ = width;
  height_ = height;
  stride_ = stride;
  return pixel_buffer::Allocate(pixels_, owns_, capacity_, static_cast<size_t>(stride) * height);
}

template <class T>
bool TBitmap3Store<T>::CreateReuse(uint32_t width, uint32_t height, uint32_t max, uint32_t stride) {
  const uint32_t realStride = pixel_buffer::ResolveStride(width, 3 * sizeof(T), stride);
  if (realStride != 0 &&
      pixel_buffer::CanReuse(pixels_, owns_, capacity_, static_cast<size_t>(realStride) * height)) {
    StoreMax(max);
    width_ = width;
    height_ = height;
    stride_ = realStride;
    return true;
  }
  return Create(width, height, max, stride);
}

template <class T>
bool TBitmap3Store<T>::CreateFromData(const void* data, uint32_t width, uint32_t height, uint32_t max,
                                      uint32_t stride) {
  if (!Create(width, height, max, stride)) return false;
  std::memcpy(pixels_, data, static_cast<size_t>(stride_) * height_);
  return true;
}

template <class T>
TBitmap3* TBitmap3Store<T>::Clone(bool copyPixels) const {
  TBitmap3* copy = NewBitmap3(GetType());
  if (copy == nullptr) return nullptr;
  if (!copy->Create(width_, height_, static_cast<uint32_t>(GetMaxValue()), stride_)) {
    delete copy;
    return nullptr;
  }
  if (copyPixels) copy->CopyFrom(*this);
  return copy;
}

template <class T>
void TBitmap3Store<T>::Attach(void* data, uint32_t width, uint32_t height, uint32_t stride, uint32_t max) {
  width_ = width;
  height_ = height;
  stride_ = stride;
  StoreMax(max);
  pixel_buffer::Borrow(pixels_, owns_, capacity_, data);
}

template <class T>
void TBitmap3Store<T>::ReleaseOwnership() {
  owns_ = false;
  capacity_ = 0;  // the caller frees the buffer now: CreateReuse must never take it back
}

template <class T>
void TBitmap3Store<T>::Free() {
  pixel_buffer::Release(pixels_, owns_, capacity_, scratch_, scratchSize_);
}

template <class T>
bool TBitmap3Store<T>::GrowScratch(size_t bytes) {
  return pixel_buffer::GrowScratch(scratch_, scratchSize_, bytes);
}

template <class T>
void TBitmap3Store<T>::SetPixelValue(int x, int y, float r, float g, float b) {
  T* p = Pixel(x, y);
  p[0] = static_cast<T>(r);
  p[1] = static_cast<T>(g);
  p[2] = static_cast<T>(b);
}

template <class T>
void* TBitmap3Store<T>::PixelPtrClamped(int x, int y) const {
  x = std::clamp(x, 0, static_cast<int>(width_) - 1);
  y = std::clamp(y, 0, static_cast<int>(height_) - 1);
  return Pixel(std::max(x, 0), std::max(y, 0));
}

template <class T>
void* TBitmap3Store<T>::RowPtrClamped(int y) const {
  return Row(std::max(std::min(y, static_cast<int>(height_) - 1), 0));
}

template <class T>
T TBitmap3Store<T>::MaxFromUnsigned(uint32_t max) {
  const T value = static_cast<T>(max);
  return value == 0 ? DefaultMax() : value;
}

template <class T>
void TBitmap3Store<T>::SetMaxValue(uint32_t newMax) {
  const T n = MaxFromUnsigned(newMax);
  if (n == max_) return;
  for (uint32_t y = 0; y < height_; ++y) {
    T* row = Row(y);
    for (uint32_t i = 0; i < width_ * 3; ++i) {
      if constexpr (std::is_same_v<T, float>) {
        row[i] = row[i] * n / max_;
      } else {
        row[i] = static_cast<T>(static_cast<int32_t>(row[i]) * static_cast<int32_t>(n) / static_cast<int32_t>(max_));
      }
    }
  }
  StoreMax(static_cast<uint32_t>(n));
}

template <class T>
void TBitmap3Store<T>::RescaleFrom(uint32_t oldMax) {
  const T old = MaxFromUnsigned(oldMax);
  if (old == max_) return;
  for (uint32_t y = 0; y < height_; ++y) {
    T* row = Row(y);
    for (uint32_t i = 0; i < width_ * 3; ++i) {
      if constexpr (std::is_same_v<T, float>) {
        row[i] = row[i] * max_ * (1.0f / old);
      } else {
        row[i] = static_cast<T>(static_cast<int32_t>(row[i]) * static_cast<int32_t>(max_) / static_cast<int32_t>(old));
      }
    }
  }
}
