// Generated textures for the material tests.
#pragma once

#include <cmath>
#include <cstdint>

#include "imaging/bitmap1.h"
#include "imaging/bitmap3.h"
#include "imaging/test_images.h"

// A texture that tiles with period (width, height): sums of whole-period waves in
// each channel, so its left and right (top and bottom) edges meet seamlessly.
inline void MakeTilingTexture(TBitmap3U8& image, uint32_t width, uint32_t height) {
  image.Create(width, height, 255);
  const double pi2 = 6.283185307179586;
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* row = image.Row(static_cast<int>(y));
    for (uint32_t x = 0; x < width; ++x) {
      const double u = pi2 * x / width;
      const double v = pi2 * y / height;
      const double base = 128 + 50 * std::sin(u) * std::cos(2 * v) + 30 * std::sin(5 * u + 3 * v) +
                          20 * std::cos(11 * u - 7 * v) + 12 * std::sin(23 * u + 17 * v);
      row[3 * x] = static_cast<uint8_t>(std::lround(std::fmin(255, std::fmax(0, base + 10 * std::sin(3 * u)))));
      row[3 * x + 1] = static_cast<uint8_t>(std::lround(std::fmin(255, std::fmax(0, base))));
      row[3 * x + 2] = static_cast<uint8_t>(std::lround(std::fmin(255, std::fmax(0, base - 10 * std::cos(2 * v)))));
    }
  }
}
