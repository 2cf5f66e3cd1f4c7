// Three-channel images: the abstract TBitmap3 and its pixel classes TBitmap3U8
// (unsigned 8-bit), TBitmap3S16 (signed 16-bit, for differences) and TBitmap3Float.
//
// The rules of image_types.h hold. Further:
// - Pixels are R, G, B in memory order, rows top-down, stride in bytes (at least
//   width * 3 * sizeof(T)).
// - max is full intensity; an operation given max 0 uses the class default (255,
//   32767, 1.0). Maxima come in as unsigned integers stored in the channel type.
// - The 8-bit colour interface (SetPixel, GetPixel, Fill, FillRect, IsUniform,
//   IsRectUniform, DrawRectOutline, DrawLine) takes 0..255 whatever the pixel type:
//   S16 stores max * v / 255 and reports v * 255 / max (integers, truncated); Float
//   stores v * (max / 255) and reports trunc(v * (255 / max)).
// - Operands of binary operations have this image's pixel type unless said otherwise.
// - "U8 only" operations do nothing (and return false) in TBitmap3S16 and TBitmap3Float.
// - The "whole" forms run the rectangle form over all of this image with points (0, 0).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "imaging/bitmap1.h"
#include "imaging/colour_matrix.h"
#include "imaging/image_types.h"

class TBitmap3 {
 public:
  virtual ~TBitmap3() = default;
  virtual TPixelType GetType() const = 0;
  // Pixel type that can hold the difference of two images of this type.
  virtual TPixelType GetDiffType() const = 0;
  virtual int GetMaxValue() const = 0;

  // ---- Pixel store ----------------------------------------------------------------
  virtual bool CreateFromData(const void* data, uint32_t width, uint32_t height, uint32_t max,
                              uint32_t stride) = 0;
  // stride 0 is tight; a smaller non-zero stride fails. After an allocation failure the
  // image has no pixels but keeps the new size.
  virtual bool Create(uint32_t width, uint32_t height, uint32_t max = 0, uint32_t stride = 0) = 0;
  // As Create, but an owned buffer whose capacity covers the new size stays in use.
  virtual bool CreateReuse(uint32_t width, uint32_t height, uint32_t max = 0, uint32_t stride = 0) = 0;
  // Same size, max and stride; null on failure.
  virtual TBitmap3* Clone(bool copyPixels) const = 0;
  // Borrows data: the caller keeps it alive and frees it.
  virtual void Attach(void* data, uint32_t width, uint32_t height, uint32_t stride, uint32_t max) = 0;
  // The caller takes over the buffer.
  virtual void ReleaseOwnership() = 0;
  virtual void Free() = 0;

  // ---- Image files: load results as in image_types.h (0 ok, -1 not an image,
  // -2 cannot decode, -3 out of memory, kLoadDamaged, kLoadTooLarge, kLoadCannotOpen, and
  // the decoder program's kLoadNoDescriptors, kLoadNoProcesses, kLoadDecoderNotStarted);
  // *format (may be null) gets the TImageFileFormat. Saves replace the file in one
  // step (WriteFileAtomically); a failed save leaves in errno why the file could not
  // be written, or 0 when the image could not be encoded. --------------------------
  virtual int LoadFromMemory(const void* data, size_t byteSize, uint32_t max, int* format) = 0;
  virtual int LoadFileW(const wchar_t* path, uint32_t max, int* format) = 0;
  virtual int LoadFile(const char* path, uint32_t max, int* format) = 0;
  virtual bool SaveW(const wchar_t* path, TImageFileFormat format, int flags) = 0;
  virtual bool SaveRectW(const TIntRect& rect, const wchar_t* path, TImageFileFormat format, int flags) = 0;
  virtual bool Save(const char* path, TImageFileFormat format, int flags) = 0;
  virtual bool SaveRect(const TIntRect& rect, const char* path, TImageFileFormat format, int flags) = 0;

  // ---- Pixel access (no bounds checks unless "Clamped") ----------------------------
  virtual uint32_t GetWidth() const = 0;
  virtual uint32_t GetHeight() const = 0;
  virtual uint32_t GetStride() const = 0;
  virtual int GetRowPadding() const = 0;
  virtual int GetRowPaddingFor(uint32_t width) const = 0;
  virtual void* PixelPtr(int x, int y) const = 0;
  virtual void* GetPixels() const = 0;
  // Stores three native channel values (converted to the channel type).
  virtual void SetPixelValue(int x, int y, float r, float g, float b) = 0;
  virtual void* PixelPtrClamped(int x, int y) const = 0;
  virtual void* RowPtr(int y) const = 0;
  virtual void* RowPtrClamped(int y) const = 0;
  virtual void SetPixel(int x, int y, int r, int g, int b) = 0;
  virtual void GetPixel(int x, int y, int& r, int& g, int& b) const = 0;

  // ---- Copies and geometry ---------------------------------------------------------
  virtual void CopyFrom(const TBitmap3& src) = 0;
  virtual void CopyFromAt(TIntPoint point, const TBitmap3& src) = 0;
  virtual void CopyBlock(const TIntRect& dstRect, const TBitmap3& src, TIntPoint srcPoint) = 0;
  virtual void CopyRect(TIntPoint dstPoint, const TBitmap3& src, const TIntRect& srcRect) = 0;
  virtual bool RotateQuarter(int angle, const TBitmap3& src) = 0;
  virtual bool Mirror(bool topBottom, const TBitmap3& src) = 0;
  // Flip (-1000 top to bottom, -2000 left to right) or rotation by code degrees through
  // FreeImage, into dst or, when null, this image. S16 succeeds only for code 0.
  virtual bool Transform(int code, TBitmap3* dst) = 0;
  virtual bool RotateNearest(float angle, const TBitmap3& src) = 0;   // U8 only
  virtual bool RotateBilinear(float angle, const TBitmap3& src) = 0;  // U8 only
  // Wrap-around copies: the wrapped image's edges are crossed (tiling); a block larger
  // than the wrapped image copies nothing.
  virtual void CopyRectWrapDst(TIntPoint dstPoint, const TBitmap3& src, const TIntRect& srcRect) = 0;
  virtual void CopyFromWrapDst(TIntPoint dstPoint, const TBitmap3& src) = 0;
  virtual void CopyBlockWrapSrc(const TIntRect& dstRect, const TBitmap3& src, TIntPoint srcPoint) = 0;
  virtual void CopyFromWrapSrc(const TBitmap3& src, TIntPoint srcPoint) = 0;
  // Cyclic shift in place; 0 <= x < width, 0 <= y < height.
  virtual bool Roll(TIntPoint offset) = 0;
  virtual void Expand2xNearest(const TBitmap3& src) = 0;
  virtual void Expand2xNearestRect(const TIntRect& dstRect, const TBitmap3& src, TIntPoint srcPoint) = 0;

  // ---- Blends (mask weights 0..1 pick b at 1) and arithmetic -----------------------
  virtual void BlendRect(const TIntRect& dstRect, const TBitmap3& a, TIntPoint pointA, const TBitmap3& b,
                         TIntPoint pointB, const TBitmap1Core<float>& mask, TIntPoint pointMask) = 0;
  virtual void Blend(const TBitmap3& a, const TBitmap3& b, const TBitmap1Core<float>& mask) = 0;
  virtual void BlendClampedRect(const TIntRect& dstRect, const TBitmap3& a, TIntPoint pointA,
                                const TBitmap3& b, TIntPoint pointB, const TBitmap1Core<float>& mask,
                                TIntPoint pointMask) = 0;
  virtual void BlendClamped(const TBitmap3& a, const TBitmap3& b, const TBitmap1Core<float>& mask) = 0;
  virtual void SelectRect(const TIntRect& dstRect, const TBitmap3& a, TIntPoint pointA, const TBitmap3& b,
                          TIntPoint pointB, const TBitmap1Core<float>& mask, TIntPoint pointMask,
                          float threshold) = 0;
  virtual void Select(const TBitmap3& a, const TBitmap3& b, const TBitmap1Core<float>& mask,
                      float threshold) = 0;
  virtual void AdjustSaturation(float s, float wr, float wg, float wb, const TBitmap3& src) = 0;
  virtual void ApplyColourMatrix(const TColourMatrix& matrix, const TBitmap3& src) = 0;
  virtual void SubtractRect(const TIntRect& rect, const TBitmap3& a, const TBitmap3& b) = 0;
  virtual void Subtract(const TBitmap3& a, const TBitmap3& b) = 0;
  virtual void AddRect(const TIntRect& rect, const TBitmap3& a, const TBitmap3& b) = 0;
  virtual void Add(const TBitmap3& a, const TBitmap3& b) = 0;
  virtual void AddSaturatedRect(const TIntRect& rect, const TBitmap3& a, const TBitmap3& b) = 0;
  virtual void AddSaturated(const TBitmap3& a, const TBitmap3& b) = 0;

  // ---- Pyramids --------------------------------------------------------------------
  virtual void Reduce3x3Rect(const TIntRect& dstRect, const TBitmap3& src, const TIntRect& srcRect,
                             int unused) = 0;
  virtual void Reduce3x3(const TBitmap3& src, int unused) = 0;
  virtual void Reduce5x5Rect(const TIntRect& dstRect, const TBitmap3& src, const TIntRect& srcRect,
                             bool kernelB, bool oddPhase) = 0;
  virtual void Reduce5x5(const TBitmap3& src, bool kernelB, bool oddPhase) = 0;
  virtual void Expand5x5Rect(const TIntRect& dstRect, const TBitmap3& src, bool kernelB) = 0;
  virtual void Expand5x5(const TBitmap3& src, bool kernelB) = 0;

  // ---- Resampling and warps ----------------------------------------------------------
  virtual bool Resize(uint32_t width, uint32_t height, const TBitmap3& src) = 0;  // U8 only
  virtual void WarpQuad(TIntPoint p0, TIntPoint p1, TIntPoint p2, TIntPoint p3, const TBitmap3& src) = 0;
  virtual void WarpQuadRect(const TIntRect& dstRect, TIntPoint p0, TIntPoint p1, TIntPoint p2,
                            TIntPoint p3, const TBitmap3& src) = 0;  // U8 only
  virtual void WarpQuadBilinear(TIntPoint p0, TIntPoint p1, TIntPoint p2, TIntPoint p3,
                                const TBitmap3& src) = 0;
  virtual void WarpQuadBilinearRect(const TIntRect& dstRect, TIntPoint p0, TIntPoint p1, TIntPoint p2,
                                    TIntPoint p3, const TBitmap3& src) = 0;  // U8 only
  virtual bool Blur5x5() = 0;                         // U8 only
  virtual bool Reduce2xFast(const TBitmap3& src) = 0;     // U8 only
  virtual bool Reduce2xFastOdd(const TBitmap3& src) = 0;  // U8 only
  virtual bool Expand2xFast(const TBitmap3& src) = 0;     // U8 only

  // ---- Colours, fills and drawing (8-bit colours) --------------------------------
  virtual void Fill(int r, int g, int b) = 0;
  virtual void FillRect(const TIntRect& rect, int r, int g, int b) = 0;
  virtual void AdjustBrightness(int percent) = 0;  // U8 only
  virtual bool IsUniform(int r, int g, int b) const = 0;
  virtual bool IsRectUniform(const TIntRect& rect, int r, int g, int b) const = 0;
  virtual void DrawRectOutline(const TIntRect& rect, int r, int g, int b) = 0;
  virtual void DrawLine(TIntPoint p0, TIntPoint p1, int r, int g, int b) = 0;

  // ---- Maxima ----------------------------------------------------------------------
  // v := v * max / oldMax for values written on a 0..oldMax scale; max stays.
  virtual void RescaleFrom(uint32_t oldMax) = 0;
  virtual void ReservedOp() = 0;
  // v := v * newMax / max, then max := newMax.
  virtual void SetMaxValue(uint32_t newMax) = 0;
};

// New empty image of the type (0, 1 or 3); null for any other type.
TBitmap3* NewBitmap3(TPixelType type);

// The pixel store and every operation, written once over the channel type.
template <class T>
class TBitmap3Store : public TBitmap3 {
 public:
  using Channel = T;
  static constexpr TPixelType kType = std::is_same_v<T, uint8_t> ? kPixelU8
                                      : std::is_same_v<T, int16_t> ? kPixelS16
                                                                   : kPixelFloat;
  static constexpr T DefaultMax() {
    return std::is_same_v<T, uint8_t> ? T(255) : std::is_same_v<T, int16_t> ? T(32767) : T(1);
  }

  TBitmap3Store() = default;
  ~TBitmap3Store() override;
  TBitmap3Store(const TBitmap3Store&) = delete;
  TBitmap3Store& operator=(const TBitmap3Store&) = delete;

  TPixelType GetType() const override { return kType; }
  TPixelType GetDiffType() const override { return kType == kPixelFloat ? kPixelFloat : kPixelS16; }
  int GetMaxValue() const override { return static_cast<int>(max_); }
  T GetMax() const { return max_; }
  bool OwnsPixels() const { return owns_; }
  size_t GetCapacity() const { return capacity_; }
  bool GrowScratch(size_t bytes);
  T* Row(int y) const {
    return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(pixels_) + static_cast<ptrdiff_t>(y) * stride_);
  }
  T* Pixel(int x, int y) const { return Row(y) + 3 * static_cast<ptrdiff_t>(x); }

  bool CreateFromData(const void* data, uint32_t width, uint32_t height, uint32_t max,
                      uint32_t stride) override;
  bool Create(uint32_t width, uint32_t height, uint32_t max = 0, uint32_t stride = 0) override;
  bool CreateReuse(uint32_t width, uint32_t height, uint32_t max = 0, uint32_t stride = 0) override;
  TBitmap3* Clone(bool copyPixels) const override;
  void Attach(void* data, uint32_t width, uint32_t height, uint32_t stride, uint32_t max) override;
  void ReleaseOwnership() override;
  void Free() override;

  int LoadFromMemory(const void* data, size_t byteSize, uint32_t max, int* format) override;
  int LoadFileW(const wchar_t* path, uint32_t max, int* format) override;
  int LoadFile(const char* path, uint32_t max, int* format) override;
  bool SaveW(const wchar_t* path, TImageFileFormat format, int flags) override;
  bool SaveRectW(const TIntRect& rect, const wchar_t* path, TImageFileFormat format, int flags) override;
  bool Save(const char* path, TImageFileFormat format, int flags) override;
  bool SaveRect(const TIntRect& rect, const char* path, TImageFileFormat format, int flags) override;

  uint32_t GetWidth() const override { return width_; }
  uint32_t GetHeight() const override { return height_; }
  uint32_t GetStride() const override { return stride_; }
  int GetRowPadding() const override { return GetRowPaddingFor(width_); }
  int GetRowPaddingFor(uint32_t width) const override {
    return static_cast<int>(stride_) - static_cast<int>(width * 3 * sizeof(T));
  }
  void* PixelPtr(int x, int y) const override { return Pixel(x, y); }
  void* GetPixels() const override { return pixels_; }
  void SetPixelValue(int x, int y, float r, float g, float b) override;
  void* PixelPtrClamped(int x, int y) const override;
  void* RowPtr(int y) const override { return Row(y); }
  void* RowPtrClamped(int y) const override;
  void SetPixel(int x, int y, int r, int g, int b) override;
  void GetPixel(int x, int y, int& r, int& g, int& b) const override;

  void CopyFrom(const TBitmap3& src) override;
  void CopyFromAt(TIntPoint point, const TBitmap3& src) override;
  void CopyBlock(const TIntRect& dstRect, const TBitmap3& src, TIntPoint srcPoint) override;
  void CopyRect(TIntPoint dstPoint, const TBitmap3& src, const TIntRect& srcRect) override;
  bool RotateQuarter(int angle, const TBitmap3& src) override;
  bool Mirror(bool topBottom, const TBitmap3& src) override;
  bool Transform(int code, TBitmap3* dst) override;
  bool RotateNearest(float angle, const TBitmap3& src) override;
  bool RotateBilinear(float angle, const TBitmap3& src) override;
  void CopyRectWrapDst(TIntPoint dstPoint, const TBitmap3& src, const TIntRect& srcRect) override;
  void CopyFromWrapDst(TIntPoint dstPoint, const TBitmap3& src) override;
  void CopyBlockWrapSrc(const TIntRect& dstRect, const TBitmap3& src, TIntPoint srcPoint) override;
  void CopyFromWrapSrc(const TBitmap3& src, TIntPoint srcPoint) override;
  bool Roll(TIntPoint offset) override;
  void Expand2xNearest(const TBitmap3& src) override;
  void Expand2xNearestRect(const TIntRect& dstRect, const TBitmap3& src, TIntPoint srcPoint) override;

  void BlendRect(const TIntRect& dstRect, const TBitmap3& a, TIntPoint pointA, const TBitmap3& b,
                 TIntPoint pointB, const TBitmap1Core<float>& mask, TIntPoint pointMask) override;
  void Blend(const TBitmap3& a, const TBitmap3& b, const TBitmap1Core<float>& mask) override;
  void BlendClampedRect(const TIntRect& dstRect, const TBitmap3& a, TIntPoint pointA, const TBitmap3& b,
                        TIntPoint pointB, const TBitmap1Core<float>& mask, TIntPoint pointMask) override;
  void BlendClamped(const TBitmap3& a, const TBitmap3& b, const TBitmap1Core<float>& mask) override;
  void SelectRect(const TIntRect& dstRect, const TBitmap3& a, TIntPoint pointA, const TBitmap3& b,
                  TIntPoint pointB, const TBitmap1Core<float>& mask, TIntPoint pointMask,
                  float threshold) override;
  void Select(const TBitmap3& a, const TBitmap3& b, const TBitmap1Core<float>& mask, float threshold) override;
  void AdjustSaturation(float s, float wr, float wg, float wb, const TBitmap3& src) override;
  void ApplyColourMatrix(const TColourMatrix& matrix, const TBitmap3& src) override;
  void SubtractRect(const TIntRect& rect, const TBitmap3& a, const TBitmap3& b) override;
  void Subtract(const TBitmap3& a, const TBitmap3& b) override;
  void AddRect(const TIntRect& rect, const TBitmap3& a, const TBitmap3& b) override;
  void Add(const TBitmap3& a, const TBitmap3& b) override;
  void AddSaturatedRect(const TIntRect& rect, const TBitmap3& a, const TBitmap3& b) override;
  void AddSaturated(const TBitmap3& a, const TBitmap3& b) override;

  void Reduce3x3Rect(const TIntRect& dstRect, const TBitmap3& src, const TIntRect& srcRect, int unused) override;
  void Reduce3x3(const TBitmap3& src, int unused) override;
  void Reduce5x5Rect(const TIntRect& dstRect, const TBitmap3& src, const TIntRect& srcRect, bool kernelB,
                     bool oddPhase) override;
  void Reduce5x5(const TBitmap3& src, bool kernelB, bool oddPhase) override;
  void Expand5x5Rect(const TIntRect& dstRect, const TBitmap3& src, bool kernelB) override;
  void Expand5x5(const TBitmap3& src, bool kernelB) override;

  bool Resize(uint32_t width, uint32_t height, const TBitmap3& src) override;
  void WarpQuad(TIntPoint p0, TIntPoint p1, TIntPoint p2, TIntPoint p3, const TBitmap3& src) override;
  void WarpQuadRect(const TIntRect& dstRect, TIntPoint p0, TIntPoint p1, TIntPoint p2, TIntPoint p3,
                    const TBitmap3& src) override;
  void WarpQuadBilinear(TIntPoint p0, TIntPoint p1, TIntPoint p2, TIntPoint p3, const TBitmap3& src) override;
  void WarpQuadBilinearRect(const TIntRect& dstRect, TIntPoint p0, TIntPoint p1, TIntPoint p2, TIntPoint p3,
                            const TBitmap3& src) override;
  bool Blur5x5() override;
  bool Reduce2xFast(const TBitmap3& src) override;
  bool Reduce2xFastOdd(const TBitmap3& src) override;
  bool Expand2xFast(const TBitmap3& src) override;

  void Fill(int r, int g, int b) override;
  void FillRect(const TIntRect& rect, int r, int g, int b) override;
  void AdjustBrightness(int percent) override;
  bool IsUniform(int r, int g, int b) const override;
  bool IsRectUniform(const TIntRect& rect, int r, int g, int b) const override;
  void DrawRectOutline(const TIntRect& rect, int r, int g, int b) override;
  void DrawLine(TIntPoint p0, TIntPoint p1, int r, int g, int b) override;

  void RescaleFrom(uint32_t oldMax) override;
  void ReservedOp() override {}
  void SetMaxValue(uint32_t newMax) override;

 protected:
  // A maximum given as unsigned, in the channel type; 0 (also after truncation to
  // the channel type) stands for the default.
  static T MaxFromUnsigned(uint32_t max);
  // Stores max and, for float, the two 8-bit scale factors.
  void StoreMax(uint32_t max);

  T* pixels_ = nullptr;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  uint32_t stride_ = 0;
  T max_ = DefaultMax();
  bool owns_ = false;
  size_t capacity_ = 0;
  void* scratch_ = nullptr;
  uint32_t scratchSize_ = 0;
  float scaleTo8Bit_ = 0;    // float images: max / 255
  float scaleFrom8Bit_ = 0;  // float images: 255 / max
};

extern template class TBitmap3Store<uint8_t>;
extern template class TBitmap3Store<int16_t>;
extern template class TBitmap3Store<float>;

class TBitmap3S16;

class TBitmap3U8 final : public TBitmap3Store<uint8_t> {
 public:
  // this := a + b clamped to 0..255, with b signed.
  virtual void AddSignedRect(const TIntRect& rect, const TBitmap3U8& a, const TBitmap3S16& b);
  // this := src where mask is 255, black elsewhere.
  void CopyAndMask(const TBitmap3U8& src, const TBitmap1Core<unsigned char>& mask);
  void SetFromGrey(const TBitmap1Core<unsigned char>& grey);
  void MergeYCbCrRect(const TIntRect& rect, const TBitmap1Core<unsigned char>& y,
                      const TBitmap1Core<unsigned char>& cb, const TBitmap1Core<unsigned char>& cr,
                      TIntPoint planePoint);
  void MergeYCbCr(const TBitmap1Core<unsigned char>& y, const TBitmap1Core<unsigned char>& cb,
                  const TBitmap1Core<unsigned char>& cr);
  void CopyPixels(const TBitmap3U8& src);
  bool EqualizeLightAndColour(const TBitmap3U8& src, bool light, bool colour, bool wrapX, bool wrapY);
};

class TBitmap3S16 final : public TBitmap3Store<int16_t> {
 public:
  // this := a - b for two 8-bit images.
  virtual void SubtractUnsignedRect(const TIntRect& rect, const TBitmap3U8& a, const TBitmap3U8& b);
};

class TBitmap3Float final : public TBitmap3Store<float> {};

// Fills the given planes (any may be null) inside rect from src read at srcPoint.
void SplitYCbCrRect(TBitmap1Core<unsigned char>* y, TBitmap1Core<unsigned char>* cb,
                    TBitmap1Core<unsigned char>* cr, const TIntRect& rect, const TBitmap3U8& src,
                    TIntPoint srcPoint);
void SplitYCbCr(TBitmap1Core<unsigned char>* y, TBitmap1Core<unsigned char>* cb,
                TBitmap1Core<unsigned char>* cr, const TBitmap3U8& src);

// The projective map taking pixel (x, y) of a width x height rectangle to the quad
// p0..p3 (corners (0,0), (w,0), (0,h), (w,h) in that order); nine floats, row by row.
void QuadToRectMatrix(float out[9], TIntPoint p0, TIntPoint p1, TIntPoint p2, TIntPoint p3, uint32_t width,
                      uint32_t height);
