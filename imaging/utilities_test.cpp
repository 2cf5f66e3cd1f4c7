/*
 * Checks each helper against hand-worked values: the first random step, bit lengths at their
 * boundaries, the least common multiple including a zero operand, and trace routing with and
 * without a sink. It also covers byte narrowing, float tolerance and rounding, and the placeholder
 * just below and above the height where ridges appear.
 */
#include "imaging/utilities.h"

#include <gtest/gtest.h>

#include <cmath>

#include "imaging/bitmap3.h"
#include "imaging/trace_recorder.h"

TEST(NextRandomMWC, FirstStepFromOneOne) {
  uint32_t x = 1, y = 1;
  EXPECT_EQ(NextRandomMWC(x, y), 2422818384u);
  EXPECT_EQ(x, 36969u);
  EXPECT_EQ(y, 18000u);
}

TEST(IntegerHelpers, BitLengthAndLeastCommonMultiple) {
  const std::pair<uint32_t, int> lengths[] = {{0, 0}, {1, 1}, {16, 5}, {255, 8}, {256, 9},
                                              {0x7FFFFFFFu, 31}, {0x80000000u, 32}, {0xFFFFFFFFu, 32}};
  // 255 and 256 straddle a byte, and 0x7FFFFFFF and 0x80000000 straddle the top bit.
  for (auto [v, bits] : lengths) EXPECT_EQ(BitLength(v), bits) << v;
  EXPECT_EQ(LeastCommonMultiple(4, 6), 12);
  EXPECT_EQ(LeastCommonMultiple(7, 7), 7);
  // The gcd loop meets 0 % 5 = 0 and returns 5, so 0 * 5 / 5 = 0.
  EXPECT_EQ(LeastCommonMultiple(0, 5), 0);
}

// A debug build writes the traces to standard output; a release build, as users run it, prints
// nothing. A sink takes every line in both, each ended once.
TEST(DebugTrace, StandardOutputOnlyInDebugBuildsAndEveryLineToASink) {
  testing::internal::CaptureStdout();
  DebugTrace("levels: %d", 7);
#ifdef NDEBUG
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
#else
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "levels: 7\n");
#endif
  std::string taken;
  {
    TraceRecorder trace;
    testing::internal::CaptureStdout();
    DebugTrace("size: %ux%u\n", 3u, 4u);
    // An empty line still arrives as one line end.
    DebugTrace("%s", "");
    DebugTrace("angle: %.2f", 1.5);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Copied here because the recorder and its text end with the block, which also restores the
    // default sink.
    taken = trace.text;
  }
  EXPECT_EQ(taken, "size: 3x4\n\nangle: 1.50\n");
}

TEST(NarrowString, ReplacesCharactersAbove255) {
  char out[8];
  NarrowString(L"a\u00e9\u20acz", out, '?');
  // U+00E9 is below 256 and stays as the byte 0xE9; U+20AC becomes '?'.
  EXPECT_STREQ(out, "a\xe9?z");
}

TEST(FloatHelpers, NearlyEqualAndRoundAwayFromZero) {
  EXPECT_FALSE(FloatNearlyEqual(0.0f, 1e-30f));
  EXPECT_TRUE(FloatNearlyEqual(0.0f, 0.0f));
  EXPECT_TRUE(FloatNearlyEqual(1.0f, 1.0f + std::ldexp(1.0f, -23)));
  // 2^-23 is one unit in the last place of 1.0f and passes; 2^-21 is four units and fails.
  EXPECT_FALSE(FloatNearlyEqual(1.0f, 1.0f + std::ldexp(1.0f, -21)));
  // -0.4 gives floor(0.9) = 0, and the sign is then put back.
  const std::pair<float, float> rounds[] = {{2.5f, 3.0f}, {-2.5f, -3.0f}, {2.49f, 2.0f}, {-0.4f, -0.0f},
                                            {0.0f, 0.0f}};
  for (auto [x, r] : rounds) EXPECT_EQ(RoundAwayFromZero(x), r) << x;
  EXPECT_EQ(RoundAwayFromZero(3e9f), 3e9f + 0.5f);  // too large to round: |x| + 0.5
}

TEST(DrawPlaceholderPattern, LowImagesStayPlainGrey) {
  TBitmap3U8 image;
  ASSERT_TRUE(image.Create(8, 39));
  DrawPlaceholderPattern(image);
  // With 39 rows a band is 4.875 rows, so the ridge is 0.975, truncated to 0.
  EXPECT_TRUE(image.IsUniform(108, 108, 108));
}

TEST(DrawPlaceholderPattern, RidgesRiseTowardsEachBandCentreAndFallBack) {
  // 80 rows: bands of 10, ridges of 2 rows, steps of 20 grey levels.
  TBitmap3U8 image;
  ASSERT_TRUE(image.Create(5, 80));
  DrawPlaceholderPattern(image);
  const int expected[10] = {108, 108, 108, 108, 128, 148, 128, 108, 108, 108};
  for (int band = 0; band < 8; ++band)
    for (int row = 0; row < 10; ++row)
      for (int x : {0, 4}) {
        int r, g, b;
        image.GetPixel(x, band * 10 + row, r, g, b);
        EXPECT_EQ(r, expected[row]) << "row " << band * 10 + row;
        EXPECT_EQ(b, expected[row]);
      }
}
