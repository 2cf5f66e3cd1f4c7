// Kernels that turn the height map and the work source into the displacement,
// specular and saved normal maps. 8-bit planes have maximum 255; every destination
// already has its source's size.
#pragma once

#include "imaging/bitmap1.h"
#include "imaging/bitmap3.h"

// 8-bit height from the float height, both stretched onto 0..255; a flat float
// height (range below 0.0005) gives a uniform 8-bit height at its middle value and
// stays unchanged.
void StretchFloatToBytes(TBitmap1Core<unsigned char>& bytes, TBitmap1Core<float>& floats);

// v := trunc(v x depth + offset) (offset 0: ScaleValuesRect; depth 0: fill).
void ApplyDisplacementDepth(TBitmap1Core<unsigned char>& plane, float depth, float offset);

// destination := source with about amount x 100 % of the pixels moved by a random
// offset in [-A/2, A - 1 - A/2], A = trunc(max x amount); the same noise for the same
// size and amount. An amount <= 0 or A = 0 copies the source.
void AddNoise(TBitmap1Core<unsigned char>& destination, const TBitmap1Core<unsigned char>& source, float amount);

// Levels in 16.16 fixed point: v := clamp(pivot + (((v - pivot) K + O) >> 16), 0, 255)
// with K = trunc(contrast x 65536), O = trunc(max x offset x 65536), an arithmetic
// shift, and pivot 0 meaning max >> 1.
void ApplyBrightnessContrast(TBitmap1Core<unsigned char>& plane, float offset, float contrast, int pivot);

// destination := the grey plane tinted by the source colour's chrominance times
// |metallicness| (the complementary hue when negative; plain grey when 0).
void ColorizeSpecular(TBitmap3U8& destination, float metallicness, const TBitmap1Core<unsigned char>& grey,
                      const TBitmap3U8& source);

// Copy of the source with red and/or green inverted (v := 255 - v).
void FlipNormalMapChannels(TBitmap3U8& destination, bool invertRed, bool invertGreen, const TBitmap3U8& source);
