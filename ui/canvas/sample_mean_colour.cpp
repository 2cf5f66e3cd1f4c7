/*
 * Estimates an image's mean colour by averaging a clamped number of pseudo-random pixels. The
 * generator state is seeded from the width and height only, so images of one size are always
 * sampled at the same positions.
 */
#include "ui/canvas/sample_mean_colour.h"

#include <algorithm>
#include <cstdint>

#include "imaging/bitmap3.h"
#include "imaging/utilities.h"

void SampleMeanColour(const TBitmap3U8& image, int& r, int& g, int& b) {
  r = g = b = 0;
  const uint32_t w = image.GetWidth();
  const uint32_t h = image.GetHeight();
  if (w == 0 || h == 0 || !image.GetPixels()) return;
  // In 64 bits so that a huge image still takes the most samples instead of wrapping.
  const uint32_t n = static_cast<uint32_t>(std::clamp<uint64_t>(uint64_t{w} * h / 10000, 36, 100));
  uint32_t x = h * 17;
  uint32_t y = w * 7;
  uint32_t sums[3] = {0, 0, 0};
  // With at most 100 samples of at most 255, each sum stays below 25,500, well inside 32 bits.
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t column = NextRandomMWC(x, y) % w;
    const uint32_t row = NextRandomMWC(x, y) % h;
    const uint8_t* pixel = image.Pixel(static_cast<int>(column), static_cast<int>(row));
    for (int c = 0; c < 3; ++c) sums[c] += pixel[c];
  }
  // Integer division truncates, so samples of 10, 10 and 11 give 10.
  r = static_cast<int>(sums[0] / n);
  g = static_cast<int>(sums[1] / n);
  b = static_cast<int>(sums[2] / n);
}
