/*
 * Builds an 8-bit RGB normal map from a height field: either from float heights, with an optional
 * half-float copy, or from 8-bit heights through a table of ready-made colours. Each pixel's slope
 * is the difference of its left and right and its upper and lower neighbours, scaled by -2 ×
 * strength and turned into the unit normal of (dx, dy, 4). At the edges a neighbour is either the
 * edge pixel itself or the opposite edge, chosen per axis by template parameters so that the inner
 * loops carry no branches. TNormalLookup is filled for one strength by Prepare and then read by
 * CalcNormalMapFromBytes.
 */
#include "material/normal_map.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "imaging/clamped_cast.h"

// The size fields are set before the allocation, so a failure leaves the new width and height with
// null pixels. A zero size still allocates one byte, so a null pointer only ever means failure.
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
  // The buffer is kept only when it is owned and big enough. For example, 64 x 64 (24576 bytes)
  // after 100 x 100 (60000 bytes) reuses it, while the reverse allocates again. A borrowed buffer
  // is never written as if owned.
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
  // With capacity zero and no ownership, the next CreateReuse always allocates.
  owns_ = false;
  capacity_ = 0;
}

namespace {

// Branch-free so that the pixel loop vectorises; NaN is left to the exported form.
inline uint16_t HalfOfFinite(float v) {
  const uint32_t bits = std::bit_cast<uint32_t>(v);
  const uint32_t sign = (bits >> 16) & 0x8000u;
  // The exponent is rebiased from 127 to 15 and the low 13 mantissa bits are dropped, which
  // truncates rather than rounds. For example, 0.5f has exponent 126, which becomes 14, giving
  // 0x3800.
  const int32_t exponent = static_cast<int32_t>((bits >> 23) & 0xFFu) - 127 + 15;
  const uint32_t normal = sign | (static_cast<uint32_t>(exponent) << 10) | ((bits & 0x7FFFFFu) >> 13);
  // Overflow becomes a signed infinity. Anything below the smallest normal half, subnormals
  // included, becomes a signed zero.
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
  // Step 0 has no predecessor, so it is either clamped to itself or wrapped to the last index.
  if (i > 0) return i - 1;
  return Wrap ? n - 1 : 0;
}

template <bool Wrap>
inline int After(int i, int n) {
  if (i + 1 < n) return i + 1;
  return Wrap ? 0 : i;
}

// The channel values (n + 1) / 2 of the normal (dx, dy, 4).
struct TNormalColour {
  float r, g, b;
};
inline TNormalColour NormalColour(float dx, float dy) {
  // Multiplying (dx, dy, 4) by k = 1/sqrt(dx² + dy² + 16) gives unit length, and each component is
  // then mapped from -1..1 to 0..1. A flat spot (0, 0) gives k = 0.25 and channels 0.5, 0.5, 1.0.
  const float k = InverseSqrt(dx * dx + dy * dy + 16.0f);
  return {(dx * k + 1.0f) * 0.5f, (dy * k + 1.0f) * 0.5f, (4.0f * k + 1.0f) * 0.5f};
}

// Adding 0.5 before truncation rounds to the nearest byte, so 0.5 becomes 128 and 1.0 becomes 255.
inline uint8_t ChannelByte(float v) { return TruncateToByte(v * 255.0f + 0.5f); }

// Each row is copied with one neighbour sample on either side (the edge pixel itself, or
// the opposite edge when wrapping), so the pixel loop has no edge cases. Without a copy
// store only the 8-bit map is written.
template <bool WrapX, bool WrapY, bool WithCopy>
void NormalMapKernel(THalfFloatRGBStore* normalCopy, TBitmap3U8& normalMap, const TBitmap1Core<float>& height,
                     float strength) {
  const int width = static_cast<int>(height.GetWidth());
  const int rows = static_cast<int>(height.GetHeight());
  if (width == 0) return;
  // The difference spans two pixels. The sign makes a rise to the right or downward give a normal
  // leaning the other way.
  const float factor = -2.0f * strength;
  std::vector<float> padded(static_cast<size_t>(width) + 2);
  for (int y = 0; y < rows; ++y) {
    const float* above = height.RowPtr(Before<WrapY>(y, rows));
    const float* row = height.RowPtr(y);
    const float* below = height.RowPtr(After<WrapY>(y, rows));
    std::memcpy(padded.data() + 1, row, static_cast<size_t>(width) * sizeof(float));
    // Because line is offset by one, line[x] is the left neighbour and line[x + 2] the right one
    // for every x, including both ends.
    padded[0] = row[Before<WrapX>(0, width)];
    padded[static_cast<size_t>(width) + 1] = row[After<WrapX>(width - 1, width)];
    const float* line = padded.data();
    uint8_t* out = normalMap.Row(y);
    // The copy row is only dereferenced when WithCopy is true, so a null store is never touched.
    uint16_t* copy = WithCopy ? normalCopy->RowPtr(y) : nullptr;
    for (int x = 0; x < width; ++x) {
      const TNormalColour c = NormalColour(factor * (line[x + 2] - line[x]), factor * (below[x] - above[x]));
      if constexpr (WithCopy) {
        copy[3 * x] = HalfOfFinite(c.r);
        copy[3 * x + 1] = HalfOfFinite(c.g);
        copy[3 * x + 2] = HalfOfFinite(c.b);
      }
      out[3 * x] = ChannelByte(c.r);
      out[3 * x + 1] = ChannelByte(c.g);
      out[3 * x + 2] = ChannelByte(c.b);
    }
  }
}

template <bool WrapX, bool WrapY>
void NormalMap(THalfFloatRGBStore* normalCopy, TBitmap3U8& normalMap, const TBitmap1Core<float>& height,
               float strength) {
  // Branching once here keeps the per-pixel loop free of the null test.
  if (normalCopy != nullptr) NormalMapKernel<WrapX, WrapY, true>(normalCopy, normalMap, height, strength);
  else NormalMapKernel<WrapX, WrapY, false>(nullptr, normalMap, height, strength);
}

template <bool WrapX, bool WrapY>
void NormalMapFromBytesKernel(TBitmap3U8& normalMap, const TBitmap1Core<unsigned char>& height,
                              const TNormalLookup& lookup) {
  const int width = static_cast<int>(height.GetWidth());
  const int rows = static_cast<int>(height.GetHeight());
  if (width == 0) return;
  std::vector<int> padded(static_cast<size_t>(width) + 2);
  for (int y = 0; y < rows; ++y) {
    const unsigned char* above = height.RowPtr(Before<WrapY>(y, rows));
    const unsigned char* row = height.RowPtr(y);
    const unsigned char* below = height.RowPtr(After<WrapY>(y, rows));
    for (int x = 0; x < width; ++x) padded[static_cast<size_t>(x) + 1] = row[x];
    padded[0] = row[Before<WrapX>(0, width)];
    padded[static_cast<size_t>(width) + 1] = row[After<WrapX>(width - 1, width)];
    const int* line = padded.data();
    uint8_t* out = normalMap.Row(y);
    for (int x = 0; x < width; ++x) {
      const uint8_t* colour = lookup.Entry(line[x + 2] - line[x], below[x] - above[x]);
      out[3 * x] = colour[0];
      out[3 * x + 1] = colour[1];
      out[3 * x + 2] = colour[2];
    }
  }
}

}  // namespace

uint16_t FloatToHalfTruncated(float v) {
  // NaN keeps its sign and becomes a quiet NaN. HalfOfFinite alone would turn it into infinity.
  if (v != v) return static_cast<uint16_t>(((std::bit_cast<uint32_t>(v) >> 16) & 0x8000u) | 0x7E00u);
  return HalfOfFinite(v);
}

void CalcNormalMap(THalfFloatRGBStore* normalCopy, TBitmap3U8& normalMap, const TBitmap1Core<float>& height,
                   float strength) {
  NormalMap<false, false>(normalCopy, normalMap, height, strength);
}

void CalcNormalMapWrapX(THalfFloatRGBStore* normalCopy, TBitmap3U8& normalMap, const TBitmap1Core<float>& height,
                        float strength) {
  NormalMap<true, false>(normalCopy, normalMap, height, strength);
}

void CalcNormalMapWrapY(THalfFloatRGBStore* normalCopy, TBitmap3U8& normalMap, const TBitmap1Core<float>& height,
                        float strength) {
  NormalMap<false, true>(normalCopy, normalMap, height, strength);
}

void CalcNormalMapWrapXY(THalfFloatRGBStore* normalCopy, TBitmap3U8& normalMap,
                         const TBitmap1Core<float>& height, float strength) {
  NormalMap<true, true>(normalCopy, normalMap, height, strength);
}

bool TNormalLookup::Prepare(float strength) {
  // The strength is compared bit for bit, so 0 and -0 count as different while a repeated NaN
  // counts as the same.
  if (entries_ != nullptr && std::bit_cast<uint32_t>(strength) == std::bit_cast<uint32_t>(strength_)) return true;
  if (entries_ == nullptr) {
    entries_ = static_cast<uint8_t*>(std::malloc(size_t{4} * kSide * kSide));
    // On failure the old table pointer stays null and strength_ is not touched, so a later call
    // tries again.
    if (entries_ == nullptr) return false;
  }
  strength_ = strength;
  const float factor = -2.0f * strength;
  uint8_t* entry = entries_;
  // The table is filled row by row over dy and then dx, each from -255 to 255. That covers every
  // difference two 8-bit heights can have.
  for (int dy = -255; dy <= 255; ++dy) {
    for (int dx = -255; dx <= 255; ++dx, entry += 4) {
      const TNormalColour c = NormalColour(factor * static_cast<float>(dx), factor * static_cast<float>(dy));
      entry[0] = ChannelByte(c.r);
      entry[1] = ChannelByte(c.g);
      entry[2] = ChannelByte(c.b);
      // Each entry is padded to four bytes.
      entry[3] = 0;
    }
  }
  return true;
}

void TNormalLookup::Free() {
  std::free(entries_);
  entries_ = nullptr;
}

void CalcNormalMapFromBytes(TBitmap3U8& normalMap, const TBitmap1Core<unsigned char>& height,
                            const TNormalLookup& lookup, bool wrapX, bool wrapY) {
  // With neither axis wrapping, the edge differences fall back to a one-sided neighbour.
  if (wrapX && wrapY) NormalMapFromBytesKernel<true, true>(normalMap, height, lookup);
  else if (wrapX) NormalMapFromBytesKernel<true, false>(normalMap, height, lookup);
  else if (wrapY) NormalMapFromBytesKernel<false, true>(normalMap, height, lookup);
  else NormalMapFromBytesKernel<false, false>(normalMap, height, lookup);
}
