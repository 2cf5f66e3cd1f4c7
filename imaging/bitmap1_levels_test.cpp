/*
 * Tests for the single-channel bitmap's level and pyramid operations: rectangle scaling and
 * arg-max, conversion between maxima, binomial blur, reduce and expand, percent blending, level
 * remapping and stretching, and pyramid blur. Each test builds planes with Create, Fill, At or
 * FillRandom, runs one member, and checks the result against hand-worked numbers or against the
 * free BinomialFilter and BinomialExpand functions. View lets those free functions read and write
 * the same pixels as the members.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "imaging/binomial_kernels.h"
#include "imaging/bitmap1.h"
#include "imaging/test_images.h"

namespace {

using TPlane = TBitmap1Core<unsigned char>;

// Wraps a plane's pixel pointer, width, height and stride in a one-channel view without copying,
// so a padded plane is walked row by row through its stride.
TPixelView<unsigned char, 1> View(const TPlane& plane) {
  return TPixelView<unsigned char, 1>{plane.GetPixels(), plane.GetWidth(), plane.GetHeight(),
                                      plane.GetStride()};
}

}  // namespace

// ---- Scaling, maxima and conversion ------------------------------------------------

TEST(Bitmap1Levels, ScaleRectMultipliesInsideTheRectangleOnly) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    TIntRect rect;
    float factor;
    float inside;   // value at (1, 1), which starts as 3
    float outside;  // value at (3, 2), which starts as NaN
  };
  // The first rectangle holds (1, 1) but not (3, 2), so 3 becomes 6 and the NaN stays. The second
  // reaches x = 3 and y = 2, and factor 0 turns even the NaN into 0, which a multiply would not
  // do.
  const Case cases[] = {
      {{1, 1, 3, 3}, 2.0f, 6, nan}, {{1, 1, 4, 3}, 0.0f, 0, 0},  // exactly 0 fills, so NaN becomes 0 too
      {{1, 1, 4, 3}, 1.0f, 3, nan},                              // exactly 1 does nothing
      {{1, 1, 1, 3}, 2.0f, 3, nan},                              // empty
      {{0, 0, 5, 3}, 2.0f, 3, nan},                              // wider than the image
  };
  for (const Case& c : cases) {
    TBitmap1Core<float> image;
    ASSERT_TRUE(image.Create(4, 3, 1.0f));
    image.Fill(3.0f);
    image.At(3, 2) = nan;
    image.ScaleRect(c.rect, c.factor);
    EXPECT_EQ(image.At(1, 1), c.inside) << c.factor;
    if (std::isnan(c.outside))
      EXPECT_TRUE(std::isnan(image.At(3, 2)));
    else
      EXPECT_EQ(image.At(3, 2), c.outside);
    // (0, 0) lies outside every rectangle that is applied, so it must keep 3.
    EXPECT_EQ(image.At(0, 0), 3.0f);
  }
  TPlane bytes;
  ASSERT_TRUE(bytes.Create(2, 1, 255));
  bytes.At(0, 0) = 200;
  bytes.At(1, 0) = 100;
  // 200 x 1.5 = 300 saturates at 255, while 100 x 1.5 = 150 fits.
  bytes.ScaleRect(TIntRect{0, 0, 2, 1}, 1.5f);
  EXPECT_EQ(bytes.At(0, 0), 255) << "an integer instance keeps inside its range";
  EXPECT_EQ(bytes.At(1, 0), 150);
}

TEST(Bitmap1Levels, ArgMaxRectFindsTheFirstLargestPositiveValue) {
  TBitmap1Core<float> image;
  ASSERT_TRUE(image.Create(5, 4, 1.0f));
  image.Fill(-2.0f);
  int x = -1, y = -1;
  // The search starts from 0, so with every value at -2 no pixel wins; the result is 0 and the
  // position is the rectangle's left-top corner (1, 1).
  EXPECT_EQ(image.ArgMaxRect(x, y, TIntRect{1, 1, 4, 4}), 0.0f);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 1);

  image.At(3, 1) = 0.5f;
  image.At(2, 2) = 0.5f;  // equal and later: the first wins
  image.At(4, 0) = 9.0f;  // outside the rectangle
  // The scan is row by row, so (3, 1) comes before (2, 2), and an equal later value does not
  // replace it.
  EXPECT_EQ(image.ArgMaxRect(x, y, TIntRect{1, 1, 4, 4}), 0.5f);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 1);

  x = y = -7;
  // The rectangle is empty (left = right), so the result is 0 and x, y are not touched.
  EXPECT_EQ(image.ArgMaxRect(x, y, TIntRect{2, 2, 2, 3}), 0.0f);
  // Five rows exceed the image's four, so this rectangle is refused as a whole, not clipped.
  EXPECT_EQ(image.ArgMaxRect(x, y, TIntRect{0, 0, 5, 5}), 0.0f);
  EXPECT_EQ(x, -7) << "empty and oversized rectangles leave the position";
}

TEST(Bitmap1Levels, ConvertFromScalesByTheRatioOfMaxima) {
  TPlane src;
  ASSERT_TRUE(src.Create(3, 1, 255));
  src.At(0, 0) = 0;
  src.At(1, 0) = 51;
  src.At(2, 0) = 255;
  TBitmap1Core<float> image;
  ASSERT_TRUE(image.Create(3, 1, 2.0f));
  // Values are scaled by 2 / 255: 51 x 2 / 255 = 0.4 and 255 gives 2.0.
  image.ConvertFrom(src);
  EXPECT_FLOAT_EQ(image.At(0, 0), 0.0f);
  EXPECT_FLOAT_EQ(image.At(1, 0), 0.4f);
  EXPECT_FLOAT_EQ(image.At(2, 0), 2.0f);
}

// ---- Binomial blur, reductions and expansions ---------------------------------------

TEST(Bitmap1Pyramid, FloatBlurAndReductionsUseTheBinomialOver256) {
  TBitmap1Core<float> image;
  ASSERT_TRUE(image.Create(9, 9, 1.0f));
  image.Fill(0.0f);
  // An impulse of 256 makes the 5 x 5 binomial weights (a product of 1 4 6 4 1 on each axis, over
  // 256) come out as whole numbers: 6 x 6 = 36 at the centre, 6 x 1 = 6 two pixels away on one
  // axis.
  image.At(4, 4) = 256.0f;
  TBitmap1Core<float> reduced;
  ASSERT_TRUE(reduced.Create(4, 4, 1.0f));
  ASSERT_TRUE(reduced.Reduce2xFast(image));  // centres on 0, 2, 4, 6
  EXPECT_FLOAT_EQ(reduced.At(2, 2), 36.0f);
  EXPECT_FLOAT_EQ(reduced.At(1, 2), 6.0f);
  ASSERT_TRUE(reduced.Reduce2xFastOdd(image));  // centres on 1, 3, 5, 7
  // Output (1, 1) is centred on source (3, 3), one pixel from the impulse on each axis, so 4 x 4 =
  // 16; (2, 1) sits at (5, 3), again 16.
  EXPECT_FLOAT_EQ(reduced.At(1, 1), 16.0f);
  EXPECT_FLOAT_EQ(reduced.At(2, 1), 16.0f);
  ASSERT_TRUE(image.Blur5x5());
  EXPECT_FLOAT_EQ(image.At(4, 4), 36.0f);
  // (2, 3) is two columns and one row from the impulse: 1 x 4 = 4.
  EXPECT_FLOAT_EQ(image.At(2, 3), 4.0f);
  EXPECT_FLOAT_EQ(image.At(0, 0), 0.0f);

  // A flat 0.7 staying flat up to the corners shows the weights sum to one at the borders as well.
  image.Fill(0.7f);
  ASSERT_TRUE(image.Blur5x5());
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) ASSERT_NEAR(image.At(x, y), 0.7f, 1e-6f);
}

// Only the 8-bit and float instances run the binomial kernels; the short and int calls return
// false.
TEST(Bitmap1Pyramid, ShortAndIntInstancesRefuseTheBinomialKernels) {
  TBitmap1Core<short> a, b;
  ASSERT_TRUE(a.Create(4, 4, 100));
  ASSERT_TRUE(b.Create(2, 2, 100));
  EXPECT_FALSE(a.Blur5x5());
  EXPECT_FALSE(b.Reduce2xFast(a));
  EXPECT_FALSE(a.Expand2xFastWrapXY(b));
  TBitmap1Core<int> c;
  ASSERT_TRUE(c.Create(2, 2, 100));
  EXPECT_FALSE(c.Blur5x5());
}

// Each member is checked against the free functions given its phase (0 for even centres, 1 for
// odd) and its wrap flags.
TEST(Bitmap1Pyramid, EachVariantUsesItsPhaseAndWraps) {
  struct Case {
    const char* name;
    std::function<bool(TPlane&, const TPlane&)> run;
    bool expand;
    int phase;
    bool wrapX, wrapY;
  };
  const Case cases[] = {
      {"Reduce2xFast", [](TPlane& d, const TPlane& s) { return d.Reduce2xFast(s); }, false, 0, false, false},
      {"Reduce2xFastOdd", [](TPlane& d, const TPlane& s) { return d.Reduce2xFastOdd(s); }, false, 1, false,
       false},
      {"Reduce2xFastWrapX", [](TPlane& d, const TPlane& s) { return d.Reduce2xFastWrapX(s); }, false, 0, true,
       false},
      {"Reduce2xFastWrapY", [](TPlane& d, const TPlane& s) { return d.Reduce2xFastWrapY(s); }, false, 0,
       false, true},
      {"Reduce2xFastWrapXY", [](TPlane& d, const TPlane& s) { return d.Reduce2xFastWrapXY(s); }, false, 0,
       true, true},
      {"Expand2xFast", [](TPlane& d, const TPlane& s) { return d.Expand2xFast(s); }, true, 0, false, false},
      {"Expand2xFastWrapX", [](TPlane& d, const TPlane& s) { return d.Expand2xFastWrapX(s); }, true, 0, true,
       false},
      {"Expand2xFastWrapY", [](TPlane& d, const TPlane& s) { return d.Expand2xFastWrapY(s); }, true, 0, false,
       true},
      {"Expand2xFastWrapXY", [](TPlane& d, const TPlane& s) { return d.Expand2xFastWrapXY(s); }, true, 0,
       true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPlane src, dst, expected;
    // Reductions take 11 x 9 down to 5 x 4 and expansions take 5 x 4 up to 11 x 9, so both odd
    // sizes and the last line are exercised.
    ASSERT_TRUE(src.Create(c.expand ? 5 : 11, c.expand ? 4 : 9, 255));
    const uint32_t w = c.expand ? 11 : 5, h = c.expand ? 9 : 4;
    ASSERT_TRUE(dst.Create(w, h, 255));
    ASSERT_TRUE(expected.Create(w, h, 255));
    FillRandom(src, 3);
    ASSERT_TRUE(c.run(dst, src));
    // The scratch buffer is sized from the output width.
    std::vector<uint8_t> scratch(BinomialFilterScratchBytes<unsigned char, 1>(w));
    if (c.expand)
      BinomialExpand(View(expected), View(src), c.wrapX, c.wrapY, scratch.data());
    else
      BinomialFilter(View(expected), View(src), 2, c.phase, c.wrapX, c.wrapY, scratch.data());
    EXPECT_TRUE(SamePixels(dst, expected));
  }
}

TEST(Bitmap1Pyramid, ExpandingTwoByTwoIntoFiveByFiveFillsTheLastLineFromItsNeighbours) {
  // Column 0 holds 0 and column 1 holds 160 (rows alike). Output column 4 is the
  // (5, 10, 1) phase of source column 2: repeated, columns 1, 1, 1 give 160; wrapped,
  // columns 1, 0, 1 give (5 + 1) x 160 / 16 = 60.
  for (bool wrap : {false, true}) {
    TPlane src;
    ASSERT_TRUE(src.Create(2, 2, 255));
    src.At(0, 0) = src.At(0, 1) = 0;
    src.At(1, 0) = src.At(1, 1) = 160;
    TPlane dst;
    ASSERT_TRUE(dst.Create(5, 5, 255));
    ASSERT_TRUE(wrap ? dst.Expand2xFastWrapX(src) : dst.Expand2xFast(src));
    for (int y = 0; y < 5; ++y) EXPECT_EQ(dst.At(4, y), wrap ? 60 : 160) << "wrap " << wrap;
  }
}

// ---- 8-bit levels ------------------------------------------------------------------------

TEST(Bitmap1Levels, BlendPercentMixesInIntegers) {
  TPlane image, src;
  ASSERT_TRUE(image.Create(3, 2, 255));
  ASSERT_TRUE(src.Create(3, 2, 255));
  image.Fill(200);
  src.Fill(0);
  src.At(2, 1) = 100;
  image.BlendPercent(25, TIntRect{0, 0, 1, 1}, src, TIntPoint{2, 1});
  // The percentage is the destination's share: at 25 the weights are 63 for the image and 191 for
  // the source, and source point (2, 1) feeds rectangle corner (0, 0). (200 x 63 + 100 x 191) /
  // 255 = 124.
  EXPECT_EQ(image.At(0, 0), (200 * 63 + 100 * 191) / 255);  // wd = 63, ws = 191
  EXPECT_EQ(image.At(1, 0), 200);
  // At 100 the destination keeps all its weight, so (2, 1) stays 200 even though the source holds
  // 0 there.
  image.BlendPercent(100, TIntRect{1, 0, 3, 2}, src, TIntPoint{0, 0});
  EXPECT_EQ(image.At(2, 1), 200);
}

TEST(Bitmap1Levels, RemapLevelsStretchesAndLimits) {
  struct Case {
    int outLo, outHi, inLo, inHi;
    int before, after;
  };
  // With inputs 50..100, 75 maps to 25 x 255 / 50 = 127.5, truncated to 127; 120 and 10 saturate.
  // Reversed outputs 255..0 send 55 to 200.
  const Case cases[] = {
      {0, 255, 50, 100, 50, 0},    {0, 255, 50, 100, 75, 127}, {0, 255, 50, 100, 100, 255},
      {0, 255, 50, 100, 120, 255}, {0, 255, 50, 100, 10, 0},   {255, 0, 0, 255, 55, 200},
      {0, 255, 80, 80, 90, 90},  // equal input levels: nothing
      {20, 30, 20, 30, 90, 90},  // equal level pairs: nothing
  };
  for (const Case& c : cases) {
    TPlane image;
    ASSERT_TRUE(image.Create(2, 1, 255));
    image.Fill(static_cast<unsigned char>(c.before));
    image.RemapLevels(TIntRect{1, 0, 2, 1}, c.outLo, c.outHi, c.inLo, c.inHi);
    EXPECT_EQ(image.At(1, 0), c.after) << c.before;
    // Column 0 lies outside the rectangle and keeps its value.
    EXPECT_EQ(image.At(0, 0), c.before);
  }
}

TEST(Bitmap1Levels, StretchLevelsWithoutHighPass) {
  TPlane ramp, out;
  ASSERT_TRUE(ramp.Create(16, 16, 255));
  ASSERT_TRUE(out.Create(16, 16, 255));
  for (int i = 0; i < 256; ++i) ramp.At(i % 16, i / 16) = static_cast<unsigned char>(i);
  // Without clipping, a ramp that already spans 0..255 maps onto itself.
  ASSERT_TRUE(TPlane::StretchLevels(out, ramp, 0, 0, -1, -1, false, false));
  EXPECT_TRUE(SamePixels(out, ramp)) << "a full range stays";

  TPlane uniform;
  ASSERT_TRUE(uniform.Create(9, 7, 255));
  uniform.Fill(180);
  // A plane with a single value has no range to stretch and keeps 180.
  ASSERT_TRUE(TPlane::StretchLevels(out, uniform, 0, 25, -1, -1, false, false));
  EXPECT_TRUE(out.IsRectUniform(TIntRect{0, 0, 9, 7}, 180));

  // 0..99 once each, a 10 % clip: inLo 9 and inHi 89 stretch onto 0..255.
  TPlane hundred, stretched;
  ASSERT_TRUE(hundred.Create(10, 10, 255));
  ASSERT_TRUE(stretched.Create(10, 10, 255));
  for (int i = 0; i < 100; ++i) hundred.At(i % 10, i / 10) = static_cast<unsigned char>(i);
  // A clip of 100 drops ten of the hundred values at each end, so 9 and every lower value go to 0
  // and 89 goes to 255.
  ASSERT_TRUE(TPlane::StretchLevels(stretched, hundred, 0, 100, 0, 255, false, false));
  EXPECT_EQ(stretched.At(9, 0), 0);
  EXPECT_EQ(stretched.At(9, 4), 127);  // 40 x 255 / 80 = 127.5
  EXPECT_EQ(stretched.At(9, 8), 255);
  EXPECT_EQ(stretched.At(0, 0), 0);

  // Source and destination are the same plane, and the result matches the separate-buffer run.
  ASSERT_TRUE(TPlane::StretchLevels(hundred, hundred, 0, 100, 0, 255, false, false));
  EXPECT_TRUE(SamePixels(hundred, stretched)) << "in place";
}

TEST(Bitmap1Levels, StretchLevelsHighPassFlattensAUniformPlaneToMidGrey) {
  for (bool wrap : {false, true}) {
    TPlane uniform, out;
    ASSERT_TRUE(uniform.Create(40, 33, 255));
    ASSERT_TRUE(out.Create(40, 33, 255));
    uniform.Fill(180);
    // With the high-pass argument set, a uniform plane has no detail left, so every pixel lands on
    // one grey with or without wrapping.
    ASSERT_TRUE(TPlane::StretchLevels(out, uniform, 50, 25, -1, -1, wrap, wrap));
    EXPECT_TRUE(out.IsRectUniform(TIntRect{0, 0, 40, 33}, 127));  // (75 + 180) x 127 / 255
  }
}

TEST(Bitmap1Levels, StretchLevelsClipsLargePlanesWithoutOverflow) {
  // 4000 x 4000 values: 10 % 0, 40 % 100, 50 % 200, with a 30 % clip. The clip count
  // 16e6 x 300 outgrows 32 bits; done right, 100 is the low input level and maps to 0.
  TPlane big, out;
  ASSERT_TRUE(big.Create(4000, 4000, 255));
  ASSERT_TRUE(out.Create(4000, 4000, 255));
  for (int y = 0; y < 4000; ++y) {
    const unsigned char value = y < 400 ? 0 : (y < 2000 ? 100 : 200);
    std::fill_n(big.RowPtr(y), 4000, value);
  }
  // A clip of 300 cuts 30 % from each end: the low 30 % passes the 10 % of zeros and ends among
  // the 100s, the high 30 % lies among the 200s. So 0 and 100 map to 0 and 200 maps to 255.
  ASSERT_TRUE(TPlane::StretchLevels(out, big, 0, 300, 0, 255, false, false));
  EXPECT_EQ(out.At(7, 0), 0);
  EXPECT_EQ(out.At(7, 1000), 0);
  EXPECT_EQ(out.At(7, 3000), 255);
}

// ---- Pyramid blur ----------------------------------------------------------------------

TEST(Bitmap1Pyramid, PyramidBlurKeepsUniformAndTooSmallImages) {
  TPlane uniform;
  ASSERT_TRUE(uniform.Create(13, 9, 255));
  uniform.Fill(201);
  // Thirty levels are asked for, but the blur halts once a level would fall under 2 pixels; a
  // uniform plane stays 201 either way.
  ASSERT_TRUE(uniform.PyramidBlur(30, false, false));  // stops at the first level under 2 pixels
  EXPECT_TRUE(uniform.IsRectUniform(TIntRect{0, 0, 13, 9}, 201));
  ASSERT_TRUE(uniform.PyramidBlur(30, true, false));
  EXPECT_TRUE(uniform.IsRectUniform(TIntRect{0, 0, 13, 9}, 201));

  TPlane column, original;
  ASSERT_TRUE(column.Create(1, 20, 255));
  ASSERT_TRUE(original.Create(1, 20, 255));
  FillRandom(column, 4);
  original.CopyPixels(column);
  // A plane one pixel wide is already under 2 pixels, so nothing changes.
  ASSERT_TRUE(column.PyramidBlur(3, false, false));
  EXPECT_TRUE(SamePixels(column, original));

  TPlane noise;
  ASSERT_TRUE(noise.Create(8, 8, 255));
  ASSERT_TRUE(original.Create(8, 8, 255));
  FillRandom(noise, 5);
  original.CopyPixels(noise);
  // Zero levels leave the pixels as they were.
  ASSERT_TRUE(noise.PyramidBlur(0, true, true));
  EXPECT_TRUE(SamePixels(noise, original));
}

TEST(Bitmap1Pyramid, PyramidBlurAlternatesPhasesDownAndExpandsBack) {
  TPlane image, expected, half, quarter;
  ASSERT_TRUE(image.Create(23, 18, 255));
  ASSERT_TRUE(expected.Create(23, 18, 255));
  FillRandom(image, 6);
  expected.CopyPixels(image);
  ASSERT_TRUE(half.Create(11, 9, 255));
  ASSERT_TRUE(quarter.Create(5, 4, 255));
  // The reference is built by hand: 23 x 18 to 11 x 9 at even phase, then to 5 x 4 at odd phase,
  // then expanded back through 11 x 9 to 23 x 18.
  ASSERT_TRUE(half.Reduce2xFast(expected));
  ASSERT_TRUE(quarter.Reduce2xFastOdd(half));
  ASSERT_TRUE(half.Expand2xFast(quarter));
  ASSERT_TRUE(expected.Expand2xFast(half));

  ASSERT_TRUE(image.PyramidBlur(2, false, false));
  EXPECT_TRUE(SamePixels(image, expected));
}

TEST(Bitmap1Pyramid, WrappedPyramidBlurCommutesWithWholeTileShifts) {
  // With both axes wrapped the blur has no edges: shifting the input by a multiple of
  // 2^levels pixels shifts the output alike.
  TPlane image, shifted;
  ASSERT_TRUE(image.Create(32, 16, 255));
  ASSERT_TRUE(shifted.Create(32, 16, 255));
  FillRandom(image, 7);
  // The shift of 8 pixels equals 2^3 for the three levels, on both axes.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) shifted.At((x + 8) % 32, (y + 8) % 16) = image.At(x, y);
  ASSERT_TRUE(image.PyramidBlur(3, true, true));
  ASSERT_TRUE(shifted.PyramidBlur(3, true, true));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x)
      ASSERT_EQ(shifted.At((x + 8) % 32, (y + 8) % 16), image.At(x, y)) << x << "," << y;
}
