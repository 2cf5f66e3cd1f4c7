// The normal map of the material engine and its half-float copy.
//
// For every pixel of the float height h (0..255) the slopes are
// dx = -2 s (h(x+1, y) - h(x-1, y)) and dy = -2 s (h(x, y+1) - h(x, y-1)); the vector
// (dx, dy, 4) is normalised and mapped to (n + 1) / 2 per channel. An unwrapped axis
// uses the pixel itself past the edge, a wrapped one the opposite edge. The 8-bit
// map gets trunc(clamp(v x 255 + 0.5, 0, 255)), the copy the same values as IEEE half
// floats with the mantissa truncated. Both must already have the height's size; a null
// copy store writes the 8-bit map alone.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/bitmap1.h"
#include "imaging/bitmap3.h"

// Pixel store of three IEEE half floats per pixel, stride width x 6 bytes.
class THalfFloatRGBStore {
 public:
  THalfFloatRGBStore() = default;
  ~THalfFloatRGBStore() { Free(); }
  THalfFloatRGBStore(const THalfFloatRGBStore&) = delete;
  THalfFloatRGBStore& operator=(const THalfFloatRGBStore&) = delete;

  // Keeps the present buffer when its capacity covers the new size.
  bool CreateReuse(uint32_t width, uint32_t height);
  // A fresh buffer of exactly this size.
  bool Create(uint32_t width, uint32_t height);
  void Free();

  uint16_t* GetPixels() const { return pixels_; }
  uint16_t* RowPtr(int y) const {
    return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(pixels_) + static_cast<ptrdiff_t>(y) * stride_);
  }
  uint32_t GetWidth() const { return width_; }
  uint32_t GetHeight() const { return height_; }
  uint32_t GetStride() const { return stride_; }
  bool OwnsPixels() const { return owns_; }
  size_t GetCapacity() const { return capacity_; }

 private:
  uint16_t* pixels_ = nullptr;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  uint32_t stride_ = 0;
  bool owns_ = false;
  size_t capacity_ = 0;
};

// IEEE half float of v with the mantissa truncated: values below the half range
// become (signed) 0, values above it infinity; NaN stays NaN.
uint16_t FloatToHalfTruncated(float v);

void CalcNormalMap(THalfFloatRGBStore* normalCopy, TBitmap3U8& normalMap, const TBitmap1Core<float>& height,
                   float strength);
void CalcNormalMapWrapX(THalfFloatRGBStore* normalCopy, TBitmap3U8& normalMap, const TBitmap1Core<float>& height,
                        float strength);
void CalcNormalMapWrapY(THalfFloatRGBStore* normalCopy, TBitmap3U8& normalMap, const TBitmap1Core<float>& height,
                        float strength);
void CalcNormalMapWrapXY(THalfFloatRGBStore* normalCopy, TBitmap3U8& normalMap,
                         const TBitmap1Core<float>& height, float strength);

// The 8-bit normal colours of every pair of 8-bit height differences (h(x+1) - h(x-1) and
// h(x, y+1) - h(x, y-1), each -255..255) at one strength: the values the float kernels give
// where the height holds whole numbers, looked up instead of computed per pixel.
class TNormalLookup {
 public:
  TNormalLookup() = default;
  ~TNormalLookup() { Free(); }
  TNormalLookup(const TNormalLookup&) = delete;
  TNormalLookup& operator=(const TNormalLookup&) = delete;

  // Fills the table for `strength` unless it holds that strength already; false when it
  // cannot be allocated.
  bool Prepare(float strength);
  void Free();
  // R, G, B of one pair of differences.
  const uint8_t* Entry(int dx, int dy) const { return entries_ + 4 * ((dy + 255) * kSide + dx + 255); }

 private:
  static constexpr int kSide = 511;
  uint8_t* entries_ = nullptr;  // kSide x kSide entries of R, G, B and a spare byte
  float strength_ = 0.0f;
};

// The 8-bit normal map of an 8-bit height through a table prepared for the strength, with
// the float kernels' edge rules; no copy.
void CalcNormalMapFromBytes(TBitmap3U8& normalMap, const TBitmap1Core<unsigned char>& height,
                            const TNormalLookup& lookup, bool wrapX, bool wrapY);
