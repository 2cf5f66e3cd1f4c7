/*
 * Checks the YCbCr conversion on colours with hand-worked values, and the rectangle forms' offsets
 * and skipped planes. It also checks what the equalisation does: it copies without flags, flattens
 * a brightness ramp while grey stays grey, and weakens a red cast while luma is kept. TPlanes
 * allocates three equal planes and MeanLuma averages a column strip, both shared by the tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

#include "imaging/bitmap1.h"
#include "imaging/bitmap3.h"

namespace {

using TPlane = TBitmap1Core<unsigned char>;

struct TPlanes {
  TPlane y, cb, cr;
  TPlanes(uint32_t width, uint32_t height) {
    EXPECT_TRUE(y.Create(width, height, 255));
    EXPECT_TRUE(cb.Create(width, height, 255));
    EXPECT_TRUE(cr.Create(width, height, 255));
  }
};

// Mean luminance of the columns [x0, x1).
double MeanLuma(const TBitmap3U8& image, int x0, int x1) {
  double sum = 0;
  for (int y = 0; y < static_cast<int>(image.GetHeight()); ++y)
    for (int x = x0; x < x1; ++x) {
      const uint8_t* p = image.Pixel(x, y);
      // Uses float weights rather than the fixed-point split, averaged over every row of the
      // strip; x1 must exceed x0.
      sum += 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
    }
  return sum / ((x1 - x0) * image.GetHeight());
}

}  // namespace

TEST(YCbCr, KnownColoursSplitAndMergeBack) {
  struct Case {
    int r, g, b;
    int y, cb, cr;
    int mergedR, mergedG, mergedB;
  };
  // For pure blue, Y = (7471 · 255 + 32768) >> 16 = 29 and Cr = 107, and merging with the capped
  // Cb gives 254 blue instead of 255.
  const Case cases[] = {
      {0, 0, 255, 29, 255, 107, 0, 0, 254},  // Cb reaches 256 and is capped
      {128, 128, 128, 128, 128, 128, 128, 128, 128},
      {255, 255, 255, 255, 128, 128, 255, 255, 255},
      {0, 0, 0, 0, 128, 128, 0, 0, 0},
  };
  for (const Case& c : cases) {
    TBitmap3U8 rgb, merged;
    ASSERT_TRUE(rgb.Create(1, 1));
    ASSERT_TRUE(merged.Create(1, 1));
    rgb.SetPixel(0, 0, c.r, c.g, c.b);
    TPlanes planes(1, 1);
    SplitYCbCr(&planes.y, &planes.cb, &planes.cr, rgb);
    EXPECT_EQ(planes.y.At(0, 0), c.y);
    EXPECT_EQ(planes.cb.At(0, 0), c.cb);
    EXPECT_EQ(planes.cr.At(0, 0), c.cr);
    merged.MergeYCbCr(planes.y, planes.cb, planes.cr);
    EXPECT_TRUE(merged.IsUniform(c.mergedR, c.mergedG, c.mergedB)) << c.r << "," << c.g << "," << c.b;
  }
}

TEST(YCbCr, RectangleFormsUseTheirPointsAndSkipMissingPlanes) {
  TBitmap3U8 rgb;
  ASSERT_TRUE(rgb.Create(4, 3));
  rgb.Fill(0, 0, 0);
  rgb.SetPixel(3, 2, 0, 0, 255);
  TPlane cr;
  ASSERT_TRUE(cr.Create(2, 2, 255));
  cr.Fill(1);
  SplitYCbCrRect(nullptr, nullptr, &cr, TIntRect{1, 1, 2, 2}, rgb, TIntPoint{3, 2});
  // Rect {1, 1, 2, 2} is the single plane pixel (1, 1), filled from the blue source pixel at (3,
  // 2).
  EXPECT_EQ(cr.At(1, 1), 107);
  // Pixels outside the rect keep the fill.
  EXPECT_EQ(cr.At(0, 0), 1);
  SplitYCbCr(nullptr, nullptr, &cr, rgb);  // the whole Cr plane from (0, 0)
  // Source pixel (1, 1) is black, so its Cr is 128.
  EXPECT_EQ(cr.At(1, 1), 128);
  // With all planes null the call returns without touching anything.
  SplitYCbCr(nullptr, nullptr, nullptr, rgb);

  TPlanes planes(2, 1);
  planes.y.At(1, 0) = 29;
  planes.cb.At(1, 0) = 255;
  planes.cr.At(1, 0) = 107;
  rgb.Fill(5, 5, 5);
  rgb.MergeYCbCrRect(TIntRect{2, 1, 3, 2}, planes.y, planes.cb, planes.cr, TIntPoint{1, 0});
  // Image pixel (2, 1) is rebuilt from plane pixel (1, 0), which holds the blue triple.
  EXPECT_TRUE(rgb.IsRectUniform(TIntRect{2, 1, 3, 2}, 0, 0, 254));
  EXPECT_TRUE(rgb.IsRectUniform(TIntRect{0, 0, 4, 1}, 5, 5, 5));
}

TEST(EqualizeLightAndColour, WithoutFlagsCopies) {
  TBitmap3U8 src, out;
  ASSERT_TRUE(src.Create(5, 4));
  ASSERT_TRUE(out.Create(5, 4));
  src.Fill(10, 20, 30);
  src.SetPixel(4, 3, 200, 100, 0);
  EXPECT_TRUE(out.EqualizeLightAndColour(src, false, false, true, true));
  EXPECT_TRUE(out.IsRectUniform(TIntRect{0, 0, 4, 3}, 10, 20, 30));
  int r, g, b;
  out.GetPixel(4, 3, r, g, b);
  EXPECT_EQ(r, 200);
  // Equalising an image into itself with no flags skips the copy and still succeeds.
  EXPECT_TRUE(src.EqualizeLightAndColour(src, false, false, false, false));
}

TEST(EqualizeLightAndColour, LightFlattensALargeScaleGradientAndKeepsColour) {
  // Grey with a strong left-to-right brightness ramp and a fine checker texture.
  TBitmap3U8 src, out;
  ASSERT_TRUE(src.Create(64, 48));
  ASSERT_TRUE(out.Create(64, 48));
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      const int v = 40 + 2 * x + (((x + y) & 1) ? 20 : -20);
      src.SetPixel(x, y, v, v, v);
    }
  // The checker averages to 0 over each strip, so the left mean is 55 and the right is 151: before
  // is 96, and after must end under 32.
  const double before = std::fabs(MeanLuma(src, 0, 16) - MeanLuma(src, 48, 64));
  ASSERT_TRUE(out.EqualizeLightAndColour(src, true, false, false, false));
  const double after = std::fabs(MeanLuma(out, 0, 16) - MeanLuma(out, 48, 64));
  EXPECT_LT(after, before / 3) << before << " -> " << after;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      const uint8_t* p = out.Pixel(x, y);
      // Grey gives Cb = Cr = 128, and the merge then returns Y in all three channels, so only luma
      // changes.
      ASSERT_LE(std::abs(p[0] - p[1]), 1) << "grey stays grey";
      ASSERT_LE(std::abs(p[2] - p[1]), 1);
    }
}

TEST(EqualizeLightAndColour, ColourFlattensAColourCastAndLeavesLuma) {
  // Red grows from left to right over noise: the Cr plane carries a large-scale ramp,
  // which the 50 % chroma high-pass weakens; the luma plane comes back unchanged.
  TBitmap3U8 src, out;
  ASSERT_TRUE(src.Create(48, 40));
  ASSERT_TRUE(out.Create(48, 40));
  std::mt19937 random(8);
  // Red runs from 100 to 162 across the width with noise of 0 to 15, while green and blue stay
  // 120.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 48; ++x) src.SetPixel(x, y, 100 + x + static_cast<int>(random() % 16), 120, 120);
  ASSERT_TRUE(out.EqualizeLightAndColour(src, false, true, false, false));
  TPlanes before(48, 40), after(48, 40);
  SplitYCbCr(&before.y, &before.cb, &before.cr, src);
  SplitYCbCr(&after.y, &after.cb, &after.cr, out);
  double rampBefore = 0, rampAfter = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 48; ++x) {
      // The round trip through the merge and a fresh split may move luma by one level.
      ASSERT_LE(std::abs(after.y.At(x, y) - before.y.At(x, y)), 1) << x << "," << y;
      // The left quarter counts negative, the right quarter positive and the middle not at all, so
      // the sum measures the left-to-right Cr ramp.
      const double side = x < 12 ? -1 : (x >= 36 ? 1 : 0);
      rampBefore += side * before.cr.At(x, y);
      rampAfter += side * after.cr.At(x, y);
    }
  EXPECT_LT(std::fabs(rampAfter), std::fabs(rampBefore) * 0.75) << rampBefore << " -> " << rampAfter;
}
