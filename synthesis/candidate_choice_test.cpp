/*
 * Checks where the engine takes a patch from: PickCandidate's random choice among the nearly best
 * candidates, FindBestMatch's sharing of candidate slots among search arrays and its anchoring of
 * the chosen array, and PickStartPatch's scan for a place the mask fully allows. The fixture seeds
 * the engine's random stream with a fixed value, so every draw sequence repeats from run to run.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "synthesis/processing_context.h"
#include "synthesis/random_stream.h"
#include "synthesis/search_test_images.h"
#include "synthesis/synthesis_engine.h"

namespace {

// PickCandidate draws from this stream; DrawsEvenWhenOnlyOneCandidateQualifies replays it with a
// TRandomStream seeded the same way.
constexpr uint32_t kStreamSeed = 77;

class CandidateChoiceTest : public testing::Test {
 protected:
  void SetUp() override {
    engine.streamIndex = context.AddRandomStream(kStreamSeed);
    engine.threshold = 0.02f;
  }
  bool Add(TBitmap3* image, TBitmap1Core<unsigned char>* mask = nullptr) {
    // AddSeed prints; capturing keeps that output out of the test log, and the captured text is
    // dropped.
    testing::internal::CaptureStdout();
    const bool added = engine.AddSeed(image, mask, 0, 0, 0);
    testing::internal::GetCapturedStdout();
    return added;
  }
  void SetPatchSize(int32_t width, int32_t height) {
    TPatchGrid grid{};
    grid.cellWidth = width;
    grid.cellHeight = height;
    engine.patchGrids.Append(grid);
  }

  TProcessingContext context;
  TSynthesisEngine engine{&context};
};

struct BoundCase {
  std::vector<float> errors;
  float threshold;
  uint64_t choices;  // leading entries that may be taken
};

TEST_F(CandidateChoiceTest, PicksAtRandomAmongTheNearlyBest) {
  // Traced with threshold 0.02: in the third case the best is 0.01, so the bound is 0.011 and
  // 0.0111 falls out. In the second case nothing is at or below the threshold bound, so choices
  // falls back to 1. These outcomes need blendFloor above 9e-5 and at most 1.05e-4.
  const BoundCase cases[] = {
      {{0.0f, 5e-5f, 9e-5f}, 0.02f, 3},            // all exact: up to half the threshold
      {{0.05f, 0.051f, 0.06f}, 0.02f, 1},          // all above the threshold: the best
      {{0.01f, 0.0105f, 0.0111f, 0.02f}, 0.02f, 2},  // within 1.1 times the best
      {{5e-5f, 0.05f, 0.06f}, 0.02f, 1},           // the exact one, not the poor ones
      {{5e-5f, 1.05e-4f, 0.05f}, 0.02f, 2},        // 1.1 times the best above the floor
  };
  for (const BoundCase& c : cases) {
    engine.threshold = c.threshold;
    TGrowArray<TMatchCandidate> list;
    // Entry i has x = 10 i, y = i and arrayIndex 100 + i, so every output traces back to its
    // entry.
    for (size_t i = 0; i < c.errors.size(); ++i)
      list.Append(TMatchCandidate{c.errors[i], int32_t(10 * i), int32_t(i), int32_t(100 + i)});
    std::set<int32_t> taken;
    for (int draw = 0; draw < 64; ++draw) {
      int32_t arrayIndex = -1;
      TIntPoint position;
      float error = -1;
      engine.PickCandidate(arrayIndex, position, error, list, 32, 32);
      const uint64_t i = uint64_t(arrayIndex - 100);
      ASSERT_LT(i, c.errors.size());
      EXPECT_EQ(position.x, int32_t(10 * i));
      EXPECT_EQ(position.y, int32_t(i));
      EXPECT_EQ(error, c.errors[i]);
      taken.insert(int32_t(i));
    }
    EXPECT_EQ(taken.size(), c.choices) << "first error " << c.errors[0];
    // The largest index taken is choices - 1, so the allowed entries are the leading ones.
    EXPECT_EQ(*taken.rbegin(), int32_t(c.choices - 1));
  }
}

TEST_F(CandidateChoiceTest, DrawsEvenWhenOnlyOneCandidateQualifies) {
  TGrowArray<TMatchCandidate> list;
  list.Append(TMatchCandidate{0.05f, 1, 2, 0});
  list.Append(TMatchCandidate{0.06f, 3, 4, 0});
  int32_t arrayIndex;
  TIntPoint position;
  float error;
  engine.PickCandidate(arrayIndex, position, error, list, 32, 32);
  EXPECT_EQ(position.x, 1);
  // Skipping one value and comparing the next shows that the call consumed exactly one draw.
  TRandomStream reference;
  reference.Seed(kStreamSeed);
  reference.Next();
  EXPECT_EQ(context.Random(engine.streamIndex), reference.Next());

  // The draw comes before the empty check, so an empty list still advances the stream and then
  // yields -1.
  list.Clear();
  engine.PickCandidate(arrayIndex, position, error, list, 32, 32);  // nothing to read
  EXPECT_EQ(arrayIndex, -1);
  EXPECT_EQ(error, -1.0f);
}

// A context cut out of a 128 x 128 noise seed.
class FindBestMatchTest : public CandidateChoiceTest {
 protected:
  void SetUp() override {
    CandidateChoiceTest::SetUp();
    CutOutContext(work, *seed);
  }
  std::vector<uint64_t> CandidatesPerArray() {
    std::vector<uint64_t> counts(engine.seedEntries.count);
    for (uint64_t i = 0; i < engine.matchCandidates.count; ++i) ++counts.at(engine.matchCandidates[i].arrayIndex);
    return counts;
  }

  std::unique_ptr<TBitmap3U8> seed = NoiseImage(128, 128, 11);
  TDepthWork work;
};

TEST_F(FindBestMatchTest, ReturnsThePatchCornerOfTheExactPlaceAndAnchorsItsArray) {
  ASSERT_TRUE(Add(seed.get()));
  int32_t arrayIndex = -1;
  TIntPoint position;
  // The corner (56, 48) does not depend on x and y, which only shift the phase offset; the next
  // test gets it with (0, 0).
  EXPECT_EQ(engine.FindBestMatch(arrayIndex, position, work, 300, 200, 16, 16), 0.0f);
  EXPECT_EQ(arrayIndex, 0);
  EXPECT_EQ(position.x, 56);
  EXPECT_EQ(position.y, 48);
  EXPECT_EQ(engine.searchArrays.arrays[0]->anchorX, 56);
  EXPECT_EQ(engine.searchArrays.arrays[0]->anchorY, 48);
  EXPECT_GT(engine.matchCandidates.count, 2u);
  EXPECT_LE(engine.matchCandidates.count, 10u);
}

TEST_F(FindBestMatchTest, ShareTenCandidatesAmongTheArrays) {
  struct Case {
    int entries;
    uint64_t perArray;
  };
  // The slots are 10 / entries with a floor of 2: 2 entries give 5, 3 give 3 (remainder dropped),
  // and 5 give 2.
  for (const Case& c : {Case{2, 5}, Case{3, 3}, Case{5, 2}}) {
    engine.ClearSeeds();
    for (int i = 0; i < c.entries; ++i) ASSERT_TRUE(Add(seed.get()));
    int32_t arrayIndex = -1;
    TIntPoint position;
    EXPECT_EQ(engine.FindBestMatch(arrayIndex, position, work, 0, 0, 16, 16), 0.0f);
    EXPECT_EQ(position.x, 56);
    for (uint64_t count : CandidatesPerArray()) EXPECT_EQ(count, c.perArray) << c.entries << " entries";
    // Each array is its own seed here: only the chosen one is anchored.
    for (int i = 0; i < c.entries; ++i)
      EXPECT_EQ(engine.searchArrays.arrays[i]->anchorX >= 0, i == arrayIndex) << i;
  }
}

TEST_F(FindBestMatchTest, NoCandidateAnywhere) {
  ASSERT_TRUE(Add(seed.get()));
  work.matchRegions.Clear();
  int32_t arrayIndex = -1;
  TIntPoint position;
  EXPECT_EQ(engine.FindBestMatch(arrayIndex, position, work, 0, 0, 16, 16), -1.0f);
}

TEST_F(CandidateChoiceTest, StartPatchTakesTheOnlyFullyUsablePlace) {
  const auto seed = NoiseImage(64, 64, 3);
  // Only a 16 x 16 rectangle at (37, 5) is allowed, exactly one patch, so that corner is the only
  // start passing IsRectUniform.
  const auto mask = MaskWithRect(64, 64, 0, TIntRect{37, 5, 53, 21}, 255);
  ASSERT_TRUE(Add(seed.get(), mask.get()));
  SetPatchSize(16, 16);
  // Each call starts the scan at a new random offset, but the scan visits every position, so each
  // call finds the same place.
  for (int attempt = 0; attempt < 4; ++attempt) {
    int32_t arrayIndex = -1;
    TIntPoint position;
    ASSERT_TRUE(engine.PickStartPatch(arrayIndex, position));
    EXPECT_EQ(arrayIndex, 0);
    EXPECT_EQ(position.x, 37);
    EXPECT_EQ(position.y, 5);
  }
}

TEST_F(CandidateChoiceTest, StartPatchSkipsSeedsWithoutAUsablePlace) {
  const auto seed = NoiseImage(64, 64, 3);
  // A 15-pixel band cannot hold a 16-pixel patch, so this seed yields no start.
  const auto blocked = MaskWithRect(64, 64, 0, TIntRect{0, 0, 15, 64}, 255);  // too narrow
  ASSERT_TRUE(Add(seed.get(), blocked.get()));
  SetPatchSize(16, 16);
  int32_t arrayIndex = -1;
  TIntPoint position;
  EXPECT_FALSE(engine.PickStartPatch(arrayIndex, position));

  // The unmasked seed becomes array 1; whichever array the random first index picks, array 0 is
  // skipped.
  ASSERT_TRUE(Add(seed.get()));
  for (int attempt = 0; attempt < 4; ++attempt) {
    ASSERT_TRUE(engine.PickStartPatch(arrayIndex, position));
    EXPECT_EQ(arrayIndex, 1);
  }
}

TEST_F(CandidateChoiceTest, StartPatchOnSeedsThreePatchesWideOrNarrower) {
  SetPatchSize(16, 12);
  struct Case {
    uint32_t width, height;
  };
  // At 48 x 36 the moduli are zero; at 40 x 30 they wrap as unsigned values; at 17 x 13 the spans
  // are 1, so only (0, 0) fits.
  for (const Case& c : {Case{48, 36}, Case{40, 30}, Case{17, 13}}) {
    engine.ClearSeeds();
    const auto seed = NoiseImage(c.width, c.height, 5);
    ASSERT_TRUE(Add(seed.get()));
    for (int attempt = 0; attempt < 8; ++attempt) {
      int32_t arrayIndex = -1;
      TIntPoint position{-1, -1};
      ASSERT_TRUE(engine.PickStartPatch(arrayIndex, position)) << c.width;
      EXPECT_GE(position.x, 0);
      EXPECT_GE(position.y, 0);
      EXPECT_LE(position.x + 16, int32_t(c.width));
      EXPECT_LE(position.y + 12, int32_t(c.height));
    }
  }
}

}  // namespace
