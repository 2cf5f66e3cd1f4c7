#include "synthesis/kel_gen_worker.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "synthesis/kel_gen_test_seeds.h"
#include "synthesis/processing_context.h"

using kel_gen_test::MakeSeed;
using kel_gen_test::SeedList;

namespace {

std::vector<uint8_t> PixelsOf(const TBitmap3U8& image) {
  const auto* bytes = static_cast<const uint8_t*>(image.GetPixels());
  return std::vector<uint8_t>(bytes, bytes + static_cast<size_t>(image.GetStride()) * image.GetHeight());
}

}  // namespace

TEST(KelGenWorkerBody, NoSeedGivesNoSeedResult) {
  TProcessingContext context;
  TSynthesisEngine engine(&context);
  SeedList list;
  ASSERT_GE(list.seeds.Append(MakeSeed(64, 64, 64, 64)), 0);
  ASSERT_TRUE(engine.AddSeed(list.seeds[0].scaled, nullptr, 0, 0, 0));  // left from an earlier run

  TKelGenParameters parameters(&engine, &list.seeds.data);
  parameters.seedCount = 0;
  RunKelGen(parameters);
  EXPECT_EQ(parameters.result, kGenerateNoSeed);
  EXPECT_EQ(parameters.started, 0);
  EXPECT_EQ(parameters.running, 0);
  EXPECT_EQ(engine.seedEntries.count, 0u);  // the engine's old seeds were cleared
}

TEST(KelGenWorkerBody, AbortWhileAddingSeedsKeepsTheOutputAndTheFlag) {
  TProcessingContext context;
  TSynthesisEngine engine(&context);
  SeedList list;
  // The thread reads the array through its data pointer, so seeds appended after the
  // worker was made (moving the buffer) are seen.
  TKelGenParameters parameters(&engine, &list.seeds.data);
  ASSERT_GE(list.seeds.Append(MakeSeed(64, 64, 64, 64, 1)), 0);

  // A repeat rectangle over the whole straightened image, with every symmetry.
  SeedRecord whole = MakeSeed(200, 100, 120, 60, 2);
  whole.RepeatRight = 200;
  whole.RepeatBottom = 100;
  whole.FlipMask = kFlipVertical | kFlipHorizontal | kFlipRotate180;
  whole.mask = new TBitmap1U8;
  ASSERT_TRUE(whole.mask->Create(120, 60, 255));
  whole.mask->Fill(255);
  ASSERT_GE(list.seeds.Append(whole), 0);

  // A pattern in x only.
  SeedRecord oneAxis = MakeSeed(200, 100, 100, 50, 3);
  oneAxis.RepeatLeft = 20;
  oneAxis.RepeatRight = 60;
  ASSERT_GE(list.seeds.Append(oneAxis), 0);
  ASSERT_TRUE(list.seeds.Reserve(500));  // moves the buffer again

  TBitmap3U8 output;
  ASSERT_TRUE(output.Create(96, 96, 255));
  output.Fill(10, 20, 30);
  TBitmap1U8 unknown;
  ASSERT_TRUE(unknown.Create(96, 96, 255));
  unknown.Fill(0);
  ASSERT_TRUE(engine.SetOutput(&output, &unknown));
  const std::vector<uint8_t> before = PixelsOf(output);

  parameters.firstSeed = 1;
  parameters.seedCount = 2;
  parameters.targetRect = TIntRect{0, 0, 96, 96};
  parameters.threshold = 0.02f;
  parameters.maxBlendLevels = 3;
  parameters.randomSeed = 77;
  engine.abortRequested = 1;  // the user pressed Abort while the seeds were being added
  RunKelGen(parameters);

  EXPECT_EQ(parameters.result, kGenerateAborted);
  EXPECT_EQ(parameters.started, 0);
  EXPECT_EQ(parameters.running, 0);
  EXPECT_EQ(engine.abortRequested, 1);  // never cleared by the thread
  EXPECT_EQ(PixelsOf(output), before);

  // Seeds 1 and 2 went in, the first with its three variants and its mask.
  SeedRecord* seeds = list.seeds.data;
  ASSERT_EQ(engine.seedEntries.count, 5u);
  EXPECT_EQ(engine.seedEntries[0].image, seeds[1].scaled);
  EXPECT_EQ(engine.seedEntries[0].mask, seeds[1].mask);
  EXPECT_EQ(engine.seedEntries[4].image, seeds[2].scaled);
  EXPECT_EQ(engine.seedEntries[4].mask, nullptr);
  ASSERT_EQ(engine.searchArrays.arrays.count, 5u);
  // Periods in pixels of the scaled image: the whole repeat is the scaled size.
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(engine.searchArrays.arrays[i]->periodX, 120) << i;
    EXPECT_FLOAT_EQ(engine.searchArrays.arrays[i]->periodY, 60) << i;
  }
  EXPECT_FLOAT_EQ(engine.searchArrays.arrays[4]->periodX, 100 * 40 / 200.0f);
  EXPECT_EQ(engine.searchArrays.arrays[4]->periodY, 0);
}

TEST(KelGenWorkerBody, SeedThatCannotBeAddedGivesSeedAddFailed) {
  TProcessingContext context;
  TSynthesisEngine engine(&context);
  SeedList list;
  ASSERT_GE(list.seeds.Append(MakeSeed(64, 64, 64, 64, 1)), 0);
  ASSERT_GE(list.seeds.Append(MakeSeed(64, 64, 48, 48, 2)), 0);
  // The third seed asks for a mirrored variant that cannot be made: its image is
  // 2^31 pixels wide, too wide for a row stride of 32 bits. Only its size is read.
  SeedRecord tooWide = MakeSeed(64, 64, 8, 1, 3);
  uint8_t row[24] = {};
  tooWide.scaled->Attach(row, 0x80000000u, 1, sizeof(row), 255);
  tooWide.FlipMask = kFlipVertical;
  ASSERT_GE(list.seeds.Append(tooWide), 0);
  ASSERT_GE(list.seeds.Append(MakeSeed(64, 64, 64, 64, 4)), 0);

  TKelGenParameters parameters(&engine, &list.seeds.data);
  parameters.seedCount = 4;
  RunKelGen(parameters);
  EXPECT_EQ(parameters.result, kGenerateSeedAddFailed);
  EXPECT_EQ(parameters.started, 0);
  EXPECT_EQ(parameters.running, 0);
  // The first two seeds stay in the engine until it is cleared; the fourth never came.
  ASSERT_GE(engine.seedEntries.count, 2u);
  EXPECT_EQ(engine.seedEntries[0].image, list.seeds[0].scaled);
  EXPECT_EQ(engine.seedEntries[1].image, list.seeds[1].scaled);
  for (uint64_t i = 0; i < engine.seedEntries.count; ++i)
    EXPECT_NE(engine.seedEntries[i].image, list.seeds[3].scaled);
}

TEST(KelGenWorkerBody, GeneratesIntoTheTarget) {
  TProcessingContext context;
  TSynthesisEngine engine(&context);
  SeedList list;
  ASSERT_GE(list.seeds.Append(MakeSeed(80, 80, 80, 80, 5)), 0);

  TBitmap3U8 output;
  ASSERT_TRUE(output.Create(128, 96, 255));
  output.Fill(0, 0, 0);
  TBitmap1U8 unknown;
  ASSERT_TRUE(unknown.Create(128, 96, 255));
  unknown.Fill(0);
  ASSERT_TRUE(engine.SetOutput(&output, &unknown));

  TKelGenParameters parameters(&engine, &list.seeds.data);
  parameters.seedCount = 1;
  parameters.targetRect = TIntRect{0, 0, 128, 96};
  parameters.tiling = 3;
  parameters.threshold = 0.02f;
  parameters.maxBlendLevels = 3;
  parameters.randomSeed = 4242;
  RunKelGen(parameters);
  EXPECT_EQ(parameters.result, kGenerateDone);
  EXPECT_EQ(parameters.started, 1);
  EXPECT_EQ(parameters.running, 0);
  // Every seed pixel has green of at least 80; the black canvas is gone.
  int r = 0, g = 0, b = 0;
  for (int y = 0; y < 96; y += 7) {
    for (int x = 0; x < 128; x += 7) {
      output.GetPixel(x, y, r, g, b);
      ASSERT_GE(g, 80) << x << "," << y;
    }
  }
}
