/*
 * Tests the match search at two levels: SearchLevel against a one-pixel target, where each seed
 * position's error is known in advance, and SearchArray with PrepareTargetPyramid over generated
 * seed images. The SearchLevel cases cover near-position replacement, tie order, the maximum,
 * phase penalties and mask rules. The SearchArray cases cover finding a cut-out place,
 * normalisation, accumulation across calls and phase ranking. Found copies candidates into vectors
 * so that whole result lists compare with == and print readably on failure.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "synthesis/depth_work.h"
#include "synthesis/error_kernels.h"
#include "synthesis/processing_context.h"
#include "synthesis/search_array_set.h"
#include "synthesis/search_test_images.h"

namespace {

struct Found {
  float error;
  int32_t x, y;
};

std::vector<Found> Contents(const TGrowArray<TMatchCandidate>& list) {
  std::vector<Found> found;
  for (uint64_t i = 0; i < list.count; ++i) found.push_back({list[i].error, list[i].x, list[i].y});
  return found;
}

// A seed row whose channels hold 100 + offset[x], searched against a 1 x 1 target of
// 100, so the error at x is offset[x]^2.
class SearchLevelTest : public testing::Test {
 protected:
  // The patch and the one match region are the single target pixel; set.patch is where SearchLevel
  // reads the patch rectangle.
  void SetUp() override {
    work.patchRect = TIntRect{0, 0, 1, 1};
    work.matchRegions.Append(TIntRect{0, 0, 1, 1});
    set.patch = &work;
  }
  std::unique_ptr<TBitmap3U8> SeedRow(const std::vector<int>& offsets) {
    auto seed = UniformImage(uint32_t(offsets.size()), 1, 100);
    for (size_t x = 0; x < offsets.size(); ++x) {
      const int v = 100 + offsets[x];
      seed->SetPixel(int(x), 0, v, v, v);
    }
    return seed;
  }
  std::vector<Found> Search(const TBitmap3& seed, uint32_t maximum, const TIntRect& window,
                            const TPhaseTarget& phase = {}, const TBitmap1Core<unsigned char>* mask = nullptr,
                            int level = 0) {
    list.Clear();
    set.SearchLevel(list, maximum, seed, window, mask, phase, *target, work.matchRegions, level);
    return Contents(list);
  }

  TProcessingContext context;
  TSearchArraySet set{&context};
  TDepthWork work;
  std::unique_ptr<TBitmap3U8> target = UniformImage(1, 1, 100);
  TGrowArray<TMatchCandidate> list;
};

bool operator==(const Found& a, const Found& b) { return a.error == b.error && a.x == b.x && a.y == b.y; }

void PrintTo(const Found& f, std::ostream* os) { *os << "{" << f.error << " @" << f.x << "," << f.y << "}"; }

TEST_F(SearchLevelTest, ANearbyPositionReplacesOnlyAWorseEntry) {
  const auto seed = SeedRow({2, 3, 1, 4, 2, 5});  // errors 4 9 1 16 4 25
  // The plain and the SSE2 kernel must give the same list.
  for (uint8_t sse2 : {0, 1}) {
    context.hasSse2 = sse2;
    // 1 at x = 2 replaces 4 at x = 0; x = 5 lies three away from it and stays.
    EXPECT_EQ(Search(*seed, 10, TIntRect{0, 0, 6, 1}), (std::vector<Found>{{1, 2, 0}, {25, 5, 0}}));
  }
}

TEST_F(SearchLevelTest, EqualErrorsGoWhereTheBisectionMeetsThem) {
  const auto seed = SeedRow({2, 9, 9, 2});
  // The errors are 4, 81, 81, 4. x = 1 and 2 lie within two pixels of x = 0 and lose. x = 3 lies
  // three away, and the bisection finds the equal 4 at index 0, so it goes first.
  EXPECT_EQ(Search(*seed, 10, TIntRect{0, 0, 4, 1}), (std::vector<Found>{{4, 3, 0}, {4, 0, 0}}));
}

TEST_F(SearchLevelTest, KeepsTheBestUpToTheMaximum) {
  const auto seed = SeedRow({3, 100, 100, 1, 100, 100, 2, 100, 100, 4});
  // Errors 9, 1, 4 and 16 sit at x = 0, 3, 6 and 9, and the other positions lie near one of them
  // and lose. 1 fills the list to two, making 9 the bound; 4 pushes 9 out; 16 exceeds 4.
  EXPECT_EQ(Search(*seed, 2, TIntRect{0, 0, 10, 1}), (std::vector<Found>{{1, 3, 0}, {4, 6, 0}}));
  // A list already full of better entries takes nothing worse.
  list.Clear();
  list.Append(TMatchCandidate{0.5f, 50, 50, 0});
  list.Append(TMatchCandidate{0.75f, 60, 60, 0});
  // The bound is 0.75 from the start, and every error here is at least 1.
  set.SearchLevel(list, 2, *seed, TIntRect{0, 0, 10, 1}, nullptr, {}, *target, work.matchRegions, 0);
  EXPECT_EQ(Contents(list), (std::vector<Found>{{0.5f, 50, 50}, {0.75f, 60, 60}}));
}

TEST_F(SearchLevelTest, PhaseFactorGrowsWithTheDistanceFromThePhase) {
  const auto seed = SeedRow(std::vector<int>(80, 1));  // error 1 everywhere
  TPhaseTarget phase;
  phase.hasX = true;
  phase.phaseX = 10;
  phase.periodX = 64;
  const float g = 1 - 2.0f / 64;
  struct Case {
    int x;
    float factor;
  };
  const Case cases[] = {
      {10, 1}, {74, 1}, {11, 1}, {9, 1},  // at most one pixel out of phase
      {12, 2 + 8 * (g - 0.9375f) / g},    // about 2.26
      {8, 2 + 8 * (g - 0.9375f) / g},
      {42, 10},                           // half a period away
  };
  for (const Case& c : cases) {
    // One position per window, so the error is 1 times the phase factor; x = 74 is a full period
    // from 10.
    const auto found = Search(*seed, 10, TIntRect{c.x, 0, c.x + 1, 1}, phase);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_FLOAT_EQ(found[0].error, c.factor) << "x " << c.x;
  }
}

TEST_F(SearchLevelTest, PhaseScalesWithTheLevelAndCountsFromThePatchCorner) {
  const auto seed = SeedRow(std::vector<int>(40, 1));
  work.matchRegions[0] = TIntRect{0, 0, 2, 2};  // 1 x 1 at level 1
  set.patchOffsetX = 4;                          // 2 at level 1
  TPhaseTarget phase;
  phase.hasX = true;
  phase.phaseX = 10;   // 5 at level 1
  phase.periodX = 64;  // 32 at level 1
  const float g = 1 - 2.0f / 32;
  // Patch corner 2 + 4 = 6 lies one pixel from the phase; 7 lies two.
  EXPECT_FLOAT_EQ(Search(*seed, 10, TIntRect{4, 0, 5, 1}, phase, nullptr, 1).at(0).error, 1.0f);
  EXPECT_FLOAT_EQ(Search(*seed, 10, TIntRect{5, 0, 6, 1}, phase, nullptr, 1).at(0).error,
                  2 + 8 * (g - 0.875f) / g);
}

TEST_F(SearchLevelTest, TheLessCloseAxisSetsThePenaltyWithItsOwnPeriod) {
  auto seed = UniformImage(20, 20, 101);
  TPhaseTarget phase;
  phase.hasX = true;
  phase.periodX = 64;  // x = 2: closeness 0.9375
  phase.hasY = true;
  phase.periodY = 32;  // y = 2: closeness 0.875
  const float g = 1 - 2.0f / 32;
  // Seed 101 against target 100 gives error 1. The y axis, being less close, sets the penalty with
  // period 32 rather than 64.
  const auto found = Search(*seed, 10, TIntRect{2, 2, 3, 3}, phase);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_FLOAT_EQ(found[0].error, 2 + 8 * (g - 0.875f) / g);
}

TEST_F(SearchLevelTest, TheSeedMaskMustHoldThePatchAndEveryRegion) {
  const auto seed = SeedRow(std::vector<int>(8, 1));
  const auto mask = MaskWithRect(8, 1, 255, TIntRect{3, 0, 4, 1}, 0);
  auto at = [&](int x) { return Search(*seed, 10, TIntRect{x, 0, x + 1, 1}, {}, mask.get()).size(); };
  // The mask is 255 except at x = 3.
  EXPECT_EQ(at(2), 1u);
  EXPECT_EQ(at(3), 0u);
  work.patchRect = TIntRect{0, 0, 2, 1};  // now the patch at x = 2 covers the unusable pixel
  EXPECT_EQ(at(2), 0u);
  EXPECT_EQ(at(4), 1u);
  work.matchRegions.Append(TIntRect{0, 0, 0, 1});  // a region without area rejects every masked position
  EXPECT_EQ(at(4), 0u);
  EXPECT_EQ(Search(*seed, 10, TIntRect{4, 0, 5, 1}).size(), 1u);  // unless there is no mask
}

// A 128 x 128 noise seed and a 48 x 48 context cut from it at (40, 32), whose patch
// lies at (16, 16) with the bands above and left of it known.
class SearchArrayTest : public testing::Test {
 protected:
  void SetUp() override {
    testing::internal::CaptureStdout();
    // Build's console output is captured and dropped.
    ASSERT_TRUE(set.Build(seed.get(), nullptr, 0, kVariantSeed, 0, 0));
    testing::internal::GetCapturedStdout();
    CutOutContext(work, *seed);
  }
  // The normalised error of a level-0 position.
  float ErrorAt(int x, int y) {
    float sum = 0;
    for (uint64_t i = 0; i < work.matchRegions.count; ++i) {
      const TIntRect& r = work.matchRegions[i];
      sum += float(PatchSquaredError(*seed, x + r.left, y + r.top, *work.contextImage, r.left, r.top, r.Width(),
                                     r.Height()));
    }
    // The divisor 65025 is 255 squared, and the test expects SearchArray's errors to equal these,
    // with no phase penalty.
    return sum / (float(work.knownPixelCount) * 65025.0f);
  }

  TProcessingContext processing;
  std::unique_ptr<TBitmap3U8> seed = NoiseImage(128, 128, 11);
  TSearchArraySet set{&processing};
  TDepthWork work;
  TGrowArray<TMatchCandidate> out;
};

TEST_F(SearchArrayTest, FindsTheCutOutPlaceThroughThePyramidAndNormalisesTheErrors) {
  // A 128-pixel seed gives 4 levels, but the 48-pixel context gives 48, 24 and 12. That makes only
  // 3 target levels, so the search starts at level 2.
  ASSERT_EQ(set.arrays[0]->levels.count, 4u);
  const int64_t returned = set.SearchArray(out, 10, &work, 0, TIntPoint{});
  EXPECT_EQ(returned, int64_t(out.count));
  ASSERT_GT(out.count, 1u);
  EXPECT_LE(out.count, 10u);
  EXPECT_EQ(set.targetLevelCount, 3);
  // The context starts 16 pixels before the patch on each axis.
  EXPECT_EQ(set.patchOffsetX, 16);
  EXPECT_EQ(set.patchOffsetY, 16);
  // The exact cut-out place comes first with error 0.
  EXPECT_EQ(out[0].x, 40);
  EXPECT_EQ(out[0].y, 32);
  EXPECT_EQ(out[0].error, 0.0f);
  for (uint64_t i = 0; i < out.count; ++i) {
    EXPECT_EQ(out[i].arrayIndex, 0);
    EXPECT_FLOAT_EQ(out[i].error, ErrorAt(out[i].x, out[i].y));
    if (i > 0) {
      EXPECT_LE(out[i - 1].error, out[i].error);
    }
  }
}

TEST_F(SearchArrayTest, AppendsAtMostCountAndKeepsTheListInOrder) {
  for (uint8_t sse2 : {0, 1}) {
    processing.hasSse2 = sse2;
    out.Clear();
    set.SearchArray(out, 2, &work, 0, TIntPoint{});
    ASSERT_EQ(out.count, 2u);
    set.SearchArray(out, 3, &work, 0, TIntPoint{});
    // out is not cleared between calls, so it holds 2 + 3 entries and the exact place appears
    // twice.
    ASSERT_EQ(out.count, 5u);
    EXPECT_EQ(out[0].error, 0.0f);
    EXPECT_EQ(out[1].error, 0.0f);  // the same place found twice
    for (uint64_t i = 1; i < out.count; ++i) EXPECT_LE(out[i - 1].error, out[i].error);
  }
  // Only array 0 was built, so index 1 returns -1.
  EXPECT_EQ(set.SearchArray(out, 2, &work, 1, TIntPoint{}), -1);
}

TEST_F(SearchArrayTest, ContributesNothingWhenNoLevelHasARegionLeft) {
  work.matchRegions.Clear();
  // No regions means no level qualifies, so out stays empty.
  EXPECT_EQ(set.SearchArray(out, 10, &work, 0, TIntPoint{}), 0);
}

TEST(SearchArrayPhase, KeepsMatchesInPhaseWithTheAnchor) {
  // Two equally good places for the known band left of the patch: patch corners at
  // 10 and 76; the period 64 from the anchor 10 puts 76 two pixels out of phase.
  auto seed = UniformImage(100, 20, 0);
  // Columns 6 to 9 and 72 to 75 are 101, each 1 above the context's 100 under the known band. The
  // patch corner lies 4 to the right of a candidate, at 10 or 76.
  for (int y = 0; y < 8; ++y)
    for (int x : {6, 7, 8, 9, 72, 73, 74, 75}) seed->SetPixel(x, y, 101, 101, 101);
  TProcessingContext processing;
  TSearchArraySet set{&processing};
  testing::internal::CaptureStdout();
  ASSERT_TRUE(set.Build(seed.get(), nullptr, 0, kVariantSeed, 64, 0));
  testing::internal::GetCapturedStdout();
  set.arrays[0]->anchorX = 10;
  set.arrays[0]->anchorY = 0;
  TDepthWork work;
  work.contextImage = UniformImage(8, 8, 100).release();
  work.patchRect = TIntRect{4, 0, 8, 8};
  work.contextLeft = -4;
  work.matchRegions.Append(TIntRect{0, 0, 4, 8});
  work.knownPixelCount = 32;
  const float exact = 32.0f / (32.0f * 65025.0f);
  const float g = 0.96875f;  // 1 - 2 / 64
  // Mirrors SearchLevel's penalty: 2 to 10 times the error below one pixel out of phase, else 1.
  auto factor = [&](float closeness) { return closeness < g ? 2 + 8 * (g - closeness) / g : 1.0f; };
  struct Case {
    int32_t offsetX;     // from the first patch
    float closeness10;   // of patch corner 10
    float closeness76;   // of patch corner 76
  };
  const Case cases[] = {
      {128, 1.0f, 0.9375f},    // phase 10
      {-54, 0.6875f, 0.75f},   // phase 10 + (-54 mod 64) = 20
  };
  // For offset -54, corner 10 lies 54 of 64 past phase 20, closeness 0.6875. Corner 76 lies 56
  // past it, closeness 0.75, so 72 ranks first.
  for (const Case& c : cases) {
    TGrowArray<TMatchCandidate> out;
    set.SearchArray(out, 10, &work, 0, TIntPoint{c.offsetX, 0});
    bool seen6 = false, seen72 = false;
    for (uint64_t i = 0; i < out.count; ++i) {
      if (out[i].x == 6 && out[i].y == 0) {
        seen6 = true;
        EXPECT_FLOAT_EQ(out[i].error, exact * factor(c.closeness10)) << c.offsetX;
      }
      if (out[i].x == 72 && out[i].y == 0) {
        seen72 = true;
        EXPECT_FLOAT_EQ(out[i].error, exact * factor(c.closeness76)) << c.offsetX;
      }
    }
    EXPECT_TRUE(seen6 && seen72) << c.offsetX;
    EXPECT_EQ(out[0].x, c.closeness10 > c.closeness76 ? 6 : 72) << c.offsetX;
  }
}

TEST(PrepareTargetPyramid, NeverMoreLevelsThanTheSeedAndStopsBelowSixteen) {
  const auto large = UniformImage(256, 256, 9);  // 5 levels
  const auto small = UniformImage(64, 40, 9);    // 2 levels
  // Array 0 comes from the 256-pixel seed and array 1 from the 64 x 40 one.
  TSearchArraySet set;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(set.Build(large.get(), nullptr, 0, kVariantSeed, 0, 0));
  ASSERT_TRUE(set.Build(small.get(), nullptr, 1, kVariantSeed, 0, 0));
  testing::internal::GetCapturedStdout();
  struct Case {
    uint32_t side;
    int array;
    int32_t levels;
    uint32_t lastSide;
  };
  const Case cases[] = {
      {40, 0, 3, 10},    // the last level may be 8 to 15 pixels
      {200, 0, 5, 12},   // limited by the seed's 5 levels
      {15, 0, 1, 15},
      {100, 1, 2, 50},
      {40, 0, 3, 10},    // again, reusing the levels made before
  };
  // 40 gives 40, 20, 10, and 200 gives 200, 100, 50, 25, 12. 100 on array 1 stops at 50 after the
  // seed's 2 levels.
  for (const Case& c : cases) {
    const auto context = UniformImage(c.side, c.side, 9);
    ASSERT_TRUE(set.PrepareTargetPyramid(context.get(), *set.arrays[c.array]));
    EXPECT_EQ(set.targetLevelCount, c.levels) << c.side;
    EXPECT_EQ(set.targetLevels[0], context.get());
    EXPECT_EQ(set.targetLevels[c.levels - 1]->GetWidth(), c.lastSide) << c.side;
  }
  // The most levels ever made was 5, and later calls reuse rather than add bitmaps.
  EXPECT_EQ(set.targetLevels.count, 5u);
}

}  // namespace
