// TBitmap1Core<T>: single-channel images (masks of unsigned char with 255 = usable or
// selected and 0 = not; work planes of short, int and float).
//
// The rules of image_types.h hold. Ownership, the reuse rule of CreateReuse and the
// scratch buffer behave as for TBitmap3 (bitmap3.h) with a pixel of sizeof(T) bytes
// and a tight stride of width * sizeof(T). max has no default: callers set it.
// The class is instantiated for unsigned char, short, int and float; members that
// serve only some instances say so.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/image_types.h"

class TBitmap3U8;

template <class T>
class TBitmap1Core {
 public:
  TBitmap1Core();
  virtual ~TBitmap1Core();  // frees the scratch buffer and owned pixels
  TBitmap1Core(const TBitmap1Core&) = delete;
  TBitmap1Core& operator=(const TBitmap1Core&) = delete;

  // ---- Virtual operations -------------------------------------------------------
  // New image of the same type, size and max with a tight stride; null when the
  // buffer cannot be had.
  virtual TBitmap1Core* Clone(bool copyPixels) const;
  // Rotation by any angle (degrees) about the centre with mirrored borders,
  // 16.16 fixed point with 4-bit bilinear fractions.
  virtual bool RotateBilinear(float angle, const TBitmap1Core& src);
  virtual void Expand2xNearest(const TBitmap1Core& src);
  virtual void Expand2xNearestRect(const TIntRect& dstRect, const TBitmap1Core& src,
                                   TIntPoint srcPoint);
  // Float only (other instances return false); write into the present buffer.
  virtual bool ResizeBilinear(uint32_t width, uint32_t height, const TBitmap1Core& src);
  virtual bool ResizeBilinearAligned(uint32_t width, uint32_t height, const TBitmap1Core& src);
  virtual bool ResizeNearest(uint32_t width, uint32_t height, const TBitmap1Core& src);

  // ---- Pixel store ----------------------------------------------------------------
  bool Create(uint32_t width, uint32_t height, T max, uint32_t stride = 0);
  bool CreateReuse(uint32_t width, uint32_t height, T max, uint32_t stride = 0);
  // Borrows data (owns cleared); max is not touched.
  void Attach(void* data, uint32_t width, uint32_t height, uint32_t stride);
  void ReleaseOwnership();
  void Free();
  bool GrowScratch(size_t bytes);

  TPixelType GetType() const { return type_; }
  uint32_t GetWidth() const { return width_; }
  uint32_t GetHeight() const { return height_; }
  uint32_t GetStride() const { return stride_; }
  T GetMaxValue() const { return max_; }
  void SetMax(T max) { max_ = max; }
  bool OwnsPixels() const { return owns_; }
  size_t GetCapacity() const { return capacity_; }
  T* GetPixels() const { return pixels_; }
  T* RowPtr(int y) const {
    return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(pixels_) + static_cast<ptrdiff_t>(y) * stride_);
  }
  T* PixelPtr(int x, int y) const { return RowPtr(y) + x; }
  T& At(int x, int y) const { return *PixelPtr(x, y); }

  // ---- Fills and copies -------------------------------------------------------------
  void Fill(T value);
  // Nothing for an empty rectangle or one wider or taller than the image.
  void FillRect(const TIntRect& rect, T value);
  // Short: v := clamp(v + value, 0, max) inside the rectangle (FillRect's guards).
  void AddClampedRect(const TIntRect& rect, short value);
  // Copies src's width x height values to this image's top-left corner.
  void CopyPixels(const TBitmap1Core& src);
  void CopyFromAt(TIntPoint point, const TBitmap1Core& src);

  // ---- Geometry (shared kernels with TBitmap3) ---------------------------------
  bool RotateQuarter(int angle, const TBitmap1Core& src);
  bool Mirror(bool topBottom, const TBitmap1Core& src);
  // Cyclic shift: pixel (i, j) moves to ((i + x) mod W, (j + y) mod H);
  // 0 <= x < W and 0 <= y < H.
  bool Roll(TIntPoint offset);

  // ---- Mask regions ---------------------------------------------------------------
  void FloodFill(TIntPoint point, T value);
  bool IsUniform(T value) const;
  bool IsRectUniform(const TIntRect& rect, T value) const;
  bool IsRectUniformWrapped(const TIntRect& rect, T value) const;
  // This image already has half src's size (rounded down).
  void Downsample2x2(const TBitmap1Core& src);
  bool FindLargestUniformRect(T value, uint32_t& width, uint32_t& height) const;

  // ---- Levels, histogram, colour-space and pyramid kernels ------------------------
  // Integer instances keep results inside their type's range. ScaleRect and
  // ArgMaxRect ignore empty rectangles and rectangles larger than the image.
  void ScaleRect(const TIntRect& rect, float factor);
  // The first largest value in the rectangle, at least 0 (then at its top-left corner).
  T ArgMaxRect(int& x, int& y, const TIntRect& rect) const;
  // this (already of the source's size) := source * this max / source max.
  void ConvertFrom(const TBitmap1Core<unsigned char>& src);
  // The binomial blur, reductions and expansions (binomial_kernels.h) serve unsigned
  // char and float; short and int return false. False when the scratch cannot grow.
  bool Blur5x5();
  bool Reduce2xFast(const TBitmap1Core& src);
  bool Reduce2xFastOdd(const TBitmap1Core& src);
  bool Reduce2xFastWrapX(const TBitmap1Core& src);
  bool Reduce2xFastWrapY(const TBitmap1Core& src);
  bool Reduce2xFastWrapXY(const TBitmap1Core& src);
  bool Expand2xFast(const TBitmap1Core& src);
  bool Expand2xFastWrapX(const TBitmap1Core& src);
  bool Expand2xFastWrapY(const TBitmap1Core& src);
  bool Expand2xFastWrapXY(const TBitmap1Core& src);
  // Integer levels (0..255) in float arithmetic, truncated; other instances than
  // unsigned char take the float form below.
  void RemapLevels(const TIntRect& rect, int outLo, int outHi, int inLo, int inHi);
  // this := percent % of this plus (100 - percent) % of src; unsigned char (integer
  // arithmetic) and float.
  void BlendPercent(int percent, const TIntRect& rect, const TBitmap1Core& src, TIntPoint srcPoint);
  // Unsigned char only (the other instances return false) from here on.
  // Histogram clip-and-stretch of src's levels into dst (src's size), percent % of a
  // large-radius high-pass first; false when the blur runs out of memory.
  static bool StretchLevels(TBitmap1Core& dst, const TBitmap1Core& src, int percent,
                            int clipPerMille, int lo, int hi, bool wrapX, bool wrapY);
  // In-place blur through an 8-bit Gaussian pyramid; false (image unchanged) when
  // memory runs out.
  bool PyramidBlur(int levels, bool wrapX, bool wrapY);

  // ---- Float and 8-bit plane operations of the material maps -------------------
  // this := a - b inside the rectangle (all three read at the same position).
  void SubtractRect(const TIntRect& rect, const TBitmap1Core& a, const TBitmap1Core& b);
  void MinMaxRect(T& min, T& max, const TIntRect& rect) const;
  // this := src blurred by a (2 radius + 1)-wide box, horizontally then vertically.
  bool BoxBlur(const TBitmap1Core& src, int radius, bool wrapX, bool wrapY);
  void ScaleValuesRect(const TIntRect& rect, float factor);
  // Float levels: v := (outHi - outLo) / (inHi - inLo) x (v - inLo) + outLo, clamped
  // to 0..max; nothing when inLo and inHi, or both level pairs, are nearly equal.
  void RemapLevels(const TIntRect& rect, float outLo, float outHi, float inLo, float inHi);
  bool BlurFractional(const TBitmap1Core& src, float radius, int passes, bool wrapX, bool wrapY,
                      TBitmap1Core& temporary);

 protected:
  // The binomial reduction (phase 0 even, 1 odd) and expansion of src into this image.
  bool BinomialReduceFrom(const TBitmap1Core& src, int phase, bool wrapX, bool wrapY);
  bool BinomialExpandFrom(const TBitmap1Core& src, bool wrapX, bool wrapY);

  TPixelType type_;
  T* pixels_ = nullptr;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  uint32_t stride_ = 0;
  T max_ = 0;
  bool owns_ = false;
  size_t capacity_ = 0;
  void* scratch_ = nullptr;
  uint32_t scratchSize_ = 0;
};

using TBitmap1U8 = TBitmap1Core<unsigned char>;
using TBitmap1S16 = TBitmap1Core<short>;
using TBitmap1S32 = TBitmap1Core<int>;
using TBitmap1Float = TBitmap1Core<float>;

// Mirrors (-1000 top to bottom, -2000 left to right) or turns (multiples of 90;
// -360..-1 get 360 added) an 8-bit mask, into dst or, when dst is null or src, in place.
bool TransformMask(int code, TBitmap1Core<unsigned char>& src, TBitmap1Core<unsigned char>* dst);

extern template class TBitmap1Core<unsigned char>;
extern template class TBitmap1Core<short>;
extern template class TBitmap1Core<int>;
extern template class TBitmap1Core<float>;
