/*
 * Per-pixel kernels for map images: stretching floats to bytes, depth and offset, repeatable
 * noise, levels through a lookup table, tinting a grey specular plane and inverting normal-map
 * channels. Each function works on its own, walks rows through RowPtr or Row, and shares no state
 * with the others.
 */
#include "material/map_kernels.h"

#include <algorithm>
#include <cmath>

#include "imaging/clamped_cast.h"
#include "imaging/colour_matrix.h"
#include "imaging/utilities.h"

void StretchFloatToBytes(TBitmap1Core<unsigned char>& bytes, TBitmap1Core<float>& floats) {
  const uint32_t width = floats.GetWidth();
  const uint32_t height = floats.GetHeight();
  float lo = 0.0f;
  float hi = 0.0f;
  floats.MinMaxRect(lo, hi, WholeRect(width, height));
  // The negated test also sends a NaN range to the flat branch.
  if (!(hi - lo >= 0.0005f)) {
    bytes.Fill(TruncateToByte((lo + hi) * 0.5f));
    return;
  }
  // For lo 10 and hi 60, scale is 5.1, so 35 becomes 127.5 and then byte 127.
  const float scale = 255.0f / (hi - lo);
  for (uint32_t y = 0; y < height; ++y) {
    float* f = floats.RowPtr(static_cast<int>(y));
    unsigned char* b = bytes.RowPtr(static_cast<int>(y));
    for (uint32_t x = 0; x < width; ++x) {
      const float v = std::clamp((f[x] - lo) * scale, 0.0f, 255.0f);
      // The float plane is overwritten with its stretched value, so both planes leave on 0..255.
      f[x] = v;
      b[x] = TruncateToByte(v);
    }
  }
}

void ApplyDisplacementDepth(TBitmap1Core<unsigned char>& plane, float depth, float offset) {
  const uint32_t width = plane.GetWidth();
  const uint32_t height = plane.GetHeight();
  // Either epsilon case avoids the general loop: offset 0 only scales, and depth 0 makes every
  // pixel the offset.
  if (std::fabs(offset) <= kFloatEpsilon) {
    plane.ScaleValuesRect(WholeRect(width, height), depth);
    return;
  }
  if (std::fabs(depth) <= kFloatEpsilon) {
    plane.Fill(TruncateToByte(offset));
    return;
  }
  for (uint32_t y = 0; y < height; ++y) {
    unsigned char* p = plane.RowPtr(static_cast<int>(y));
    for (uint32_t x = 0; x < width; ++x) p[x] = TruncateToByte(static_cast<float>(p[x]) * depth + offset);
  }
}

void AddNoise(TBitmap1Core<unsigned char>& destination, const TBitmap1Core<unsigned char>& source, float amount) {
  const uint32_t width = source.GetWidth();
  const uint32_t height = source.GetHeight();
  // For max 255 and amount 0.1, the amplitude is 25.
  const int64_t amplitude = amount > 0.0f ? TruncateToInt<int64_t>(static_cast<float>(source.GetMaxValue()) * amount) : 0;
  if (amplitude <= 0) {
    destination.CopyPixels(source);
    return;
  }
  // The threshold is amount as a fraction of 2^32, so about amount x 100 % of the draws fall below
  // it; amounts near 1 use the full range.
  const uint32_t threshold =
      amount >= 0.9999f ? 0xFFFFFFFFu : TruncateToInt<uint32_t>(static_cast<double>(amount) * 4294967296.0);
  // The seeds depend only on size and amount, which makes the noise repeat for equal inputs.
  uint32_t x = height * width + threshold;
  uint32_t y = threshold / 7 + height + width;
  const int64_t half = amplitude / 2;
  for (uint32_t row = 0; row < height; ++row) {
    const unsigned char* s = source.RowPtr(static_cast<int>(row));
    unsigned char* d = destination.RowPtr(static_cast<int>(row));
    for (uint32_t column = 0; column < width; ++column) {
      const uint32_t r = NextRandomMWC(x, y);
      if (r < threshold) {
        // With A 25 and half 12, r % A spans 0..24, so the offset spans -12..12.
        const int64_t v = static_cast<int64_t>(r % static_cast<uint64_t>(amplitude)) - half + s[column];
        d[column] = ClampToByte(v);
      } else {
        d[column] = s[column];
      }
    }
  }
}

void ApplyBrightnessContrast(TBitmap1Core<unsigned char>& plane, float offset, float contrast, int pivot) {
  const int64_t maxValue = plane.GetMaxValue();
  const int64_t centre = pivot != 0 ? pivot : maxValue >> 1;
  // Contrast 1.0 gives K = 65536, the fixed-point unit.
  const int64_t k = TruncateToInt<int32_t>(static_cast<double>(contrast) * 65536.0);
  const int64_t o = TruncateToInt<int32_t>(static_cast<double>(static_cast<float>(maxValue) * offset) * 65536.0);
  unsigned char table[256];
  // Offset 0.1 at max 255 gives O = 25.5 x 65536, so the shift adds 25 and drops the half.
  for (int64_t v = 0; v < 256; ++v)
    table[v] = ClampToByte(centre + (((v - centre) * k + o) >> 16));
  for (uint32_t y = 0; y < plane.GetHeight(); ++y) {
    unsigned char* p = plane.RowPtr(static_cast<int>(y));
    for (uint32_t x = 0; x < plane.GetWidth(); ++x) p[x] = table[p[x]];
  }
}

void ColorizeSpecular(TBitmap3U8& destination, float metallicness, const TBitmap1Core<unsigned char>& grey,
                      const TBitmap3U8& source) {
  if (std::fabs(metallicness) <= kFloatEpsilon) {
    destination.SetFromGrey(grey);
    return;
  }
  const float a = std::fabs(metallicness);
  const bool complementary = metallicness < 0.0f;
  TColourMatrix hue = TColourMatrix::Identity();
  // Negative metallicness rotates the hue 180 degrees with luma weights 0.299, 0.587 and 0.114.
  if (complementary) HueRotationMatrix(hue, 180.0f, 0.299f, 0.587f, 0.114f);
  for (uint32_t y = 0; y < grey.GetHeight(); ++y) {
    const unsigned char* g = grey.RowPtr(static_cast<int>(y));
    const uint8_t* s = source.Row(static_cast<int>(y));
    uint8_t* d = destination.Row(static_cast<int>(y));
    for (uint32_t x = 0; x < grey.GetWidth(); ++x) {
      float rgb[3] = {static_cast<float>(s[3 * x]), static_cast<float>(s[3 * x + 1]), static_cast<float>(s[3 * x + 2])};
      if (complementary) {
        float turned[3];
        for (int c = 0; c < 3; ++c)
          turned[c] = rgb[0] * hue.M[0][c] + rgb[1] * hue.M[1][c] + rgb[2] * hue.M[2][c] + hue.M[3][c];
        std::copy(turned, turned + 3, rgb);
      }
      // These are YCbCr chrominance terms scaled by |metallicness|. The grey plane then stands in
      // for luma in the inverse transform below.
      const float cr = (0.5f * rgb[0] - 0.41869f * rgb[1] - 0.08131f * rgb[2]) * a;
      const float cb = (0.5f * rgb[2] - (0.16874f * rgb[0] + 0.33126f * rgb[1])) * a;
      const float l = g[x];
      d[3 * x] = TruncateToByte(l + 1.402f * cr);
      d[3 * x + 1] = TruncateToByte(l - 0.34414f * cb - 0.71414f * cr);
      d[3 * x + 2] = TruncateToByte(l + 1.772f * cb);
    }
  }
}

void FlipNormalMapChannels(TBitmap3U8& destination, bool invertRed, bool invertGreen, const TBitmap3U8& source) {
  if (!invertRed && !invertGreen) {
    destination.CopyFrom(source);
    return;
  }
  // XOR with 255 inverts a channel and XOR with 0 keeps it. Blue is always copied.
  const uint8_t red = invertRed ? 255 : 0;
  const uint8_t green = invertGreen ? 255 : 0;
  for (uint32_t y = 0; y < source.GetHeight(); ++y) {
    const uint8_t* s = source.Row(static_cast<int>(y));
    uint8_t* d = destination.Row(static_cast<int>(y));
    for (uint32_t x = 0; x < source.GetWidth(); ++x) {
      // 255 - v equals v XOR 255 for bytes.
      d[3 * x] = s[3 * x] ^ red;
      d[3 * x + 1] = s[3 * x + 1] ^ green;
      d[3 * x + 2] = s[3 * x + 2];
    }
  }
}
