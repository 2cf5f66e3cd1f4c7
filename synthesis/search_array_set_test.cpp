/*
 * Tests TSearchArraySet on generated images: pyramid depth and level sizes, the alternating
 * reduction phase checked against reductions built separately, mask pyramids and their averaged
 * values, the error scale, truncation, and how SetAnchor spreads an anchor through a group of
 * mirrored variants. The trace text of each Build is compared where it matters; everywhere else
 * stdout is captured so nothing reaches the test output.
 */
#include "synthesis/search_array_set.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "imaging/trace_recorder.h"
#include "synthesis/search_test_images.h"

namespace {

// Input size, expected level count and expected size of the last level.
struct PyramidCase {
  uint32_t width, height;
  uint64_t levels;
  uint32_t lastWidth, lastHeight;
};

TEST(SearchArraySet, PyramidsStopBeforeASideBelowSixteenAndAtEightLevels) {
  // 32 x 33 halves to 16 x 16, which is just long enough, while 31 x 200 halves to 15 on one side
  // and keeps only level 0.
  const PyramidCase cases[] = {
      {100, 60, 2, 50, 30},       // 25 x 15 is not made
      {4096, 4096, 8, 32, 32},    // never a ninth level
      {31, 200, 1, 31, 200},      // below 32 on a side: level 0 only
      {32, 33, 2, 16, 16},
  };
  for (const PyramidCase& c : cases) {
    const auto image = NoiseImage(c.width, c.height, 7);
    TSearchArraySet set;
    TraceRecorder trace;
    // Captured stdout must stay empty, while the recorder must hold the single DebugTrace line
    // followed by a newline.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(set.Build(image.get(), nullptr, 0, kVariantSeed, 0, 0));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // the trace goes through DebugTrace only
    const TSearchArray& array = *set.arrays[0];
    ASSERT_EQ(array.levels.count, c.levels) << c.width << "x" << c.height;
    EXPECT_EQ(array.levels[0], image.get());
    for (uint64_t i = 1; i < array.levels.count; ++i) {
      EXPECT_EQ(array.levels[i]->GetWidth(), array.levels[i - 1]->GetWidth() / 2);
      EXPECT_EQ(array.levels[i]->GetHeight(), array.levels[i - 1]->GetHeight() / 2);
    }
    EXPECT_EQ((*array.levels.Last())->GetWidth(), c.lastWidth);
    EXPECT_EQ((*array.levels.Last())->GetHeight(), c.lastHeight);
    EXPECT_EQ(array.maskLevels.count, 0u);
    EXPECT_EQ(trace.text, "SearchArray[0] Pyramid built with " + std::to_string(c.levels) + " levels, minSize: " +
                         std::to_string(c.lastWidth) + "x" + std::to_string(c.lastHeight) + "\n");
  }
}

TEST(SearchArraySet, LevelsAlternateTheReductionPhase) {
  const auto image = NoiseImage(100, 100, 3);
  TSearchArraySet set;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(set.Build(image.get(), nullptr, 0, kVariantSeed, 0, 0));
  testing::internal::GetCapturedStdout();
  const TSearchArray& array = *set.arrays[0];
  ASSERT_EQ(array.levels.count, 3u);
  // Reference levels are reduced separately, with the even filter on the image and the odd one on
  // that result; memcmp relies on three bytes per 8-bit pixel.
  TBitmap3U8 even, odd;
  even.Create(50, 50);
  ASSERT_TRUE(even.Reduce2xFast(*image));
  odd.Create(25, 25);
  ASSERT_TRUE(odd.Reduce2xFastOdd(even));
  EXPECT_EQ(0, memcmp(array.levels[1]->GetPixels(), even.GetPixels(), 50 * 50 * 3));
  EXPECT_EQ(0, memcmp(array.levels[2]->GetPixels(), odd.GetPixels(), 25 * 25 * 3));
}

TEST(SearchArraySet, MaskLevelsFollowTheImageLevelsAndNeedAWholeUsableBlock) {
  const auto image = NoiseImage(100, 64, 5);
  // One unusable pixel at (10, 20): the blocks above it at every level become unusable.
  const auto mask = MaskWithRect(100, 64, 255, TIntRect{10, 20, 11, 21}, 0);
  TSearchArraySet set;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(set.Build(image.get(), mask.get(), 0, kVariantSeed, 0, 0));
  testing::internal::GetCapturedStdout();
  const TSearchArray& array = *set.arrays[0];
  ASSERT_EQ(array.levels.count, 3u);
  ASSERT_EQ(array.maskLevels.count, 3u);
  EXPECT_EQ(array.maskLevels[0], mask.get());
  const TBitmap1Core<unsigned char>& level1 = *array.maskLevels[1];
  const TBitmap1Core<unsigned char>& level2 = *array.maskLevels[2];
  EXPECT_EQ(level1.GetWidth(), 50u);
  EXPECT_EQ(level1.GetHeight(), 32u);
  EXPECT_EQ(level2.GetWidth(), 25u);
  EXPECT_EQ(level2.GetHeight(), 16u);
  EXPECT_EQ(level1.GetMaxValue(), 255);
  EXPECT_EQ(level1.At(5, 10), 191);  // (3 * 255) >> 2
  EXPECT_EQ(level1.At(6, 10), 255);
  EXPECT_EQ(level2.At(2, 5), 239);   // (191 + 3 * 255) >> 2
  EXPECT_EQ(level2.At(3, 5), 255);
}

TEST(SearchArraySet, AMaskOfAnotherSizeIsIgnored) {
  const auto image = NoiseImage(64, 64, 5);
  // Image 64 x 64 against a 64 x 63 mask.
  const auto mask = MaskWithRect(64, 63, 255, TIntRect{}, 0);
  TSearchArraySet set;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(set.Build(image.get(), mask.get(), 0, kVariantSeed, 0, 0));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(set.arrays[0]->maskLevels.count, 0u);
}

TEST(SearchArraySet, RecordsTheArgumentsNumbersTheTraceAndFixesTheErrorScaleOnce) {
  const auto first = NoiseImage(40, 40, 1);
  // A 20 x 20 float image gives one level only, because 10 x 10 is below the minimum.
  TBitmap3Float second;
  second.Create(20, 20);
  TSearchArraySet set;
  TraceRecorder trace;
  // 40 x 40 reduces once to 20 x 20, so the first array has two levels.
  ASSERT_TRUE(set.Build(first.get(), nullptr, 3, kVariantMirrorLeftRight, 12.5f, -4.0f));
  ASSERT_TRUE(set.Build(&second, nullptr, 3, kVariantRotate180, 12.5f, -4.0f));
  EXPECT_EQ(trace.text,
            "SearchArray[0] Pyramid built with 2 levels, minSize: 20x20\n"
            "SearchArray[1] Pyramid built with 1 levels, minSize: 20x20\n");
  const TSearchArray& array = *set.arrays[0];
  EXPECT_EQ(array.group, 3);
  EXPECT_EQ(array.variant, kVariantMirrorLeftRight);
  EXPECT_EQ(array.periodX, 12.5f);
  EXPECT_EQ(array.periodY, -4.0f);
  EXPECT_EQ(array.anchorX, -1);
  EXPECT_EQ(array.anchorY, -1);
  EXPECT_EQ(set.errorScale, 65025.0f);  // the float array that followed changed nothing

  // Clear empties the arrays, so the next Build counts as the first and sets the scale from the
  // float image.
  set.Clear();
  EXPECT_EQ(set.arrays.count, 0u);
  testing::internal::CaptureStdout();
  ASSERT_TRUE(set.Build(&second, nullptr, 0, kVariantSeed, 0, 0));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(set.errorScale, 1.0f);  // float images run up to 1
}

TEST(SearchArraySet, TruncateDeletesOnlyTheLaterArrays) {
  const auto image = NoiseImage(64, 64, 1);
  TSearchArraySet set;
  testing::internal::CaptureStdout();
  // All three arrays borrow the same image, so truncation must not delete it.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(set.Build(image.get(), nullptr, i, kVariantSeed, 0, 0));
  testing::internal::GetCapturedStdout();
  TSearchArray* kept = set.arrays[0];
  set.Truncate(1);
  ASSERT_EQ(set.arrays.count, 1u);
  EXPECT_EQ(set.arrays[0], kept);
  // A count above the current size is a no-op.
  set.Truncate(5);
  EXPECT_EQ(set.arrays.count, 1u);
}

// Seed 100 x 60 and its three variants in one group, and one other seed.
class SetAnchorTest : public testing::Test {
 protected:
  // Arrays 0 to 3 form group 0 in the order seed, top-bottom, left-right, rotation; array 4 is a
  // separate seed in group 4.
  void SetUp() override {
    testing::internal::CaptureStdout();
    for (int32_t variant : {kVariantSeed, kVariantMirrorTopBottom, kVariantMirrorLeftRight, kVariantRotate180})
      ASSERT_TRUE(set.Build(image.get(), nullptr, 0, variant, 0, 0));
    ASSERT_TRUE(set.Build(image.get(), nullptr, 4, kVariantSeed, 0, 0));
    testing::internal::GetCapturedStdout();
  }
  void ExpectAnchor(uint64_t i, int32_t x, int32_t y) {
    EXPECT_EQ(set.arrays[i]->anchorX, x) << "array " << i;
    EXPECT_EQ(set.arrays[i]->anchorY, y) << "array " << i;
  }

  std::unique_ptr<TBitmap3U8> image = NoiseImage(100, 60, 1);
  TSearchArraySet set;
};

TEST_F(SetAnchorTest, MapsThePositionThroughEachVariantsMirrors) {
  set.SetAnchor(1, TIntPoint{10, 20});  // taken from the top-bottom mirror
  ExpectAnchor(0, 10, 40);
  ExpectAnchor(1, 10, 20);
  ExpectAnchor(2, 90, 40);  // both mirrors apart
  ExpectAnchor(3, 90, 20);  // the rotation is both mirrors
  ExpectAnchor(4, -1, -1);  // another group

  // Array 0 was anchored by the group, so a second call changes nothing.
  set.SetAnchor(0, TIntPoint{1, 2});  // anchors stay for the generation
  ExpectAnchor(0, 10, 40);
  set.SetAnchor(4, TIntPoint{7, 8});
  ExpectAnchor(4, 7, 8);
}

TEST_F(SetAnchorTest, FromTheRotationAndOutsideAnyGroup) {
  // Moving array 4 out of every group also keeps it out of group 0's spread.
  set.arrays[4]->group = -1;
  // From the rotation (3) at (30, 5): the seed gets flips 3, so (70, 55); top-bottom gets 3 ^ 1 =
  // 2, so (70, 5); left-right gets 3 ^ 2 = 1, so (30, 55).
  set.SetAnchor(3, TIntPoint{30, 5});
  ExpectAnchor(0, 70, 55);
  ExpectAnchor(1, 70, 5);
  ExpectAnchor(2, 30, 55);
  ExpectAnchor(3, 30, 5);
  ExpectAnchor(4, -1, -1);
  set.SetAnchor(4, TIntPoint{3, 4});
  ExpectAnchor(4, 3, 4);
  set.SetAnchor(5, TIntPoint{3, 4});  // beyond the arrays: nothing
}

}  // namespace
