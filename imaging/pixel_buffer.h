// Ownership rules shared by the pixel stores of TBitmap3 and TBitmap1Core: buffers
// come from malloc, an owned buffer is freed by its image, a borrowed one (Attach,
// ReleaseOwnership) never is, and only an owned buffer is ever reused.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace pixel_buffer {

// The stride for `stride` (0: tight), or 0 when it is below the tight row size or a
// tight row does not fit 32 bits.
inline uint32_t ResolveStride(uint32_t width, size_t pixelBytes, uint32_t stride) {
  const size_t tight = width * pixelBytes;
  if (tight > UINT32_MAX) return 0;
  if (stride == 0) return static_cast<uint32_t>(tight);
  return stride < tight ? 0 : stride;
}

// Frees an owned buffer and allocates `bytes`; owns is set even when that fails.
template <class T>
bool Allocate(T*& pixels, bool& owns, size_t& capacity, size_t bytes) {
  if (owns) std::free(pixels);
  capacity = 0;
  owns = true;
  pixels = static_cast<T*>(std::malloc(std::max<size_t>(bytes, 1)));
  if (pixels == nullptr) return false;
  capacity = bytes;
  return true;
}

inline bool CanReuse(const void* pixels, bool owns, size_t capacity, size_t bytes) {
  return pixels != nullptr && owns && capacity >= bytes;
}

// Borrows data; an owned buffer is freed first.
template <class T>
void Borrow(T*& pixels, bool& owns, size_t& capacity, void* data) {
  if (owns) std::free(pixels);
  capacity = 0;
  pixels = static_cast<T*>(data);
  owns = false;
}

// Frees the scratch buffer and an owned pixel buffer; a borrowed one is forgotten.
template <class T>
void Release(T*& pixels, bool owns, size_t& capacity, void*& scratch, uint32_t& scratchSize) {
  std::free(scratch);
  scratch = nullptr;
  scratchSize = 0;
  if (owns) {
    std::free(pixels);
    capacity = 0;
  }
  pixels = nullptr;
}

// Grows (never shrinks) the scratch buffer; a failure leaves it as it was.
inline bool GrowScratch(void*& scratch, uint32_t& scratchSize, size_t bytes) {
  if (scratch != nullptr && scratchSize >= bytes) return true;
  void* grown = std::realloc(scratch, std::max<size_t>(bytes, 1));
  if (grown == nullptr) return false;
  scratch = grown;
  scratchSize = static_cast<uint32_t>(bytes);
  return true;
}

}  // namespace pixel_buffer
