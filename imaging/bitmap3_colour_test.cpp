/*
 * Tests of the three-channel bitmap's colour side. They cover how 8-bit colours scale into S16 and
 * float pixels, fills and uniformity checks on whole images and rectangles, outline and line
 * drawing, colour-matrix products and hue rotation, saturation, brightness, and U8 masking and
 * grey planes. LitPixels and Transform are test-side references: one lists the drawn pixels in row
 * order, the other applies a colour matrix to a row vector by hand. Each test builds its own small
 * images, so no state passes between tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "imaging/bitmap1.h"
#include "imaging/bitmap3.h"
#include "imaging/colour_matrix.h"
#include "imaging/test_images.h"

namespace {

// The pixels that differ from black, as "x,y" in row order.
std::vector<std::pair<int, int>> LitPixels(const TBitmap3U8& image) {
  // Only channel 0 is tested, so a pixel lit only in green or blue would not be listed; the
  // drawing tests use equal channels, so this is enough.
  std::vector<std::pair<int, int>> lit;
  for (int y = 0; y < static_cast<int>(image.GetHeight()); ++y)
    for (int x = 0; x < static_cast<int>(image.GetWidth()); ++x)
      if (image.Pixel(x, y)[0] != 0) lit.emplace_back(x, y);
  return lit;
}

// The row vector (r, g, b, 1) times m, first three channels.
void Transform(const TColourMatrix& m, const float in[3], float out[3]) {
  // Row 3 of M is the offset added after the linear part, and column 3 is never read. For example,
  // identity with M[3][0] = 10 maps red 5 to 15.
  for (int c = 0; c < 3; ++c) out[c] = in[0] * m.M[0][c] + in[1] * m.M[1][c] + in[2] * m.M[2][c] + m.M[3][c];
}

}  // namespace

// ---- 8-bit colour interface ------------------------------------------------------

TEST(Bitmap3Colour, ColoursAreScaledToTheMaximum) {
  // Created without a maximum, the S16 image maps 8-bit 255 to 32767, as the first check shows.
  TBitmap3S16 s16;
  ASSERT_TRUE(s16.Create(2, 1));
  s16.SetPixel(0, 0, 255, 128, 0);
  EXPECT_EQ(s16.Pixel(0, 0)[0], 32767);
  // 128 x 32767 / 255 = 16447.75, so setting truncates rather than rounds.
  EXPECT_EQ(s16.Pixel(0, 0)[1], 16447);
  int r, g, b;
  // GetPixel scales back with the same truncation, so a round trip can lose one level, as green
  // shows.
  s16.GetPixel(0, 0, r, g, b);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 127);  // 16447 x 255 / 32767 truncates
  EXPECT_EQ(b, 0);

  TBitmap3Float f;
  ASSERT_TRUE(f.Create(1, 1));
  // The float maximum is 1 here, so 255 becomes 1.0 and 51 becomes 51 / 255 = 0.2.
  f.SetPixel(0, 0, 255, 0, 51);
  EXPECT_FLOAT_EQ(f.Pixel(0, 0)[0], 1.0f);
  EXPECT_FLOAT_EQ(f.Pixel(0, 0)[2], 0.2f);
  f.GetPixel(0, 0, r, g, b);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(b, 51);
  // SetPixelValue stores the raw channel values without the 8-bit scaling, so values outside
  // 0..max can be written.
  f.SetPixelValue(0, 0, 2.0f, -1.0f, std::numeric_limits<float>::infinity());
  f.GetPixel(0, 0, r, g, b);
  EXPECT_EQ(r, 510) << "float values are reported without limits";
  EXPECT_EQ(g, -255);
  EXPECT_EQ(b, std::numeric_limits<int32_t>::max()) << "but inside the int range";
}

TEST(Bitmap3Colour, FillAndUniformityIgnoreEmptyAndOversizedRectangles) {
  struct Case {
    TIntRect rect;
    bool fills;
  };
  // The cases are an inner rectangle, the whole 4 x 3 image, zero width, zero height, one column
  // too wide and one row too tall. The last four must leave the image untouched rather than be
  // clipped.
  const Case cases[] = {
      {{1, 1, 3, 2}, true},  {{0, 0, 4, 3}, true},  {{2, 0, 2, 3}, false},
      {{0, 1, 4, 1}, false}, {{0, 0, 5, 1}, false}, {{0, 0, 1, 4}, false},
  };
  for (const Case& c : cases) {
    TBitmap3U8 image;
    ASSERT_TRUE(image.Create(4, 3));
    image.Fill(9, 9, 9);
    EXPECT_TRUE(image.IsUniform(9, 9, 9));
    image.FillRect(c.rect, 1, 2, 3);
    EXPECT_EQ(image.IsRectUniform(c.rect, 1, 2, 3), c.fills);
    // A fill that happens changes at least one pixel away from 9, and an ignored fill leaves every
    // pixel at 9, so whole-image uniformity is the opposite of c.fills.
    EXPECT_EQ(image.IsUniform(9, 9, 9), !c.fills);
  }
  TBitmap3Float f;
  ASSERT_TRUE(f.Create(3, 3, 0));
  f.Fill(10, 20, 30);
  EXPECT_TRUE(f.IsUniform(10, 20, 30));
  // nextafter moves green at (2, 2) by one float step, which is enough to break exact equality.
  // Column 2 lies outside the rectangle checked on the next lines, so that check still passes.
  f.Pixel(2, 2)[1] = std::nextafter(f.Pixel(2, 2)[1], 1.0f);
  EXPECT_FALSE(f.IsUniform(10, 20, 30)) << "floats are compared exactly";
  EXPECT_TRUE(f.IsRectUniform(TIntRect{0, 0, 2, 3}, 10, 20, 30));
}

TEST(Bitmap3Colour, RectangleOutlinesLieInsideTheRectangle) {
  struct Case {
    TIntRect rect;
    size_t lit;
  };
  // A 1 x 1 rectangle lights 1 pixel and a 3 x 3 lights its 8 border pixels. Rectangles one or two
  // pixels thick light all their pixels (5 x 2 gives 10, 1 x 5 gives 5), and zero width lights
  // none.
  const Case cases[] = {
      {{2, 2, 3, 3}, 1}, {{1, 1, 4, 4}, 8}, {{0, 0, 5, 2}, 10}, {{0, 0, 1, 5}, 5}, {{1, 1, 1, 4}, 0}};
  for (const Case& c : cases) {
    TBitmap3U8 image;
    ASSERT_TRUE(image.Create(5, 5));
    image.Fill(0, 0, 0);
    image.DrawRectOutline(c.rect, 255, 255, 255);
    const auto lit = LitPixels(image);
    EXPECT_EQ(lit.size(), c.lit);
    // right and bottom are exclusive, so the outline runs on columns left and right - 1 and on
    // rows top and bottom - 1.
    for (const auto& [x, y] : lit) {
      EXPECT_TRUE(x >= c.rect.left && x < c.rect.right && y >= c.rect.top && y < c.rect.bottom);
      EXPECT_TRUE(x == c.rect.left || x == c.rect.right - 1 || y == c.rect.top || y == c.rect.bottom - 1);
    }
  }
}

TEST(Bitmap3Colour, LinesDrawTheFirstPointAndStopOneStepShortOfTheLast) {
  struct Case {
    TIntPoint p0, p1;
    std::vector<std::pair<int, int>> pixels;  // row order
  };
  // Each line starts on p0 and stops one step before p1, so reversing a line swaps which end is
  // drawn. For example, (4, 2) -> (0, 0) draws (4, 2) but not (0, 0). In the steep case x grows by
  // 21845 per row, which stays below one pixel for rows 1 and 2, so x is 0 throughout. Equal end
  // points draw nothing.
  const Case cases[] = {
      {{0, 0}, {4, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {{4, 2}, {0, 0}, {{1, 0}, {2, 1}, {3, 1}, {4, 2}}},
      {{0, 0}, {1, 3}, {{0, 0}, {0, 1}, {0, 2}}},  // steep: x grows by 65536 / 3 per row
      {{2, 4}, {2, 1}, {{2, 2}, {2, 3}, {2, 4}}},
      {{0, 0}, {0, 0}, {}},
      {{0, 3}, {5, 3}, {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}}},  // p1 one step outside
  };
  for (const Case& c : cases) {
    TBitmap3U8 image;
    ASSERT_TRUE(image.Create(5, 5));
    image.Fill(0, 0, 0);
    image.DrawLine(c.p0, c.p1, 200, 200, 200);
    // LitPixels sorts by row, so reversed lines are compared in the same order as the expected
    // lists.
    EXPECT_EQ(LitPixels(image), c.pixels) << c.p0.x << "," << c.p0.y << " -> " << c.p1.x << "," << c.p1.y;
  }
}

// ---- Colour matrices -----------------------------------------------------------------

TEST(ColourMatrix, ProductAppliesTheSecondOperandFirst) {
  TColourMatrix doubleRed = TColourMatrix::Identity();
  doubleRed.M[0][0] = 2;
  TColourMatrix addTenToRed = TColourMatrix::Identity();
  addTenToRed.M[3][0] = 10;
  TColourMatrix product;
  // The product acts as addTenToRed first and doubleRed second, so out acts as applying the second
  // operand before the first.
  MultiplyColourMatrix(doubleRed, addTenToRed, product);
  const float in[3] = {5, 0, 0};
  float out[3];
  Transform(product, in, out);
  EXPECT_FLOAT_EQ(out[0], 30) << "(5 + 10) x 2";

  // out may be the same object as either input; both aliased calls must give exactly the unaliased
  // product.
  TColourMatrix a = doubleRed;
  MultiplyColourMatrix(a, addTenToRed, a);
  TColourMatrix b = addTenToRed;
  MultiplyColourMatrix(doubleRed, b, b);
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(a.M[i][c], product.M[i][c]) << "out aliasing A";
      EXPECT_EQ(b.M[i][c], product.M[i][c]) << "out aliasing B";
    }
}

TEST(ColourMatrix, HueRotationKeepsGreyAndAppendsToOut) {
  for (float angle : {30.0f, 180.0f, -75.0f}) {
    TColourMatrix m = TColourMatrix::Identity();
    // The three weights sum to 1. With them, grey must come out unchanged at every angle, and the
    // offset row must stay (0, 0, 0, 1).
    HueRotationMatrix(m, angle, 0.3086f, 0.6094f, 0.0820f);
    const float grey[3] = {100, 100, 100};
    float out[3];
    Transform(m, grey, out);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(out[c], 100, 1e-3) << angle;
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(m.M[3][c], 0, 1e-6);
    EXPECT_NEAR(m.M[3][3], 1, 1e-6);
  }
  // Appending to a non-identity matrix: out x H.
  TColourMatrix halve = TColourMatrix::Identity();
  for (int c = 0; c < 3; ++c) halve.M[c][c] = 0.5f;
  // The hue matrix is appended to halve, so grey 200 is first halved to 100 and then rotated,
  // staying 100.
  HueRotationMatrix(halve, 60, 0.25f, 0.5f, 0.25f);
  const float grey[3] = {200, 200, 200};
  float out[3];
  Transform(halve, grey, out);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(out[c], 100, 1e-3);
}

TEST(Bitmap3Colour, SaturationKeepsGreysOrFlipsHues) {
  TBitmap3U8 src, out;
  ASSERT_TRUE(src.Create(6, 4));
  ASSERT_TRUE(out.Create(6, 4));
  FillRandom(src, 5);
  // With s = 1 the random colours must come back exactly, with no rounding drift.
  out.AdjustSaturation(1.0f, 0.3086f, 0.6094f, 0.0820f, src);
  EXPECT_TRUE(SamePixels(out, src)) << "s = 1 keeps the colours";

  TBitmap3U8 red;
  ASSERT_TRUE(red.Create(1, 1));
  red.SetPixel(0, 0, 255, 0, 0);
  // Source and output are the same image here, so saturation works in place. At s = 0 red reduces
  // to its weighted grey.
  red.AdjustSaturation(0.0f, 0.25f, 0.5f, 0.25f, red);
  EXPECT_TRUE(red.IsUniform(63, 63, 63)) << "255 x 0.25 truncated";

  // s = -1: the hue turned by 180 degrees at full saturation. With equal weights the
  // turn is about the grey axis: (255, 0, 0) = grey 85 + (170, -85, -85) goes to
  // 85 - (170, -85, -85) = (-85, 170, 170), limited to 0.
  red.SetPixel(0, 0, 255, 0, 0);
  const float third = 1.0f / 3.0f;
  red.AdjustSaturation(-1.0f, third, third, third, red);
  int r, g, b;
  red.GetPixel(0, 0, r, g, b);
  EXPECT_EQ(r, 0);
  EXPECT_NEAR(g, 170, 1);
  EXPECT_NEAR(b, 170, 1);
}

TEST(Bitmap3Colour, ColourMatrixResultsAreLimitedToTheMaximum) {
  TColourMatrix m = TColourMatrix::Identity();
  m.M[0][0] = 3;                                        // red x 3
  m.M[3][1] = -50;                                      // green - 50
  m.M[2][2] = std::numeric_limits<float>::quiet_NaN();  // blue: not a number
  TBitmap3U8 u8;
  ASSERT_TRUE(u8.Create(2, 2));
  u8.Fill(100, 30, 200);
  // The output is also the source. Red 100 x 3 = 300 is limited to 255, green 30 - 50 = -20 is
  // limited to 0, and blue times NaN becomes 0.
  u8.ApplyColourMatrix(m, u8);
  EXPECT_TRUE(u8.IsUniform(255, 0, 0));

  TBitmap3S16 s16;
  // The third argument of Create sets the maximum, so S16 results are limited to 1000 here rather
  // than 32767.
  ASSERT_TRUE(s16.Create(1, 1, 1000));
  s16.SetPixelValue(0, 0, 200, 600, 7);
  TBitmap3S16 s16Out;
  ASSERT_TRUE(s16Out.Create(1, 1, 1000));
  s16Out.ApplyColourMatrix(m, s16);
  // 200 x 3 = 600 and 600 - 50 = 550 both fit under 1000, so they pass unchanged, while NaN blue
  // becomes 0.
  EXPECT_EQ(s16Out.Pixel(0, 0)[0], 600);
  EXPECT_EQ(s16Out.Pixel(0, 0)[1], 550);
  EXPECT_EQ(s16Out.Pixel(0, 0)[2], 0);
  EXPECT_EQ(s16.Pixel(0, 0)[0], 200) << "the source stays";
}

TEST(Bitmap3Colour, BrightnessShiftsU8AndLeavesOtherTypes) {
  struct Case {
    int percent, before, after;
  };
  // The shift appears to be percent x 255 / 100, truncated towards zero. For example, 10% adds 25
  // (100 becomes 125) and -50% subtracts 127 (200 becomes 73). 150% adds 382, which limits to 255.
  const Case cases[] = {{150, 0, 255},  {150, 200, 255}, {-50, 100, 0},
                        {-50, 200, 73}, {10, 100, 125},  {0, 77, 77}};
  for (const Case& c : cases) {
    TBitmap3U8 image;
    ASSERT_TRUE(image.Create(2, 2));
    image.Fill(c.before, c.before, c.before);
    image.AdjustBrightness(c.percent);
    EXPECT_TRUE(image.IsUniform(c.after, c.after, c.after)) << c.percent << " on " << c.before;
  }
  TBitmap3S16 s16;
  ASSERT_TRUE(s16.Create(1, 1));
  s16.Fill(100, 100, 100);
  // Brightness changes only U8 images, so the S16 pixels keep 100.
  s16.AdjustBrightness(50);
  EXPECT_TRUE(s16.IsUniform(100, 100, 100));
}

// ---- Masks and grey planes -------------------------------------------------------

TEST(Bitmap3U8Planes, CopyAndMaskAndSetFromGrey) {
  TBitmap3U8 src, out;
  ASSERT_TRUE(src.Create(5, 3));
  ASSERT_TRUE(out.Create(6, 4));
  FillRandom(src, 9);
  out.Fill(1, 2, 3);
  TBitmap1Core<unsigned char> mask;
  // The mask matches the source's 5 x 3, while out is 6 x 4, so the last column and row of out
  // keep the (1, 2, 3) fill.
  ASSERT_TRUE(mask.Create(5, 3, 255));
  mask.Fill(255);
  mask.At(4, 2) = 0;
  mask.At(0, 1) = 0x0F;
  // Each channel byte is ANDed with the mask byte: 255 keeps the source, 0 gives black, and 0x0F
  // keeps the low four bits.
  out.CopyAndMask(src, mask);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      for (int c = 0; c < 3; ++c) EXPECT_EQ(out.Pixel(x, y)[c], src.Pixel(x, y)[c] & mask.At(x, y));
  EXPECT_EQ(out.Pixel(5, 0)[0], 1) << "only the mask's size is written";
  EXPECT_EQ(out.Pixel(0, 3)[2], 3);

  TBitmap1Core<unsigned char> grey;
  ASSERT_TRUE(grey.Create(2, 2, 255));
  grey.Fill(40);
  grey.At(1, 1) = 250;
  // Each grey value is copied into all three channels, but only over the grey plane's 2 x 2 area.
  out.SetFromGrey(grey);
  EXPECT_TRUE(out.IsRectUniform(TIntRect{0, 0, 2, 1}, 40, 40, 40));
  EXPECT_TRUE(out.IsRectUniform(TIntRect{1, 1, 2, 2}, 250, 250, 250));
  // The mask was 255 at (2, 0), so CopyAndMask left the source value there and SetFromGrey did not
  // reach it.
  EXPECT_EQ(out.Pixel(2, 0)[0], src.Pixel(2, 0)[0]) << "outside the grey plane";
}
