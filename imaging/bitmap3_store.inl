// Pixel store of the three-channel images: creation, ownership, maxima, pixel access.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "imaging/bitmap3.h"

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
  const size_t tight = static_cast<size_t>(width) * 3 * sizeof(T);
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
bool TBitmap3Store<T>::CreateReuse(uint32_t width, uint32_t height, uint32_t max, uint32_t stride) {
  const size_t tight = static_cast<size_t>(width) * 3 * sizeof(T);
  const uint32_t realStride = stride == 0 ? static_cast<uint32_t>(tight) : stride;
  // Only a buffer this image owns is reused (a released or attached one belongs to
  // the caller; ReleaseOwnership and Attach reset the capacity).
  if (pixels_ != nullptr && owns_ && realStride >= tight &&
      capacity_ >= static_cast<size_t>(realStride) * height) {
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
  if (owns_) std::free(pixels_);
  capacity_ = 0;
  pixels_ = static_cast<T*>(data);
  owns_ = false;
}

template <class T>
void TBitmap3Store<T>::ReleaseOwnership() {
  owns_ = false;
  capacity_ = 0;  // the caller frees the buffer now: CreateReuse must never take it back
}

template <class T>
void TBitmap3Store<T>::Free() {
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
bool TBitmap3Store<T>::GrowScratch(size_t bytes) {
  if (scratch_ != nullptr && scratchSize_ >= bytes) return true;
  void* grown = std::realloc(scratch_, std::max<size_t>(bytes, 1));
  if (grown == nullptr) return false;
  scratch_ = grown;
  scratchSize_ = static_cast<uint32_t>(bytes);
  return true;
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
