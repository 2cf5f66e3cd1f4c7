/*
 * Computes the squared-difference match error between equal rectangles of two images: with a plain
 * byte loop, sixteen bytes at a time with SSE2 when the build targets it, and over float pixels.
 * The byte kernels read each row as 3 w contiguous bytes from the rectangle's left pixel, sum in
 * 64 bits and share the rounded-down, saturated third.
 */
#include "synthesis/error_kernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

const uint8_t* BytesAt(const TBitmap3& image, int x, int y) {
  return static_cast<const uint8_t*>(image.PixelPtr(x, y));
}

uint64_t RowSquaredSum(const uint8_t* a, const uint8_t* b, int bytes) {
  uint64_t sum = 0;
  for (int i = 0; i < bytes; ++i) {
    const int d = int(a[i]) - int(b[i]);
    // d * d is at most 65025, so it fits before widening.
    sum += uint32_t(d * d);
  }
  return sum;
}

uint32_t SaturatedThird(uint64_t sum) {
  const uint64_t third = sum / 3;
  // A narrowing cast would wrap, making a very large error look small.
  return third > 0xFFFFFFFFull ? 0xFFFFFFFFu : uint32_t(third);
}

}  // namespace

uint32_t PatchSquaredError(const TBitmap3& seed, int sx, int sy, const TBitmap3& target, int tx, int ty,
                           int w, int h) {
  uint64_t sum = 0;
  for (int j = 0; j < h; ++j) sum += RowSquaredSum(BytesAt(seed, sx, sy + j), BytesAt(target, tx, ty + j), 3 * w);
  return SaturatedThird(sum);
}

#if defined(__SSE2__)

uint32_t PatchSquaredErrorSse2(const TBitmap3& seed, int sx, int sy, const TBitmap3& target, int tx, int ty,
                               int w, int h) {
  // One 16-byte step adds at most 4 * 255^2 to a 32-bit lane; flushing every 4096
  // steps keeps the lanes far from overflow on any row length.
  constexpr int kStepsPerFlush = 4096;
  const int bytes = 3 * w;
  // This is the largest multiple of 16 not past the row. For w = 7, 21 bytes give 16 vector bytes
  // and a 5-byte tail for RowSquaredSum.
  const int vectorBytes = bytes & ~15;
  const __m128i zero = _mm_setzero_si128();
  uint64_t sum = 0;
  for (int j = 0; j < h; ++j) {
    const uint8_t* a = BytesAt(seed, sx, sy + j);
    const uint8_t* b = BytesAt(target, tx, ty + j);
    int i = 0;
    while (i < vectorBytes) {
      const int end = vectorBytes - i > 16 * kStepsPerFlush ? i + 16 * kStepsPerFlush : vectorBytes;
      __m128i lanes = zero;
      for (; i < end; i += 16) {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        // One of the two saturating differences is always zero, so their OR is |a - b| per byte
        // without signed arithmetic.
        const __m128i diff = _mm_or_si128(_mm_subs_epu8(va, vb), _mm_subs_epu8(vb, va));
        const __m128i lo = _mm_unpacklo_epi8(diff, zero);
        const __m128i hi = _mm_unpackhi_epi8(diff, zero);
        // madd squares each 16-bit difference and adds neighbouring pairs, so each 32-bit lane
        // gains four squares per step.
        lanes = _mm_add_epi32(lanes, _mm_add_epi32(_mm_madd_epi16(lo, lo), _mm_madd_epi16(hi, hi)));
      }
      // _mm_store_si128 needs a 16-byte aligned target.
      alignas(16) uint32_t parts[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(parts), lanes);
      sum += uint64_t(parts[0]) + parts[1] + parts[2] + parts[3];
    }
    sum += RowSquaredSum(a + vectorBytes, b + vectorBytes, bytes - vectorBytes);
  }
  return SaturatedThird(sum);
}

#else

uint32_t PatchSquaredErrorSse2(const TBitmap3& seed, int sx, int sy, const TBitmap3& target, int tx, int ty,
                               int w, int h) {
  return PatchSquaredError(seed, sx, sy, target, tx, ty, w, h);
}

#endif

float RegionSquaredError(const TBitmap3& seed, int sx, int sy, const TBitmap3& target, int tx, int ty, int w,
                         int h) {
  float sum = 0;
  for (int j = 0; j < h; ++j) {
    const float* a = static_cast<const float*>(seed.PixelPtr(sx, sy + j));
    const float* b = static_cast<const float*>(target.PixelPtr(tx, ty + j));
    for (int i = 0; i < 3 * w; i += 3) {
      const float dr = a[i] - b[i];
      const float dg = a[i + 1] - b[i + 1];
      const float db = a[i + 2] - b[i + 2];
      sum += dr * dr + dg * dg + db * db;
    }
  }
  return sum * 0.33333334f;
}
