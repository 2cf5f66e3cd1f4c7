/*
 * Checks the single-channel plane operations of TBitmap1Core: box blur in 8-bit and float with
 * repeated or wrapped edges, radius limits, destination recreation and in-place use, then value
 * scaling, fractional blur, subtraction, min/max and level remapping. MakePlane and Values move
 * pixels between row-major vectors and planes, so every expected result is written as a flat list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "imaging/bitmap1.h"

namespace {

template <class T>
void MakePlane(TBitmap1Core<T>& plane, uint32_t width, uint32_t height, const std::vector<T>& values, T max) {
  // ASSERT_TRUE in a void helper returns only from the helper; the calling test keeps running but
  // is already marked failed.
  ASSERT_TRUE(plane.Create(width, height, max));
  // Index i runs row-major: with width 5, i = 7 lands at x 2, y 1. values must hold at least width
  // * height entries.
  for (uint32_t i = 0; i < width * height; ++i) plane.At(static_cast<int>(i % width), static_cast<int>(i / width)) = values[i];
}

template <class T>
std::vector<T> Values(const TBitmap1Core<T>& plane) {
  std::vector<T> out;
  for (uint32_t y = 0; y < plane.GetHeight(); ++y)
    for (uint32_t x = 0; x < plane.GetWidth(); ++x) out.push_back(plane.At(static_cast<int>(x), static_cast<int>(y)));
  return out;
}

// A line blurred along x (a 5 x 1 image) or along y (1 x 5): the same numbers come out
// of both passes; edges repeat or wrap.
TEST(BoxBlur, EightBitLineRoundsAndRepeatsOrWrapsTheEdges) {
  const std::vector<unsigned char> line = {0, 10, 20, 30, 40};
  struct Case {
    bool wrap;
    std::vector<unsigned char> expected;
  } cases[] = {{false, {3, 10, 20, 30, 37}}, {true, {17, 10, 20, 30, 23}}};
  for (const auto& c : cases) {
    for (bool vertical : {false, true}) {
      TBitmap1Core<unsigned char> src, dst;
      MakePlane<unsigned char>(src, vertical ? 1 : 5, vertical ? 5 : 1, line, 255);
      // Wrap is passed only for the axis the line runs along, so both orientations test the same
      // one-dimensional case. Worked, no wrap: x 0 sees 0, 0, 10 with the edge repeated, (10 + 1)
      // / 3 = 3; with wrap it sees 40, 0, 10, (50 + 1) / 3 = 17.
      ASSERT_TRUE(dst.BoxBlur(src, 1, !vertical && c.wrap, vertical && c.wrap));
      EXPECT_EQ(dst.GetWidth(), src.GetWidth());
      EXPECT_EQ(Values(dst), c.expected) << "wrap " << c.wrap << " vertical " << vertical;
    }
  }
}

TEST(BoxBlur, FloatLineAveragesWithoutRounding) {
  const std::vector<float> line = {0, 10, 20, 30, 40};
  TBitmap1Core<float> src, plain, wrapped;
  MakePlane<float>(src, 5, 1, line, 255.0f);
  ASSERT_TRUE(plain.BoxBlur(src, 1, false, false));
  ASSERT_TRUE(wrapped.BoxBlur(src, 1, true, false));
  // Same windows as the 8-bit case without rounding: (0 + 0 + 10) / 3 at the left edge and (30 +
  // 40 + 40) / 3 at the right.
  const float expectedPlain[] = {10.0f / 3, 10, 20, 30, 110.0f / 3};
  // With wrap the two ends see each other: 40 + 0 + 10 = 50 and 30 + 40 + 0 = 70.
  const float expectedWrapped[] = {50.0f / 3, 10, 20, 30, 70.0f / 3};
  for (int x = 0; x < 5; ++x) {
    EXPECT_NEAR(plain.At(x, 0), expectedPlain[x], 1e-4) << x;
    EXPECT_NEAR(wrapped.At(x, 0), expectedWrapped[x], 1e-4) << x;
  }
}

TEST(BoxBlur, CornerSpikeSpreadsAcrossTheWrappedCornersOnly) {
  std::vector<float> values(25, 0.0f);
  values[0] = 255.0f;
  TBitmap1Core<float> src, plain, wrapped;
  MakePlane<float>(src, 5, 5, values, 255.0f);
  ASSERT_TRUE(plain.BoxBlur(src, 1, false, false));
  ASSERT_TRUE(wrapped.BoxBlur(src, 1, true, true));
  // Edge repeat counts the spike 2 x 2 times in the corner's window.
  EXPECT_NEAR(plain.At(0, 0), 255.0f * 4 / 9, 1e-3);
  // Without wrap the spike cannot reach the far corner.
  EXPECT_NEAR(plain.At(4, 4), 0.0f, 1e-6);
  EXPECT_NEAR(wrapped.At(0, 0), 255.0f / 9, 1e-3);
  // Wrapped, the window at (4, 4) covers x and y in {3, 4, 0}, which takes in (0, 0) exactly once.
  EXPECT_NEAR(wrapped.At(4, 4), 255.0f / 9, 1e-3);
  EXPECT_NEAR(wrapped.At(2, 2), 0.0f, 1e-6);
}

TEST(BoxBlur, RadiusShrinksToTheSideAndZeroCopies) {
  const std::vector<unsigned char> line = {0, 40, 80, 200};
  TBitmap1Core<unsigned char> src, wide, one, copy;
  MakePlane<unsigned char>(src, 4, 1, line, 255);
  ASSERT_TRUE(wide.BoxBlur(src, 5, false, false));  // 11 >= 4: radius (4 - 1) / 2 = 1
  ASSERT_TRUE(one.BoxBlur(src, 1, false, false));
  // Equal results show that a radius too wide for the side is reduced rather than rejected.
  EXPECT_EQ(Values(wide), Values(one));
  // Radius 0 returns the source unchanged even with both wraps on.
  ASSERT_TRUE(copy.BoxBlur(src, 0, true, true));
  EXPECT_EQ(Values(copy), line);
}

TEST(BoxBlur, RecreatesTheDestinationKeepingItsMaximumAndWorksInPlace) {
  std::vector<unsigned char> values(12);
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<unsigned char>(i * 20);
  TBitmap1Core<unsigned char> src, dst, inPlace;
  MakePlane<unsigned char>(src, 4, 3, values, 255);
  MakePlane<unsigned char>(inPlace, 4, 3, values, 255);
  // The destination starts at 1 x 1 with max 200; the blur resizes it to the source's 4 x 3 but
  // keeps 200 instead of the source's 255.
  ASSERT_TRUE(dst.Create(1, 1, 200));
  ASSERT_TRUE(dst.BoxBlur(src, 1, false, true));
  EXPECT_EQ(dst.GetWidth(), 4u);
  EXPECT_EQ(dst.GetHeight(), 3u);
  EXPECT_EQ(dst.GetMaxValue(), 200);
  // Source and destination being the same object must give what a separate destination gets.
  ASSERT_TRUE(inPlace.BoxBlur(inPlace, 1, false, true));
  EXPECT_EQ(Values(inPlace), Values(dst));
}

// Every output of the 8-bit blur equals (sum + radius) / (2 radius + 1) of the box
// of samples, for small and very wide boxes alike.
TEST(BoxBlur, EightBitOutputsEqualTheRoundedIntegerMean) {
  const int n = 9000;
  std::vector<unsigned char> line(n);
  // A fixed-seed linear congruential generator keeps the samples repeatable; the top byte of the
  // state becomes each sample.
  uint32_t state = 12345;
  for (auto& v : line) {
    state = state * 1103515245u + 12345u;
    v = static_cast<unsigned char>(state >> 24);
  }
  TBitmap1Core<unsigned char> src, dst;
  MakePlane<unsigned char>(src, n, 1, line, 255);
  // Radius 4100 makes a window of 8201 samples on a 9000-sample line, so without wrap most windows
  // reach an edge and repeat it many times.
  for (int radius : {1, 7, 300, 4100}) {
    for (bool wrap : {false, true}) {
      ASSERT_TRUE(dst.BoxBlur(src, radius, wrap, false));
      // Only every 97th output is compared with a direct sum, to keep the run short.
      for (int x = 0; x < n; x += 97) {
        int64_t sum = 0;
        for (int k = x - radius; k <= x + radius; ++k)
          sum += line[wrap ? (k % n + n) % n : std::clamp(k, 0, n - 1)];
        EXPECT_EQ(dst.At(x, 0), (sum + radius) / (2 * radius + 1)) << "radius " << radius << " x " << x;
      }
    }
  }
}

TEST(ScaleValuesRect, TruncatesClampsAndSkipsFactorOne) {
  const std::vector<unsigned char> line = {0, 100, 255};
  struct Case {
    float factor;
    std::vector<unsigned char> expected;
  } cases[] = {{0.5f, {0, 50, 127}}, {1.0f, {0, 100, 255}}, {0.0f, {0, 0, 0}}, {2.0f, {0, 200, 255}},
               {-1.0f, {0, 0, 0}}};
  for (const auto& c : cases) {
    TBitmap1Core<unsigned char> plane;
    MakePlane<unsigned char>(plane, 3, 1, line, 255);
    // Worked: factor 0.5 turns 255 into 127.5, truncated to 127; factor 2 turns 255 into 510,
    // clamped to 255; factor -1 clamps every value to 0.
    plane.ScaleValuesRect(TIntRect{0, 0, 3, 1}, c.factor);
    EXPECT_EQ(Values(plane), c.expected) << c.factor;
  }
  TBitmap1Core<unsigned char> plane;
  MakePlane<unsigned char>(plane, 3, 1, line, 255);
  plane.ScaleValuesRect(TIntRect{0, 0, 4, 1}, 0.5f);  // wider than the image: nothing
  EXPECT_EQ(Values(plane), line);
}

TEST(BlurFractional, NearWholeRadiusUsesItAndFractionsLieBetween) {
  std::vector<unsigned char> step(16);
  // A hard step from 0 to 240 between x 7 and x 8 makes differences in blur width visible.
  for (size_t i = 0; i < step.size(); ++i) step[i] = i < 8 ? 0 : 240;
  TBitmap1Core<unsigned char> src, temporary, whole, nearWhole, twoPasses, between, lower;
  MakePlane<unsigned char>(src, 16, 1, step, 255);
  // temporary is handed to each BlurFractional call as working space, created at the source size
  // first.
  for (auto* plane : {&temporary, &whole, &nearWhole, &between, &lower}) ASSERT_TRUE(plane->Create(16, 1, 255));
  ASSERT_TRUE(whole.BlurFractional(src, 2.0f, 2, false, false, temporary));
  // 1.995 lies close enough to 2 that the result must equal the whole-radius one exactly.
  ASSERT_TRUE(nearWhole.BlurFractional(src, 1.995f, 2, false, false, temporary));
  ASSERT_TRUE(twoPasses.BoxBlur(src, 2, false, false));
  // Runs in place, which the destination test above covers.
  ASSERT_TRUE(twoPasses.BoxBlur(twoPasses, 2, false, false));
  EXPECT_EQ(Values(whole), Values(twoPasses));
  EXPECT_EQ(Values(nearWhole), Values(twoPasses));

  ASSERT_TRUE(between.BlurFractional(src, 1.5f, 2, false, false, temporary));
  ASSERT_TRUE(lower.BlurFractional(src, 1.0f, 2, false, false, temporary));
  for (int x = 0; x < 16; ++x) {
    const int lo = std::min(lower.At(x, 0), whole.At(x, 0));
    const int hi = std::max(lower.At(x, 0), whole.At(x, 0));
    // lo - 1 allows one step of rounding below the lower of the two whole-radius results.
    EXPECT_GE(between.At(x, 0), lo - 1) << x;
    EXPECT_LE(between.At(x, 0), hi) << x;
  }
  EXPECT_GT(between.At(6, 0), lower.At(6, 0));  // wider than radius 1 before the step
}

TEST(FloatPlanes, SubtractMinMaxAndRemapLevels) {
  TBitmap1Core<float> a, b, d;
  MakePlane<float>(a, 3, 1, {5.0f, 7.5f, 10.0f}, 255.0f);
  MakePlane<float>(b, 3, 1, {1.0f, 10.0f, 2.0f}, 255.0f);
  ASSERT_TRUE(d.Create(3, 1, 255.0f));
  // d = a - b pixel by pixel: 5 - 1, 7.5 - 10 and 10 - 2.
  d.SubtractRect(TIntRect{0, 0, 3, 1}, a, b);
  EXPECT_EQ(Values(d), (std::vector<float>{4.0f, -2.5f, 8.0f}));
  float lo = 0, hi = 0;
  // The rectangle starts at x 1, so only -2.5 and 8 are scanned.
  d.MinMaxRect(lo, hi, TIntRect{1, 0, 3, 1});
  EXPECT_EQ(lo, -2.5f);
  EXPECT_EQ(hi, 8.0f);
  // [inLo, inHi] = [5, 10] onto [0.5, 250.5], clamped to 0..255.
  a.RemapLevels(TIntRect{0, 0, 3, 1}, 0.5f, 250.5f, 5.0f, 10.0f);
  EXPECT_NEAR(a.At(0, 0), 0.5f, 1e-4);
  // 7.5 lies halfway through [5, 10], so it maps to 0.5 + 0.5 * 250 = 125.5.
  EXPECT_NEAR(a.At(1, 0), 125.5f, 1e-4);
  EXPECT_NEAR(a.At(2, 0), 250.5f, 1e-4);
  b.RemapLevels(TIntRect{0, 0, 3, 1}, 0.0f, 255.0f, 3.0f, 3.0f);  // equal input levels: nothing
  EXPECT_EQ(b.At(1, 0), 10.0f);
}

}  // namespace
