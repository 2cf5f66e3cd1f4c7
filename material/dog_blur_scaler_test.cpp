#include "material/dog_blur_scaler.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A smooth float image (values well inside 0..255, band values far below the clip
// thresholds); with `periodic` it tiles with the image's size as period.
void MakeSmooth(TBitmap1Core<float>& image, uint32_t width, uint32_t height, bool periodic) {
  ASSERT_TRUE(image.Create(width, height, 255.0f));
  const double pi2 = 6.283185307179586;
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const double u = pi2 * x / width;
      const double v = pi2 * y / height;
      const double value = periodic ? 128 + 10 * std::sin(u) + 8 * std::cos(v) + 4 * std::sin(u + v)
                                    : 60 + 0.3 * x + 0.2 * y + 5 * std::sin(0.15 * x) * std::cos(0.1 * y);
      image.At(static_cast<int>(x), static_cast<int>(y)) = static_cast<float>(value);
    }
}

TEST(DOGBlurScaler, LevelsFollowTheSmallerSide) {
  struct Case {
    uint32_t side;
    int32_t requested;
    int32_t levels;
  } cases[] = {{6, 3, 2}, {7, 3, 3}, {1, 3, 1}, {64, 3, 3}, {64, 0, 0}};
  for (const auto& c : cases) {
    TBitmap1Core<float> source;
    source.Create(c.side, c.side + 5, 255.0f);
    source.Fill(100.0f);
    TDOGBlurScalerBitmap1CoreFloat scaler;
    EXPECT_EQ(scaler.Setup(source, c.requested, false, false), c.levels) << c.side;
    if (c.levels > 0) {
      EXPECT_EQ(scaler.GetCoarsestLevel().GetWidth(), c.side == 1 ? 1u : (c.side + (1u << c.levels) - 1) >> c.levels);
    }
  }
}

TEST(DOGBlurScaler, NoLevelsCannotBeCombined) {
  TBitmap1Core<float> source, output;
  MakeSmooth(source, 16, 16, false);
  output.Create(16, 16, 255.0f);
  TDOGBlurScalerBitmap1CoreFloat scaler;
  EXPECT_EQ(scaler.Setup(source, 0, false, false), 0);
  const float weights[3] = {1, 1, 1};
  EXPECT_FALSE(scaler.CombineBands(output, weights, 0.0f));
}

TEST(DOGBlurScaler, TiledSidesRoundToTheNearerMultipleTiesUp) {
  struct Case {
    uint32_t side;
    uint32_t top;
  } cases[] = {{100, 104}, {99, 96}, {101, 104}, {96, 96}};
  for (const auto& c : cases) {
    TBitmap1Core<float> source;
    MakeSmooth(source, c.side, 50, true);
    TDOGBlurScalerBitmap1CoreFloat tiledX, untiled;
    ASSERT_EQ(tiledX.Setup(source, 3, true, false), 3);
    EXPECT_EQ(tiledX.GetTopWorkWidth(), c.top) << c.side;
    EXPECT_EQ(tiledX.GetTopWorkHeight(), 50u);  // untiled axis keeps its side
    ASSERT_EQ(untiled.Setup(source, 3, false, false), 3);
    EXPECT_EQ(untiled.GetTopWorkWidth(), c.side);
  }
}

// With unit weights and no large-scale blur the bands add back up to the input,
// whatever the tile flags (the expansions that made a band also undo it).
TEST(DOGBlurScaler, UnitWeightsWithoutBlurReturnASmoothInput) {
  for (int tiling = 0; tiling < 4; ++tiling) {
    const bool tileX = tiling & 2, tileY = tiling & 1;
    TBitmap1Core<float> source, output;
    MakeSmooth(source, 64, 48, tileX || tileY);
    ASSERT_TRUE(output.Create(64, 48, 255.0f));
    TDOGBlurScalerBitmap1CoreFloat scaler;
    ASSERT_EQ(scaler.Setup(source, 3, tileX, tileY), 3);
    const float weights[3] = {1, 1, 1};
    ASSERT_TRUE(scaler.CombineBands(output, weights, 0.0f));
    float worst = 0;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) worst = std::max(worst, std::fabs(output.At(x, y) - source.At(x, y)));
    EXPECT_LT(worst, 1e-3f) << "tiling " << tiling;
  }
}

// A tiled side that is no multiple of 8 is resampled to the top work size and back.
TEST(DOGBlurScaler, OutputOfAnotherSizeIsResampledBack) {
  TBitmap1Core<float> source, output;
  MakeSmooth(source, 100, 64, true);
  ASSERT_TRUE(output.Create(100, 64, 255.0f));
  TDOGBlurScalerBitmap1CoreFloat scaler;
  ASSERT_EQ(scaler.Setup(source, 3, true, false), 3);
  const float weights[3] = {1, 1, 1};
  ASSERT_TRUE(scaler.CombineBands(output, weights, 0.0f));
  float worst = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 100; ++x) worst = std::max(worst, std::fabs(output.At(x, y) - source.At(x, y)));
  EXPECT_LT(worst, 0.2f);
}

// A blurred coarsest level keeps the coarsest level's value range, and dropping
// the bands leaves a smoother image.
TEST(DOGBlurScaler, LargeScaleBlurKeepsTheRangeAndZeroWeightsDropDetail) {
  TBitmap1Core<float> source, blurred, sharp;
  MakeSmooth(source, 64, 64, false);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) source.At(x, y) += ((x ^ y) & 1) ? 3.0f : -3.0f;
  ASSERT_TRUE(blurred.Create(64, 64, 255.0f));
  ASSERT_TRUE(sharp.Create(64, 64, 255.0f));
  TDOGBlurScalerBitmap1CoreFloat scaler;
  ASSERT_EQ(scaler.Setup(source, 3, false, false), 3);
  const float none[3] = {0, 0, 0};
  const float all[3] = {1, 1, 1};
  ASSERT_TRUE(scaler.CombineBands(blurred, none, 1.0f));
  ASSERT_TRUE(scaler.CombineBands(sharp, all, 1.0f));  // cached blur reused
  auto roughness = [](const TBitmap1Core<float>& image) {
    double sum = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 1; x < 64; ++x) sum += std::fabs(image.At(x, y) - image.At(x - 1, y));
    return sum;
  };
  EXPECT_LT(roughness(blurred), roughness(sharp));
  float lo = 0, hi = 0;
  blurred.MinMaxRect(lo, hi, TIntRect{0, 0, 64, 64});
  float coarseLo = 0, coarseHi = 0;
  scaler.GetCoarsestLevel().MinMaxRect(coarseLo, coarseHi, TIntRect{0, 0, 8, 8});
  EXPECT_GE(lo, coarseLo - 1.0f);
  EXPECT_LE(hi, coarseHi + 1.0f);
}

// The coarsest level of a 96 x 128 source with one level is 48 x 64 (diagonal 80):
// amount 0.7 blurs it twice with radius 0.025 x 80 = 2, amount 1 with twice that;
// the blur is then mapped from the level's range onto its own.
TEST(DOGBlurScaler, LargeScaleRadiusFollowsTheCoarsestDiagonal) {
  TBitmap1Core<float> source, output;
  MakeSmooth(source, 96, 128, false);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 96; ++x) source.At(x, y) += static_cast<float>((x * 7 + y * 13) % 11) * 2.0f;
  ASSERT_TRUE(output.Create(96, 128, 255.0f));
  TDOGBlurScalerBitmap1CoreFloat scaler;
  ASSERT_EQ(scaler.Setup(source, 1, false, false), 1);
  const TBitmap1Core<float>& coarsest = scaler.GetCoarsestLevel();
  ASSERT_EQ(coarsest.GetWidth(), 48u);
  ASSERT_EQ(coarsest.GetHeight(), 64u);
  const TIntRect whole{0, 0, 48, 64};
  float coarseLo = 0, coarseHi = 0;
  coarsest.MinMaxRect(coarseLo, coarseHi, whole);
  const float none[3] = {0, 0, 0};
  struct Case {
    float amount;
    int radius;
  } cases[] = {{0.7f, 2}, {1.0f, 4}};
  for (const auto& c : cases) {
    ASSERT_TRUE(scaler.CombineBands(output, none, c.amount));
    TBitmap1Core<float> blurred, expected;
    ASSERT_TRUE(blurred.Create(48, 64, 255.0f));
    ASSERT_TRUE(blurred.BoxBlur(coarsest, c.radius, false, false));
    ASSERT_TRUE(blurred.BoxBlur(blurred, c.radius, false, false));
    float lo = 0, hi = 0;
    blurred.MinMaxRect(lo, hi, whole);
    blurred.RemapLevels(whole, lo, hi, coarseLo, coarseHi);
    ASSERT_TRUE(expected.Create(96, 128, 255.0f));
    ASSERT_TRUE(expected.Expand2xFast(blurred));
    float worst = 0;
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 96; ++x) worst = std::max(worst, std::fabs(output.At(x, y) - expected.At(x, y)));
    EXPECT_LT(worst, 1e-3f) << "amount " << c.amount;
  }
}

// The 2 x 2 band is all edge: a missing neighbour falls back on the pixel's own row
// or column, and where that is the pixel itself it counts with its weighted value.
TEST(DOGBlurScaler, ClippedBandAddition) {
  TBitmap1Core<float> band, target;
  ASSERT_TRUE(band.Create(2, 2, 255.0f));
  band.At(0, 0) = 10.0f;
  band.At(1, 0) = 1.0f;
  band.At(0, 1) = 2.0f;
  band.At(1, 1) = -3.0f;
  struct Case {
    bool wrap;
    float weight;
    float expected[4];
  } cases[] = {
      // e = 20 at (0, 0): (4 x 20 + 2 x 1 + 2 x 2 - 3) / 9 = 9.22 > 4: 4 - (9 & 1) = 3;
      // e = -6 at (1, 1): (10 + 2 x 1 + 2 x 2 + 4 x -6) / 9 = -0.89 is added as it is.
      {false, 2.0f, {3.0f, 2.0f, 4.0f, -8.0f / 9}},
      // Wrapped: (20 + 2 x 1 + 2 x 2 + 4 x -3) / 9 = 1.56; at (1, 1) (4 x 10 + 2 x 1
      // + 2 x 2 - 6) / 9 = 4.44 > 4: 4 - (4 & 1) = 4.
      {true, 2.0f, {14.0f / 9, 2.0f, 4.0f, 4.0f}},
      // Small weight: every value within the threshold is added as it is.
      {false, 0.4f, {4.0f, 0.4f, 0.8f, -1.2f}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(target.Create(2, 2, 255.0f));
    target.Fill(0.5f);
    if (c.wrap) TDOGBlurScalerBitmap1CoreFloat::AddClippedBandWrapXY(target, band, c.weight, 4.0f);
    else TDOGBlurScalerBitmap1CoreFloat::AddClippedBand(target, band, c.weight, 4.0f);
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(target.At(i % 2, i / 2), 0.5f + c.expected[i], 1e-5) << "wrap " << c.wrap << " pixel " << i;
  }
}

TEST(DOGBlurScaler, ClippedValuesKeepParityAndSign) {
  TBitmap1Core<float> band, target;
  ASSERT_TRUE(band.Create(3, 3, 255.0f));
  ASSERT_TRUE(target.Create(3, 3, 255.0f));
  struct Case {
    float centre;
    float added;
  } cases[] = {{100.0f, 3.0f},  // mean 11.1: 4 - (11 & 1)
               {-100.0f, -3.0f}, // mean -11.1: (-11 & 1) - 4
               {90.0f, 4.0f},    // mean 10: 4 - 0
               {30.0f, 30.0f / 9}};
  for (const auto& c : cases) {
    band.Fill(0.0f);
    band.At(1, 1) = c.centre;
    target.Fill(0.0f);
    TDOGBlurScalerBitmap1CoreFloat::AddClippedBandWrapX(target, band, 1.0f, 4.0f);
    EXPECT_NEAR(target.At(1, 1), c.added, 1e-5) << c.centre;
    EXPECT_EQ(target.At(0, 0), 0.0f);
  }
}

}  // namespace
