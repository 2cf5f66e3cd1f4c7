#include "material/normal_map.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "imaging/clamped_cast.h"

bool THalfFloatRGBStore::Create(uint32_t width, uint32_t height) {
  Free();
  const size_t bytes = static_cast<size_t>(width) * 6 * height;
  width_ = width;
  height_ = height;
  stride_ = width * 6;
  owns_ = true;
  pixels_ = static_cast<uint16_t*>(std::malloc(bytes == 0 ? 1 : bytes));
  if (pixels_ == nullptr) return false;
  capacity_ = bytes;
  return true;
}

bool THalfFloatRGBStore::CreateReuse(uint32_t width, uint32_t height) {
  const size_t bytes = static_cast<size_t>(width) * 6 * height;
  if (pixels_ != nullptr && owns_ && capacity_ >= bytes) {
    width_ = width;
    height_ = height;
    stride_ = width * 6;
    return true;
  }
  return Create(width, height);
}

void THalfFloatRGBStore::Free() {
  if (owns_) std::free(pixels_);
  pixels_ = nullptr;
  owns_ = false;
  capacity_ = 0;
}

namespace {

// Branch-free so that the pixel loop vectorises; NaN is left to the exported form.
inline uint16_t HalfOfFinite(float v) {
  const uint32_t bits = std::bit_cast<uint32_t>(v);
  const uint32_t sign = (bits >> 16) & 0x8000u;
  const int32_t exponent = static_cast<int32_t>((bits >> 23) & 0xFFu) - 127 + 15;
  const uint32_t normal = sign | (static_cast<uint32_t>(exponent) << 10) | ((bits & 0x7FFFFFu) >> 13);
  const uint32_t half = exponent >= 31 ? (sign | 0x7C00u) : exponent <= 0 ? sign : normal;
  return static_cast<uint16_t>(half);
}

// 1 / sqrt(q): the bit-level estimate refined by two Newton steps.
inline float InverseSqrt(float q) {
  float k = std::bit_cast<float>(1597463007 - (std::bit_cast<int32_t>(q) >> 1));
  k = k * (1.5f - 0.5f * q * k * k);
  k = k * (1.5f - 0.5f * q * k * k);
  return k;
}

template <bool Wrap>
inline int Before(int i, int n) {
  if (i > 0) return i - 1;
  return Wrap ? n - 1 : 0;
}

template <bool Wrap>
inline int After(int i, int n) {
  if (i + 1 < n) return i + 1;
  return Wrap ? 0 : i;
}

// Each row is copied with one neighbour sample on either side (the edge pixel
// itself, or the opposite edge when wrapping), so the pixel loop has no edge cases.
template <bool WrapX, bool WrapY>
void NormalMapKernel(THalfFloatRGBStore& normalCopy, TBitmap3U8& normalMap, const TBitmap1Core<float>& height,
                     float strength) {
  const int width = static_cast<int>(height.GetWidth());
  const int rows = static_cast<int>(height.GetHeight());
  if (width == 0) return;
  const float factor = -2.0f * strength;
  std::vector<float> padded(static_cast<size_t>(width) + 2);
  for (int y = 0; y < rows; ++y) {
    const float* above = height.RowPtr(Before<WrapY>(y, rows));
    const float* row = height.RowPtr(y);
    const float* below = height.RowPtr(After<WrapY>(y, rows));
    std::memcpy(padded.data() + 1, row, static_cast<size_t>(width) * sizeof(float));
    padded[0] = row[Before<WrapX>(0, width)];
    padded[static_cast<size_t>(width) + 1] = row[After<WrapX>(width - 1, width)];
    const float* line = padded.data();
    uint8_t* out = normalMap.Row(y);
    uint16_t* copy = normalCopy.RowPtr(y);
    for (int x = 0; x < width; ++x) {
      const float dx = factor * (line[x + 2] - line[x]);
      const float dy = factor * (below[x] - above[x]);
      const float k = InverseSqrt(dx * dx + dy * dy + 16.0f);
      const float r = (dx * k + 1.0f) * 0.5f;
      const float g = (dy * k + 1.0f) * 0.5f;
      const float b = (4.0f * k + 1.0f) * 0.5f;
      copy[3 * x] = HalfOfFinite(r);
      copy[3 * x + 1] = HalfOfFinite(g);
      copy[3 * x + 2] = HalfOfFinite(b);
      out[3 * x] = TruncateToByte(r * 255.0f + 0.5f);
      out[3 * x + 1] = TruncateToByte(g * 255.0f + 0.5f);
      out[3 * x + 2] = TruncateToByte(b * 255.0f + 0.5f);
    }
  }
}

}  // namespace

uint16_t FloatToHalfTruncated(float v) {
  if (v != v) return static_cast<uint16_t>(((std::bit_cast<uint32_t>(v) >> 16) & 0x8000u) | 0x7E00u);
  return HalfOfFinite(v);
}

void CalcNormalMap(THalfFloatRGBStore& normalCopy, TBitmap3U8& normalMap, const TBitmap1Core<float>& height,
                   float strength) {
  NormalMapKernel<false, false>(normalCopy, normalMap, height, strength);
}

void CalcNormalMapWrapX(THalfFloatRGBStore& normalCopy, TBitmap3U8& normalMap, const TBitmap1Core<float>& height,
                        float strength) {
  NormalMapKernel<true, false>(normalCopy, normalMap, height, strength);
}

void CalcNormalMapWrapY(THalfFloatRGBStore& normalCopy, TBitmap3U8& normalMap, const TBitmap1Core<float>& height,
                        float strength) {
  NormalMapKernel<false, true>(normalCopy, normalMap, height, strength);
}

void CalcNormalMapWrapXY(THalfFloatRGBStore& normalCopy, TBitmap3U8& normalMap,
                         const TBitmap1Core<float>& height, float strength) {
  NormalMapKernel<true, true>(normalCopy, normalMap, height, strength);
}
