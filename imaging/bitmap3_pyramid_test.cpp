/*
 * Tests of pyramid building blocks across the three pixel types. They cover weighted 3x3 and 5x5
 * reduction and 5x5 expansion, the fast binomial blur, reduction and expansion that only U8
 * accepts, mask blends and threshold selection, and rectangle arithmetic that wraps or saturates,
 * including the signed difference type. MakeImage builds a uniform image of any type through
 * NewBitmap3 and SetPixelValue, and Channel reads any type back as float. Together they let one
 * test body run over kAllTypes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>

#include "imaging/bitmap3.h"
#include "imaging/test_images.h"

namespace {

// EXPECT_TRUE is used instead of ASSERT_TRUE because gtest's ASSERT macros need a function that
// returns void.
std::unique_ptr<TBitmap3> MakeImage(TPixelType type, uint32_t width, uint32_t height, float value) {
  std::unique_ptr<TBitmap3> image(NewBitmap3(type));
  EXPECT_TRUE(image->Create(width, height));
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) image->SetPixelValue(x, y, value, value, value);
  return image;
}

// Channel c of pixel (x, y) as float, whatever the pixel type.
float Channel(const TBitmap3& image, int x, int y, int c = 0) {
  const void* p = image.PixelPtr(x, y);
  // Any type other than U8 or S16 is read as float.
  switch (image.GetType()) {
    case kPixelU8:
      return static_cast<const uint8_t*>(p)[c];
    case kPixelS16:
      return static_cast<const int16_t*>(p)[c];
    default:
      return static_cast<const float*>(p)[c];
  }
}

const TPixelType kAllTypes[] = {kPixelU8, kPixelS16, kPixelFloat};

}  // namespace

// ---- Weighted reductions and expansion -----------------------------------------------

TEST(Bitmap3WeightedPyramid, UniformImagesStayUniformUpToTheBorders) {
  for (TPixelType type : kAllTypes) {
    // SCOPED_TRACE adds the pixel type to every failure message inside the loop.
    SCOPED_TRACE(type);
    const auto src = MakeImage(type, 9, 7, 100);
    for (int variant = 0; variant < 4; ++variant) {
      // 9 x 7 halves to 5 x 4 with the odd sizes rounded up; the expansion below doubles the 9 x 7
      // source to 18 x 14.
      const auto dst = MakeImage(type, 5, 4, 0);
      if (variant == 0) dst->Reduce3x3(*src, 0);
      if (variant == 1) dst->Reduce5x5(*src, false, false);
      if (variant == 2) dst->Reduce5x5(*src, true, true);
      if (variant == 3) {
        const auto big = MakeImage(type, 18, 14, 0);
        // The expansion runs with kernelB set, since the condition is true inside this branch.
        big->Expand5x5(*src, variant == 3);
        for (int y = 0; y < 14; ++y)
          for (int x = 0; x < 18; ++x) ASSERT_NEAR(Channel(*big, x, y, 2), 100, 1e-4) << x << "," << y;
        continue;
      }
      // Every output pixel, borders included, must stay at 100. This means the weights used at the
      // edges still add up to the full value.
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
          ASSERT_NEAR(Channel(*dst, x, y, 1), 100, 1e-4) << variant << ": " << x << "," << y;
    }
  }
}

TEST(Bitmap3WeightedPyramid, KernelAAtTheTopLeftCornerUsesOnlyTheLowerRightQuadrant) {
  // One pixel of 164 (the quadrant's weight sum) on black: the corner output is its weight.
  struct Case {
    int x, y, weight;
  };
  // The quadrant weights are 55, 33, 7 / 33, 20, 4 / 7, 4, 1, which sum to 164, so a tap of 164
  // gives exactly its weight. Tap (3, 0) is out of reach and gives 0.
  const Case cases[] = {{0, 0, 55}, {1, 0, 33}, {2, 0, 7}, {0, 1, 33}, {1, 1, 20},
                        {2, 1, 4},  {0, 2, 7},  {1, 2, 4}, {2, 2, 1},  {3, 0, 0}};
  for (TPixelType type : {kPixelU8, kPixelS16}) {
    for (const Case& c : cases) {
      const auto src = MakeImage(type, 8, 8, 0);
      src->SetPixelValue(c.x, c.y, 164, 164, 164);
      const auto dst = MakeImage(type, 4, 4, 99);
      // Only the corner output is written. At the image corner, only the lower-right 3 x 3
      // quadrant of the 5 x 5 kernel lies inside the source.
      dst->Reduce5x5Rect(TIntRect{0, 0, 1, 1}, *src, TIntRect{0, 0, 8, 8}, false, false);
      EXPECT_EQ(Channel(*dst, 0, 0), c.weight) << type << " tap " << c.x << "," << c.y;
      // The destination was filled with 99, so a write outside dstRect would show at (1, 0).
      EXPECT_EQ(Channel(*dst, 1, 0), 99) << "outside dstRect";
    }
  }
}

TEST(Bitmap3WeightedPyramid, PhaseFollowsTheAbsoluteSourceColumn) {
  // Columns hold 10 x their absolute x; an output whose taps all lie inside the area
  // reproduces its centre exactly (the kernels are symmetric).
  struct Case {
    int left;
    bool oddPhase;
    int centre;  // absolute source column of output column 1
  };
  // The phase counts from absolute column 0, not from srcRect.left. With left 1 and the even
  // phase, the first centre is column 2, so output column 1 sits on column 4. With left 1 and the
  // odd phase, the centres are 1 and 3.
  const Case cases[] = {{0, false, 2}, {0, true, 3}, {1, false, 4}, {1, true, 3}};
  for (const Case& c : cases) {
    TBitmap3U8 src;
    ASSERT_TRUE(src.Create(12, 6));
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 12; ++x) src.SetPixelValue(x, y, 10.0f * x, 0, 0);
    TBitmap3U8 dst;
    ASSERT_TRUE(dst.Create(3, 2));
    for (bool kernelB : {false, true}) {
      // On a linear ramp both symmetric kernels return the centre exactly, so kernel A and kernel
      // B must agree.
      dst.Reduce5x5Rect(TIntRect{0, 0, 3, 2}, src, TIntRect{c.left, 0, 12, 6}, kernelB, c.oddPhase);
      EXPECT_EQ(dst.Pixel(1, 0)[0], 10 * c.centre) << c.left << " " << c.oddPhase << " " << kernelB;
    }
  }
}

TEST(Bitmap3WeightedPyramid, FloatKernelIsTheGaussianWithCornerWeightOne) {
  const auto src = MakeImage(kPixelFloat, 8, 8, 0);
  src->SetPixelValue(0, 0, 1, 1, 1);
  const auto dst = MakeImage(kPixelFloat, 4, 4, 0);
  dst->Reduce5x5(*src, false, false);
  // exp(4) over the quadrant's weights exp(4 - (dx^2 + dy^2) / 2).
  double quadrant = 0;
  for (int dy = 0; dy <= 2; ++dy)
    for (int dx = 0; dx <= 2; ++dx) quadrant += std::exp(4.0 - (dx * dx + dy * dy) / 2.0);
  // The weight exp(4 - r^2 / 2) is 1 at dx = dy = 2. The corner output is the centre weight exp(4)
  // over the sum of the nine in-range weights.
  EXPECT_NEAR(Channel(*dst, 0, 0), std::exp(4.0) / quadrant, 1e-5);
}

TEST(Bitmap3WeightedPyramid, ExpandOfOnePixelFillsTheTwoByTwoBlock) {
  for (TPixelType type : kAllTypes) {
    const auto src = MakeImage(type, 1, 1, 0);
    src->SetPixelValue(0, 0, 7, 80, 200);
    for (bool kernelB : {false, true}) {
      const auto dst = MakeImage(type, 2, 2, 0);
      // A 1 x 1 source must spread the same colour over the whole 2 x 2 result for both kernels
      // and all types.
      dst->Expand5x5(*src, kernelB);
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
          EXPECT_FLOAT_EQ(Channel(*dst, x, y, 0), 7);
          EXPECT_FLOAT_EQ(Channel(*dst, x, y, 1), 80);
          EXPECT_FLOAT_EQ(Channel(*dst, x, y, 2), 200);
        }
    }
  }
}

TEST(Bitmap3WeightedPyramid, S16DividesSignedSumsTowardsZero) {
  // -1 at the centre of kernel B (weight 64 of 400) on zeros: -64 / 400 truncates to 0;
  // -10 gives -640 / 400 = -1.6, truncated to -1.
  for (float centre : {-1.0f, -10.0f}) {
    const auto src = MakeImage(kPixelS16, 5, 5, 0);
    src->SetPixelValue(2, 2, centre, centre, centre);
    // The destination is filled with 5, so an unwritten pixel would fail. Output (1, 1) is centred
    // on source (2, 2) in the even phase.
    const auto dst = MakeImage(kPixelS16, 2, 2, 5);
    dst->Reduce5x5Rect(TIntRect{0, 0, 2, 2}, *src, TIntRect{0, 0, 5, 5}, true, false);
    EXPECT_EQ(Channel(*dst, 1, 1), centre == -1.0f ? 0 : -1);
  }
}

// ---- Fast binomial kernels ---------------------------------------------------------------

TEST(Bitmap3FastPyramid, BlurRepeatsTheEdgesAndRoundsOnce) {
  struct Case {
    int brightX, brightY;  // the one pixel of 255 in a black 9 x 9 image
    int readX, readY;
    int expected;
  };
  // The kernel is 1 4 6 4 1 on each axis, 256 in total. Each output rounds once, as (sum + 128) >>
  // 8. At the centre, 255 x 36 + 128 = 9308, and 9308 >> 8 = 36.
  const Case cases[] = {
      {4, 4, 4, 4, 36},   // (255 x 36 + 128) >> 8
      {4, 4, 5, 4, 24},   // weight 6 x 4
      {4, 4, 6, 4, 6},    // weight 1 x 6
      {0, 0, 0, 0, 121},  // edge repeated: (1 + 4 + 6)^2 = 121
      {0, 0, 1, 0, 55},   // (1 + 4) x 11
      {8, 8, 8, 8, 121},
  };
  for (const Case& c : cases) {
    TBitmap3U8 image;
    // Stride 32 leaves 5 padding bytes per row; the blur must still address rows by the stride.
    ASSERT_TRUE(image.Create(9, 9, 0, 9 * 3 + 5));
    image.Fill(0, 0, 0);
    image.SetPixel(c.brightX, c.brightY, 255, 255, 255);
    ASSERT_TRUE(image.Blur5x5());
    EXPECT_EQ(image.Pixel(c.readX, c.readY)[1], c.expected) << c.readX << "," << c.readY;
  }
}

TEST(Bitmap3FastPyramid, BlurOfAUniformImageChangesNothing) {
  TBitmap3U8 image;
  ASSERT_TRUE(image.Create(7, 5));
  image.Fill(3, 128, 255);
  // The weights total 256, so (v x 256 + 128) >> 8 = v and a uniform image keeps every channel.
  ASSERT_TRUE(image.Blur5x5());
  EXPECT_TRUE(image.IsUniform(3, 128, 255));
}

TEST(Bitmap3FastPyramid, ReductionOfOneBrightPixelInBothPhases) {
  // 255 at source (2, 2) of a black 4 x 4 image. Even phase centres the outputs on
  // (0, 0), (2, 0), (0, 2), (2, 2); odd phase on (1, 1), (3, 1), (1, 3), (3, 3).
  struct Case {
    bool odd;
    int x, y, expected;
  };
  // Even phase: output (1, 1) is centred on the bright pixel itself (6 x 6 = 36), and (0, 0) is
  // two steps away on both axes (1 x 1). Odd phase: all three outputs listed are one step away on
  // both axes, giving 4 x 4 = 16.
  const Case cases[] = {{false, 1, 1, 36}, {false, 1, 0, 6}, {false, 0, 0, 1},
                        {true, 0, 0, 16},  {true, 1, 1, 16}, {true, 1, 0, 16}};
  for (const Case& c : cases) {
    TBitmap3U8 src;
    ASSERT_TRUE(src.Create(4, 4));
    src.Fill(0, 0, 0);
    src.SetPixel(2, 2, 255, 255, 255);
    TBitmap3U8 dst;
    ASSERT_TRUE(dst.Create(2, 2));
    ASSERT_TRUE(c.odd ? dst.Reduce2xFastOdd(src) : dst.Reduce2xFast(src));
    EXPECT_EQ(dst.Pixel(c.x, c.y)[2], c.expected) << c.odd << " " << c.x << "," << c.y;
  }
}

TEST(Bitmap3FastPyramid, ExpansionValues) {
  TBitmap3U8 src;
  ASSERT_TRUE(src.Create(3, 2));
  src.Fill(90, 91, 92);
  TBitmap3U8 dst;
  ASSERT_TRUE(dst.Create(7, 5));  // twice the source plus one: the last row and column exist too
  ASSERT_TRUE(dst.Expand2xFast(src));
  EXPECT_TRUE(dst.IsUniform(90, 91, 92));

  // A single 255 at source (1, 1): outputs (2, 2) and (3, 2) weigh it 10 x 10; (1, 2)
  // 5 x 10 and (0, 2) 1 x 10, reading it as their right neighbour.
  ASSERT_TRUE(src.Create(3, 3));
  src.Fill(0, 0, 0);
  src.SetPixel(1, 1, 255, 255, 255);
  ASSERT_TRUE(dst.Create(6, 6));
  ASSERT_TRUE(dst.Expand2xFast(src));
  // The two-axis weight of 100 is rounded once: (25500 + 128) >> 8 = 100.
  EXPECT_EQ(dst.Pixel(2, 2)[0], (255 * 100 + 128) >> 8);
  EXPECT_EQ(dst.Pixel(3, 2)[0], (255 * 100 + 128) >> 8);
  EXPECT_EQ(dst.Pixel(1, 2)[0], (255 * 50 + 128) >> 8);
  EXPECT_EQ(dst.Pixel(0, 2)[0], (255 * 10 + 128) >> 8);
}

TEST(Bitmap3FastPyramid, S16AndFloatRefuseAndStayUnchanged) {
  for (TPixelType type : {kPixelS16, kPixelFloat}) {
    // Fractional values make the S16 images hold 0, which is why 0 is the unchanged value expected
    // for S16 below.
    const auto src = MakeImage(type, 8, 8, 0.5f);
    const auto dst = MakeImage(type, 4, 4, 0.25f);
    // All four fast operations return false for S16 and float and must leave both images as they
    // were.
    EXPECT_FALSE(dst->Blur5x5());
    EXPECT_FALSE(dst->Reduce2xFast(*src));
    EXPECT_FALSE(dst->Reduce2xFastOdd(*src));
    EXPECT_FALSE(src->Expand2xFast(*dst));
    EXPECT_FLOAT_EQ(Channel(*dst, 3, 3), type == kPixelS16 ? 0 : 0.25f);
    EXPECT_FLOAT_EQ(Channel(*src, 7, 7), type == kPixelS16 ? 0 : 0.5f);
  }
}

// ---- Blends and selection ------------------------------------------------------------------

TEST(Bitmap3Blend, MasksOfZeroAndOneGiveExactlyOneInput) {
  for (TPixelType type : kAllTypes) {
    const auto a = MakeImage(type, 4, 3, 0);
    const auto b = MakeImage(type, 4, 3, 0);
    // Float values are scaled into 0..1, so the clamped blend cannot alter them and both forms
    // must match exactly.
    const float unit = type == kPixelFloat ? 1.0f / 255.0f : 1.0f;  // values inside 0..max
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) {
        a->SetPixelValue(x, y, (17.0f + x) * unit, 33.0f * y * unit, (0.1f + x) * unit);
        b->SetPixelValue(x, y, (250.0f - x) * unit, (1.0f + y) * unit, 0.3f * y * unit);
      }
    for (float m : {0.0f, 1.0f}) {
      TBitmap1Core<float> mask;
      ASSERT_TRUE(mask.Create(4, 3, 1.0f));
      mask.Fill(m);
      // Mask 0 must give a exactly and mask 1 must give b exactly, with no rounding in either
      // form.
      const TBitmap3& expected = m == 0.0f ? *a : *b;
      const auto out = MakeImage(type, 4, 3, 0);
      const auto clamped = MakeImage(type, 4, 3, 0);
      out->Blend(*a, *b, mask);
      clamped->BlendClamped(*a, *b, mask);
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
          for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(Channel(*out, x, y, c), Channel(expected, x, y, c)) << type << " m " << m;
            EXPECT_EQ(Channel(*clamped, x, y, c), Channel(expected, x, y, c)) << type << " m " << m;
          }
    }
  }
}

TEST(Bitmap3Blend, IntegerConversionTruncatesWrapsOrLimits) {
  // a = 0 and b = 200 everywhere; the mask weight decides.
  struct Case {
    TPixelType type;
    float m;
    float blended;
    float clamped;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The blend computes 200 x m, which is then converted to the channel type. Blend keeps the low
  // bits of the int32 result: 400 becomes 144 and -200 becomes 56. Values beyond the int32 range
  // go to its limits first, and NaN becomes 0. BlendClamped limits to 0..max instead; S16 200 x
  // 200 = 40000 therefore wraps to -25536 in Blend but stops at 32767 in BlendClamped.
  const Case cases[] = {
      {kPixelU8, 0.5f, 100, 100},
      {kPixelU8, 0.6374f, 127, 127},     // 127.48 truncates
      {kPixelU8, 2.0f, 400 - 256, 255},  // low 8 bits of 400
      {kPixelU8, -1.0f, 256 - 200, 0},   // low 8 bits of -200
      {kPixelU8, 1e20f, 255, 255},       // beyond int32: the largest int32 first
      {kPixelU8, nan, 0, 0},
      {kPixelS16, 200.0f, 40000 - 65536, 32767},
      {kPixelS16, -1e20f, 0, 0},       // the smallest int32 keeps 16 zero bits
      {kPixelFloat, 2.0f, 400, 1.0f},  // float max is 1
      {kPixelFloat, nan, nan, 0},
  };
  for (const Case& c : cases) {
    const auto a = MakeImage(c.type, 2, 2, 0);
    const auto b = MakeImage(c.type, 2, 2, 200);
    TBitmap1Core<float> mask;
    ASSERT_TRUE(mask.Create(2, 2, 1.0f));
    mask.Fill(c.m);
    // Filled with 9 first, so both blends must overwrite the pixel.
    const auto out = MakeImage(c.type, 2, 2, 9);
    out->Blend(*a, *b, mask);
    if (std::isnan(c.blended))
      EXPECT_TRUE(std::isnan(Channel(*out, 1, 1)));
    else
      EXPECT_EQ(Channel(*out, 1, 1), c.blended) << c.type << " m " << c.m;
    out->BlendClamped(*a, *b, mask);
    EXPECT_EQ(Channel(*out, 1, 1), c.clamped) << c.type << " m " << c.m;
  }
}

TEST(Bitmap3Blend, RectangleFormsReadEveryOperandAtItsOwnPoint) {
  TBitmap3U8 a, b, out;
  ASSERT_TRUE(a.Create(4, 4));
  ASSERT_TRUE(b.Create(4, 4));
  ASSERT_TRUE(out.Create(4, 4));
  a.Fill(0, 0, 0);
  b.Fill(0, 0, 0);
  out.Fill(1, 1, 1);
  a.SetPixel(3, 0, 40, 40, 40);
  b.SetPixel(0, 3, 80, 80, 80);
  TBitmap1Core<float> mask;
  ASSERT_TRUE(mask.Create(4, 4, 1.0f));
  mask.Fill(0);
  mask.At(2, 2) = 0.5f;
  // a is read at (3, 0) = 40, b at (0, 3) = 80 and the mask at (2, 2) = 0.5, all for output (1,
  // 1), giving 40 + 0.5 x 40 = 60. Pixels outside the rectangle keep 1.
  out.BlendRect(TIntRect{1, 1, 2, 2}, a, TIntPoint{3, 0}, b, TIntPoint{0, 3}, mask, TIntPoint{2, 2});
  EXPECT_EQ(out.Pixel(1, 1)[0], 60);
  EXPECT_EQ(out.Pixel(0, 0)[0], 1);
  EXPECT_EQ(out.Pixel(2, 2)[0], 1);

  // A mask equal to the threshold selects b, and a mask below it selects a.
  out.SelectRect(TIntRect{2, 2, 3, 3}, a, TIntPoint{3, 0}, b, TIntPoint{0, 3}, mask, TIntPoint{2, 2}, 0.5f);
  EXPECT_EQ(out.Pixel(2, 2)[0], 80) << "threshold 0.5 and mask 0.5 take b";
  out.SelectRect(TIntRect{2, 2, 3, 3}, a, TIntPoint{3, 0}, b, TIntPoint{0, 3}, mask, TIntPoint{2, 2}, 0.51f);
  EXPECT_EQ(out.Pixel(2, 2)[0], 40);
}

// ---- Arithmetic -------------------------------------------------------------------------------

TEST(Bitmap3Arithmetic, WrapSaturateAndTypeDispatch) {
  enum Op { kSubtract, kAdd, kAddSaturated };
  struct Case {
    TPixelType out, a, b;
    Op op;
    float va, vb, expected;
  };
  // Plain U8 arithmetic wraps: 10 - 20 = 246 and 200 + 100 = 44. U8 plus S16 saturates to 0..255
  // in either operand order, and U8 minus U8 into S16 keeps the sign. S16 wraps at 16 bits unless
  // saturated, and saturation floors at 0, so -5 + 1 gives 0. Float saturation limits to 0..1.
  const Case cases[] = {
      {kPixelU8, kPixelU8, kPixelU8, kSubtract, 10, 20, 246},
      {kPixelU8, kPixelU8, kPixelU8, kAdd, 200, 100, 44},
      {kPixelU8, kPixelU8, kPixelU8, kAddSaturated, 200, 100, 255},
      {kPixelU8, kPixelU8, kPixelS16, kAddSaturated, 10, -300, 0},
      {kPixelU8, kPixelU8, kPixelS16, kAddSaturated, 10, 300, 255},
      {kPixelU8, kPixelU8, kPixelS16, kAddSaturated, 10, -4, 6},
      {kPixelU8, kPixelS16, kPixelU8, kAddSaturated, -4, 10, 6},  // the signed operand first
      {kPixelS16, kPixelU8, kPixelU8, kSubtract, 10, 20, -10},
      {kPixelS16, kPixelU8, kPixelU8, kSubtract, 0, 255, -255},
      {kPixelS16, kPixelS16, kPixelS16, kSubtract, -32768, 1, 32767},
      {kPixelS16, kPixelS16, kPixelS16, kAdd, 32767, 1, -32768},
      {kPixelS16, kPixelS16, kPixelS16, kAddSaturated, 32767, 1, 32767},
      {kPixelS16, kPixelS16, kPixelS16, kAddSaturated, -5, 1, 0},
      {kPixelFloat, kPixelFloat, kPixelFloat, kSubtract, 0.25f, 0.5f, -0.25f},
      {kPixelFloat, kPixelFloat, kPixelFloat, kAdd, 0.75f, 0.5f, 1.25f},
      {kPixelFloat, kPixelFloat, kPixelFloat, kAddSaturated, 0.75f, 0.5f, 1.0f},
      {kPixelFloat, kPixelFloat, kPixelFloat, kAddSaturated, -0.75f, 0.5f, 0.0f},
  };
  for (const Case& c : cases) {
    const auto a = MakeImage(c.a, 3, 2, c.va);
    const auto b = MakeImage(c.b, 3, 2, c.vb);
    const auto out = MakeImage(c.out, 3, 2, 77);
    // The rectangle covers (1, 0) and (2, 0). The check reads (2, 0), and (0, 0) and (1, 1) must
    // keep their 77.
    const TIntRect rect{1, 0, 3, 1};
    if (c.op == kSubtract) out->SubtractRect(rect, *a, *b);
    if (c.op == kAdd) out->AddRect(rect, *a, *b);
    if (c.op == kAddSaturated) out->AddSaturatedRect(rect, *a, *b);
    EXPECT_EQ(Channel(*out, 2, 0, 2), c.expected) << "case with a " << c.va << " b " << c.vb;
    EXPECT_EQ(Channel(*out, 0, 0, 2), 77) << "left of the rectangle";
    EXPECT_EQ(Channel(*out, 1, 1, 2), 77) << "below the rectangle";
  }
}

TEST(Bitmap3Arithmetic, SignedDifferenceAddedBackReproducesTheOriginal) {
  TBitmap3U8 level, expanded, rebuilt, rebuiltSwapped;
  for (TBitmap3U8* image : {&level, &expanded, &rebuilt, &rebuiltSwapped}) ASSERT_TRUE(image->Create(17, 9));
  FillRandom(level, 1);
  FillRandom(expanded, 2);
  // GetDiffType names the pixel type that can hold the difference of two U8 images.
  std::unique_ptr<TBitmap3> difference(NewBitmap3(level.GetDiffType()));
  ASSERT_TRUE(difference->Create(17, 9));
  difference->Subtract(level, expanded);
  // Adding the difference back to the expanded level must rebuild the level exactly, with the
  // operands in either order.
  rebuilt.AddSaturated(expanded, *difference);
  rebuiltSwapped.AddSaturated(*difference, expanded);
  for (int y = 0; y < 9; ++y)
    for (int i = 0; i < 17 * 3; ++i) {
      ASSERT_EQ(rebuilt.Row(y)[i], level.Row(y)[i]);
      ASSERT_EQ(rebuiltSwapped.Row(y)[i], level.Row(y)[i]);
    }
}
