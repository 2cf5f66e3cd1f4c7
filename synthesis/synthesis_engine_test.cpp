/*
 * Checks the cell walk of CellPosition, the patch side from EstimatePatchSize, and the result
 * codes of Generate for refused input, aborts and context failures. It also checks where
 * PlanPatchGrid starts its walk, and that a generation changes only the target and a ring around
 * it. Repeatability under a fixed random seed and the retry of poor matches are checked on a 192 x
 * 160 output. EngineTest keeps every seed alive in a vector because the engine only borrows them.
 * It fills the output with 10, 20, 30, so untouched pixels can be told apart.
 */
#include "synthesis/synthesis_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "synthesis/processing_context.h"
#include "imaging/test_images.h"

namespace {

// A textured seed: soft stripes and blobs with a little noise, the same every time.
std::unique_ptr<TBitmap3U8> TexturedSeed(uint32_t width, uint32_t height) {
  auto image = std::make_unique<TBitmap3U8>();
  image->Create(width, height);
  // noise takes a fixed linear congruential step from a fixed start, so every call gives the same
  // pixels; (noise >> 16) % 17 - 8 adds -8 to 8 to each value.
  uint32_t noise = 12345;
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      noise = noise * 1103515245u + 12345u;
      const double v = 0.5 + 0.25 * std::sin(x * 0.31 + std::sin(y * 0.11) * 2.0) +
                       0.2 * std::cos(y * 0.23 + x * 0.05);
      const int n = static_cast<int>((noise >> 16) % 17) - 8;
      const int base = static_cast<int>(v * 200) + n;
      image->SetPixel(static_cast<int>(x), static_cast<int>(y), std::clamp(base, 0, 255),
                      std::clamp(base / 2 + 60, 0, 255), std::clamp(220 - base / 2, 0, 255));
    }
  return image;
}

// The columns start at 0, 10, 20 and 30, and the partial one runs from 40 to 46. From start 2
// forward the walk gives 20, then 30, jumps back to 10 and 0, and ends at 40. With direction -1
// the cells are laid from the high end (36, 26, 16, 6, partial 0), and the same walk gives 16, 6,
// 26, 36, 0.
TEST(CellPosition, WalksFromTheStartForwardThenBackAndEndsAtTheFarEnd) {
  // 5 columns of 10 over 0..46: the last one is 6 wide.
  const struct {
    int32_t start, direction;
    std::vector<int32_t> positions;
    std::vector<int32_t> sizes;
  } cases[] = {
      {2, 1, {20, 30, 10, 0, 40}, {10, 10, 10, 10, 6}},
      {0, 1, {0, 10, 20, 30, 40}, {10, 10, 10, 10, 6}},
      {2, -1, {16, 6, 26, 36, 0}, {10, 10, 10, 10, 6}},
      {3, 1, {30, 20, 10, 0, 40}, {10, 10, 10, 10, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start << " direction " << c.direction);
    for (int32_t k = 0; k < 5; ++k) {
      int32_t position = -1, size = -1;
      TSynthesisEngine::CellPosition(0, 46, 10, k, c.start, 5, c.direction, position, size);
      EXPECT_EQ(position, c.positions[static_cast<size_t>(k)]) << "step " << k;
      EXPECT_EQ(size, c.sizes[static_cast<size_t>(k)]) << "step " << k;
    }
  }
  int32_t position = -1, size = -1;
  // A region shorter than one cell: the single cell is the whole span from 5 to 12, 7 wide.
  TSynthesisEngine::CellPosition(5, 12, 10, 0, 1, 1, 1, position, size);  // a single partial cell
  EXPECT_EQ(position, 5);
  EXPECT_EQ(size, 7);
}

TEST(EstimatePatchSize, FollowsTheSmallestSideAndAvoidsSlivers) {
  TProcessingContext context;
  TSynthesisEngine engine(&context);
  const struct {
    uint32_t output, seed;
    int32_t target;
    int32_t patch;
  } cases[] = {
      {256, 128, 256, 34},  // 256 mod 34 = 18
      {512, 100, 100, 26},  // 100 mod 26 = 22
      {512, 100, 104, 28},  // 104 mod 26 = 0
      {512, 20, 508, 6},    // 508 mod 6 = 4
      {512, 20, 510, 8},    // 510 mod 6 = 0
      {12, 512, 12, 6},     // 12 mod 4 = 0
  };
  // The patch is 2 x (m / 8) + 2 for the smallest of the four sides m, plus 2 when a target side
  // mod it is under 4; in the last case m = 12 gives 4, and 12 mod 4 = 0 gives 6.
  for (const auto& c : cases) {
    engine.outputWidth = engine.outputHeight = c.output;
    engine.smallestSeedWidth = engine.smallestSeedHeight = c.seed;
    EXPECT_EQ(engine.EstimatePatchSize(TIntRect{0, 0, c.target, c.target}), c.patch)
        << c.output << " output, " << c.seed << " seed, " << c.target << " target";
  }
}

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() : engine(&context) {}

  void Output(uint32_t width, uint32_t height) {
    output.Create(width, height);
    output.Fill(10, 20, 30);
    ASSERT_TRUE(engine.SetOutput(&output, nullptr));
  }
  void Seed(uint32_t width, uint32_t height) {
    seeds.push_back(TexturedSeed(width, height));
    ASSERT_TRUE(engine.AddSeed(seeds.back().get(), nullptr, 0, 0, 0));
  }

  TProcessingContext context;
  TSynthesisEngine engine;
  TBitmap3U8 output;
  std::vector<std::unique_ptr<TBitmap3U8>> seeds;
};

TEST_F(EngineTest, RefusesMissingSeedsAndBadTargets) {
  Output(64, 64);
  EXPECT_EQ(engine.Generate(TIntRect{0, 0, 64, 64}, 3, 0.02f, 3, 1), kGenerateNoSeed);
  Seed(64, 64);
  const TIntRect bad[] = {
      {10, 10, 10, 40}, {10, 10, 40, 10}, {40, 10, 10, 40}, {-8, 0, 32, 32}, {0, 0, 65, 64}, {0, 30, 64, 70},
  };
  // In order: empty across, empty down, reversed, starting left of the output, running past its
  // right edge and running past its bottom edge.
  for (const TIntRect& r : bad)
    EXPECT_EQ(engine.Generate(r, 3, 0.02f, 3, 1), kGenerateBadTarget)
        << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  EXPECT_TRUE(SamePixels(output, output, TIntRect{0, 0, 64, 64}));
  // A refused generation writes nothing into the output.
  EXPECT_TRUE(output.IsUniform(10, 20, 30));
}

TEST_F(EngineTest, PatchSizeThatDoesNotFitGivesItsResultCode) {
  // A 20 x 20 seed: P = 6, O = 4 is more than half the patch.
  Output(512, 512);
  Seed(20, 20);
  EXPECT_EQ(engine.Generate(TIntRect{2, 2, 510, 510}, 3, 0.02f, 3, 1), kGenerateSeedTooSmall);
  // A 12 x 12 output: P = 6, O = 4, P + 2 O = 14.
  Output(12, 12);
  EXPECT_EQ(engine.Generate(TIntRect{0, 0, 12, 12}, 3, 0.02f, 3, 1), kGenerateOutputTooSmall);
  EXPECT_TRUE(output.IsUniform(10, 20, 30));
}

TEST_F(EngineTest, AbortStopsBeforeTheFirstPatch) {
  Output(256, 256);
  Seed(128, 128);
  // The flag is read before each cell, after the grid is planned, so the 256 target's sizes are
  // visible: patch 34 (256 mod 34 = 18), minimum overlap 8, overlap 17, and 8 columns and rows
  // with the last ones 18 wide.
  engine.abortRequested = 1;
  EXPECT_EQ(engine.Generate(TIntRect{0, 0, 256, 256}, 3, 0.02f, 3, 1), kGenerateAborted);
  EXPECT_EQ(engine.abortRequested, 1);  // left for the caller to clear
  EXPECT_EQ(engine.overlapX, 17u);
  EXPECT_EQ(engine.minOverlapX, 8u);
  ASSERT_EQ(engine.patchGrids.count, 1u);
  EXPECT_EQ(engine.patchGrids[0].cellWidth, 34);
  EXPECT_EQ(engine.patchGrids[0].columns, 8);
  EXPECT_EQ(engine.patchGrids[0].rows, 8);
  EXPECT_TRUE(output.IsUniform(10, 20, 30));
}

// The target's start cell lies beside the side with the most known pixels outside it.
TEST_F(EngineTest, StartCellLiesBesideKnownPixels) {
  const struct {
    TIntRect known;  // the known area outside the target
    int32_t startColumn, startRow, directionX, directionY;
  } cases[] = {
      {{0, 0, 50, 200}, 0, 0, 1, 1},        // left of the target
      {{150, 0, 200, 200}, 0, 0, -1, 1},    // right
      {{0, 160, 200, 200}, 0, 0, 1, -1},    // below
      {{0, 80, 50, 200}, 0, 2, 1, 1},       // left, lower rows only: first row that counts
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "known " << c.known.left << "," << c.known.top << "," << c.known.right
                                    << "," << c.known.bottom);
    output.Create(200, 200);
    TBitmap1Core<unsigned char> mask;
    mask.Create(200, 200, 255);
    mask.Fill(0);
    mask.FillRect(c.known, 255);
    ASSERT_TRUE(engine.SetOutput(&output, &mask));
    // Generate, which normally sets the overlaps and the tiling, is not run here, so they are set
    // by hand.
    engine.overlapX = engine.overlapY = 10;
    engine.tiling = 0;
    // 100 x 120 gives 5 columns and 6 rows of 20; in the last case row 2, y 80 to 100, is the
    // first lying beside the known strip that starts at y 80.
    engine.targetRect = TIntRect{50, 40, 150, 160};
    ASSERT_TRUE(engine.PlanPatchGrid(engine.targetRect, 20, 20, 0));
    const TPatchGrid& grid = engine.patchGrids[0];
    EXPECT_EQ(grid.startColumn, c.startColumn);
    EXPECT_EQ(grid.startRow, c.startRow);
    EXPECT_EQ(grid.directionX, c.directionX);
    EXPECT_EQ(grid.directionY, c.directionY);
    TIntRect first;
    ASSERT_TRUE(engine.NextPatchPosition(0, first));
    // Walking right, the first cell touches the target's left edge; walking left, its right edge.
    if (c.directionX > 0) EXPECT_EQ(first.left, 50);
    else EXPECT_EQ(first.right, 150);
  }
}

// Distance from p to [lo, hi) along one axis, across the edges when the axis wraps.
int32_t AxisDistance(int32_t p, int32_t lo, int32_t hi, int32_t size, bool wrap) {
  // Each shift by the axis size sees the point across an edge: size 160, range [0, 80) and p = 150
  // give 10 with wrapping and 150 - 80 + 1 = 71 without.
  int32_t best = INT32_MAX;
  for (int32_t shift : {-size, 0, size}) {
    if (!wrap && shift != 0) continue;
    const int32_t q = p + shift;
    best = std::min(best, q < lo ? lo - q : q >= hi ? q - hi + 1 : 0);
  }
  return best;
}

TEST_F(EngineTest, FillsTheTargetAndLeavesTheRestAlone) {
  Seed(96, 96);
  // The texture around the targets is known, so patches blend into it.
  const auto texture = TexturedSeed(160, 120);
  TBitmap1Core<unsigned char> known;
  known.Create(160, 120, 255);
  known.Fill(255);
  // One target inside the output and two at its corners, where tiling 3 carries the seams across
  // the opposite edges.
  const TIntRect targets[] = {{40, 30, 120, 90}, {0, 0, 80, 60}, {100, 70, 160, 120}};
  for (const TIntRect& target : targets) {
    for (uint32_t tiling : {0u, 3u}) {
      SCOPED_TRACE(testing::Message() << "target " << target.left << "," << target.top << " tiling " << tiling);
      output.Create(160, 120);
      output.CopyFrom(*texture);
      // Everything is known beforehand; Generate marks only the target unknown. The 96 seed gives
      // m = 96 and patch 26, or 28 for an 80-wide target since 80 mod 26 = 2.
      ASSERT_TRUE(engine.SetOutput(&output, &known));
      ASSERT_EQ(engine.Generate(target, tiling, 0.02f, 3, 7), kGenerateDone);
      EXPECT_TRUE(engine.knownMask.IsRectUniform(target, 255));
      EXPECT_FALSE(SamePixels(output, *texture, target));
      EXPECT_EQ(engine.progressPercent, 100.0f);
      EXPECT_EQ(engine.progressTop, target.top);
      EXPECT_EQ(engine.progressBottom, target.bottom);
      // Nothing changes farther than the overlap and the blend ring from the target.
      const int32_t reach = static_cast<int32_t>(engine.overlapX + engine.border);
      int changedFar = 0, changedNear = 0;
      for (int32_t y = 0; y < 120; ++y)
        for (int32_t x = 0; x < 160; ++x) {
          const bool far = AxisDistance(x, target.left, target.right, 160, (tiling & 2) != 0) > reach ||
                           AxisDistance(y, target.top, target.bottom, 120, (tiling & 1) != 0) > reach;
          const bool inside = x >= target.left && x < target.right && y >= target.top && y < target.bottom;
          if (std::memcmp(output.PixelPtr(x, y), texture->PixelPtr(x, y), 3) == 0) continue;
          if (far) ++changedFar;
          else if (!inside) ++changedNear;
        }
      EXPECT_EQ(changedFar, 0);
      EXPECT_GT(changedNear, 0);  // the seams blend into the known texture
    }
  }
}

TEST_F(EngineTest, PatchContextFailureFailsTheGeneration) {
  Output(192, 160);
  Seed(128, 128);
  // A depth record without its context image: the first patch cannot gather its context.
  ASSERT_GE(engine.depthWork.Append(new TDepthWork), 0);
  EXPECT_EQ(engine.Generate(TIntRect{0, 0, 192, 160}, 3, 0.02f, 3, 1), kGenerateFailed);
  EXPECT_TRUE(output.IsUniform(10, 20, 30));
}

TEST_F(EngineTest, SameSeedGivesTheSameTexture) {
  Seed(128, 128);
  // Output refills the output and clears the known mask each time, so the runs differ only by
  // their random numbers.
  auto run = [&](uint32_t randomSeed) {
    Output(192, 160);
    EXPECT_EQ(engine.Generate(TIntRect{0, 0, 192, 160}, 3, 0.02f, 3, randomSeed), kGenerateDone);
    auto copy = std::make_unique<TBitmap3U8>();
    copy->Create(192, 160);
    copy->CopyFrom(output);
    return copy;
  };
  const auto first = run(5);
  const auto other = run(6);
  const auto again = run(5);
  // 0 keeps the stream where the third run left it, so this run differs from the first although
  // both follow a reseed with 5.
  const auto continued = run(0);  // 0 goes on with the stream
  const TIntRect all{0, 0, 192, 160};
  EXPECT_TRUE(SamePixels(*first, *again, all));
  EXPECT_FALSE(SamePixels(*first, *other, all));
  EXPECT_FALSE(SamePixels(*first, *continued, all));
}

TEST_F(EngineTest, PoorMatchesAreRetriedWithHalvedCells) {
  Seed(128, 128);
  Output(192, 160);
  // Threshold 0: every matched patch with any error is tried again at depth 1.
  ASSERT_EQ(engine.Generate(TIntRect{0, 0, 192, 160}, 3, 0.0f, 3, 5), kGenerateDone);
  EXPECT_GT(engine.retryCount, 0u);
  EXPECT_LT(engine.retryCount, engine.progressCells);  // never the start patch
  // Depth-1 overlaps are 17 / 2 = 8, below twice the minimum of 8, so no retry goes deeper.
  EXPECT_EQ(engine.depthWork.count, 2u);
  ASSERT_EQ(engine.patchGrids.count, 2u);
  // The last retried cell, halved: 34 / 2, or half of a 22-wide last column.
  EXPECT_TRUE(engine.patchGrids[1].cellWidth == 17 || engine.patchGrids[1].cellWidth == 11);
  EXPECT_TRUE(engine.knownMask.IsRectUniform(TIntRect{0, 0, 192, 160}, 255));
  EXPECT_GE(engine.lastMeanError, 0.0f);
}

}  // namespace
