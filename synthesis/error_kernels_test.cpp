/*
 * Checks both byte kernels against a sum written with GetPixel on random rectangles, their
 * dropping of the third's remainder and their saturation. It also checks the float kernel's
 * scaling by 0.33333334.
 */
#include "synthesis/error_kernels.h"

#include <gtest/gtest.h>

#include "synthesis/search_test_images.h"

namespace {

// The plain sum, written out independently of the kernels.
uint64_t ReferenceSum(const TBitmap3& a, int ax, int ay, const TBitmap3& b, int bx, int by, int w, int h) {
  uint64_t sum = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int ar, ag, ab, br, bg, bb;
      a.GetPixel(ax + x, ay + y, ar, ag, ab);
      b.GetPixel(bx + x, by + y, br, bg, bb);
      sum += uint64_t((ar - br) * (ar - br) + (ag - bg) * (ag - bg) + (ab - bb) * (ab - bb));
    }
  return sum;
}

TEST(ErrorKernels, PlainAndSse2GiveTheSameSumsOnRandomRectangles) {
  const auto seed = NoiseImage(97, 61, 1);
  const auto target = NoiseImage(53, 47, 2);
  std::mt19937 random(3);
  // Widths 1 to 40 cover every row tail after the 16-byte steps.
  for (int w = 1; w <= 40; ++w) {
    const int h = 1 + int(random() % 40);
    // Taking each position modulo the image size minus the rectangle size keeps the rectangle
    // inside the image. With w = 40, sx stays below 57, so sx + w < 97.
    const int sx = int(random() % uint32_t(97 - w)), sy = int(random() % uint32_t(61 - h));
    const int tx = int(random() % uint32_t(53 - w)), ty = int(random() % uint32_t(47 - h));
    // Dividing without saturation suffices here: at most 40 x 40 pixels of 3 * 255^2 sum to
    // 312,120,000.
    const uint32_t expected = uint32_t(ReferenceSum(*seed, sx, sy, *target, tx, ty, w, h) / 3);
    EXPECT_EQ(PatchSquaredError(*seed, sx, sy, *target, tx, ty, w, h), expected) << "width " << w;
    EXPECT_EQ(PatchSquaredErrorSse2(*seed, sx, sy, *target, tx, ty, w, h), expected) << "width " << w;
  }
}

TEST(ErrorKernels, DropTheRemainderOfTheThird) {
  const auto a = UniformImage(1, 1, 10);
  const auto b = UniformImage(1, 1, 10);
  b->SetPixel(0, 0, 12, 10, 11);  // 4 + 0 + 1 = 5, a third is 1
  EXPECT_EQ(PatchSquaredError(*a, 0, 0, *b, 0, 0, 1, 1), 1u);
  EXPECT_EQ(PatchSquaredErrorSse2(*a, 0, 0, *b, 0, 0, 1, 1), 1u);
  EXPECT_EQ(PatchSquaredError(*a, 0, 0, *a, 0, 0, 1, 1), 0u);
}

TEST(ErrorKernels, SaturateInsteadOfWrapping) {
  // Black against white: 3 * 255^2 / 3 = 65025 per pixel.
  const auto black = UniformImage(300, 300, 0);
  const auto white = UniformImage(300, 300, 255);
  struct Case {
    int w, h;
    uint32_t expected;
  };
  const Case cases[] = {
      {300, 220, 300u * 220u * 65025u},  // 4,291,650,000: just below the limit, unchanged
      {300, 221, 0xFFFFFFFFu},           // 4,311,157,500 would wrap to 16,190,204
      {300, 300, 0xFFFFFFFFu},
  };
  for (const Case& c : cases) {
    // Each row is 900 bytes: 56 vector steps and a 4-byte tail. This way the SSE2 path's per-row
    // flushes are checked against the limit too.
    EXPECT_EQ(PatchSquaredError(*black, 0, 0, *white, 0, 0, c.w, c.h), c.expected) << c.h;
    EXPECT_EQ(PatchSquaredErrorSse2(*black, 0, 0, *white, 0, 0, c.w, c.h), c.expected) << c.h;
  }
}

TEST(ErrorKernels, FloatRegionsSumTheSquaresTimesAThird) {
  // Every pixel of both 2 x 1 images is set below, so no default fill is relied on.
  TBitmap3Float a, b;
  a.Create(2, 1);
  b.Create(2, 1);
  a.SetPixelValue(0, 0, 0.5f, 0.25f, 0.0f);
  a.SetPixelValue(1, 0, 1.0f, 1.0f, 1.0f);
  b.SetPixelValue(0, 0, 0.0f, 0.0f, 0.0f);
  b.SetPixelValue(1, 0, 1.0f, 0.5f, 1.0f);
  // (0.25 + 0.0625 + 0.25) * 0.33333334
  EXPECT_FLOAT_EQ(RegionSquaredError(a, 0, 0, b, 0, 0, 2, 1), 0.5625f * 0.33333334f);
  // This covers only the second pixel: the differences 0, 0.5 and 0 give 0.25.
  EXPECT_FLOAT_EQ(RegionSquaredError(a, 1, 0, b, 1, 0, 1, 1), 0.25f * 0.33333334f);
}

}  // namespace
