/*
 * Checks SampleMeanColour on four kinds of image. A uniform fill must come back exactly at every
 * sample count, a half-black, half-white image must land near the middle and repeat, row padding
 * must never be read, and an empty image must give black.
 */
#include "ui/canvas/sample_mean_colour.h"

#include <gtest/gtest.h>

#include "imaging/bitmap3.h"

namespace {

struct MeanCase {
  uint32_t width, height;  // 1 x 1 and 600 x 600 take 36 samples, 700 x 1000 70, 3000 x 1000 100
};

TEST(SampleMeanColour, UniformImageGivesItsColourForEverySampleCount) {
  // 1 x 5000 has 5000 pixels; 5000 / 10000 is 0, so it is clamped up to 36 samples.
  for (const MeanCase c : {MeanCase{1, 1}, MeanCase{600, 600}, MeanCase{700, 1000}, MeanCase{3000, 1000},
                           MeanCase{1, 5000}}) {
    TBitmap3U8 image;
    ASSERT_TRUE(image.Create(c.width, c.height));
    image.Fill(10, 100, 251);
    int r = -1, g = -1, b = -1;
    SampleMeanColour(image, r, g, b);
    EXPECT_EQ(r, 10) << c.width << " x " << c.height;
    EXPECT_EQ(g, 100) << c.width << " x " << c.height;
    EXPECT_EQ(b, 251) << c.width << " x " << c.height;
  }
}

TEST(SampleMeanColour, HalfBlackHalfWhiteLandsNearTheMiddle) {
  TBitmap3U8 image;
  ASSERT_TRUE(image.Create(1000, 1000));
  image.Fill(0, 0, 0);
  image.FillRect(TIntRect{500, 0, 1000, 1000}, 255, 255, 255);
  int r = 0, g = 0, b = 0;
  SampleMeanColour(image, r, g, b);
  // Each sample reads 0 or 255, so the mean depends on how many samples fall at column 500 or
  // beyond; the bounds allow for that spread.
  EXPECT_GT(r, 60);
  EXPECT_LT(r, 195);
  EXPECT_EQ(g, r);
  EXPECT_EQ(b, r);
  // The positions depend on the size only: the same image gives the same estimate.
  int r2 = 0, g2 = 0, b2 = 0;
  SampleMeanColour(image, r2, g2, b2);
  EXPECT_EQ(r2, r);
}

TEST(SampleMeanColour, ReadsOnlyPixelsNotRowPadding) {
  TBitmap3U8 image;
  ASSERT_TRUE(image.Create(7, 9, 0, 64));
  // Every row byte is set to 255 before Fill blackens the pixels, so any read of padding would
  // make the sum nonzero.
  for (int y = 0; y < 9; ++y) std::fill_n(image.Row(y), 64, uint8_t{255});
  image.Fill(0, 0, 0);
  int r = -1, g = -1, b = -1;
  SampleMeanColour(image, r, g, b);
  EXPECT_EQ(r + g + b, 0);
}

TEST(SampleMeanColour, EmptyImageGivesBlack) {
  TBitmap3U8 image;
  int r = -1, g = -1, b = -1;
  SampleMeanColour(image, r, g, b);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(b, 0);
}

}  // namespace
