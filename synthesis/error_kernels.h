// Match error kernels: the sum of dR^2 + dG^2 + dB^2 over a w x h rectangle of `seed`
// at (sx, sy) against `target` at (tx, ty), divided by 3. Both images have the same
// pixel type and hold the rectangles.
#pragma once

#include <cstdint>

#include "imaging/bitmap3.h"

// 8-bit images: the sum in 64 bits, divided by 3 (remainder dropped), saturating at
// 0xFFFFFFFF.
uint32_t PatchSquaredError(const TBitmap3& seed, int sx, int sy, const TBitmap3& target, int tx, int ty,
                           int w, int h);
// The same sums 16 bytes at a time with SSE2.
uint32_t PatchSquaredErrorSse2(const TBitmap3& seed, int sx, int sy, const TBitmap3& target, int tx, int ty,
                               int w, int h);
// Float images: the float sum times 0.33333334.
float RegionSquaredError(const TBitmap3& seed, int sx, int sy, const TBitmap3& target, int tx, int ty, int w,
                         int h);
