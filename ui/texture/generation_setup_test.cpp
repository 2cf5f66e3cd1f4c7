/*
 * Checks the generation helpers. Table-like helpers are checked case by case, the seed by two
 * draws taken a pump apart, and worker start and end against a real engine run. Generation holds a
 * context, an engine that writes into a black output bitmap, and a list with one seed. NewWorker
 * returns a worker set for that whole output with both tilings on. Each test adjusts that worker,
 * passes it to StartKelGenWorker, and waits on its started or running flag before ending it.
 */
#include "ui/texture/generation_setup.h"

#include <gtest/gtest.h>

#include "synthesis/kel_gen_test_seeds.h"
#include "ui/test_support/gui_test.h"

TEST(GenerationSetup, TilingChoiceGivesTheTilingBits) {
  EXPECT_EQ(TilingFlagsForChoice(0), 0);
  EXPECT_EQ(TilingFlagsForChoice(1), 2);
  EXPECT_EQ(TilingFlagsForChoice(2), 1);
  EXPECT_EQ(TilingFlagsForChoice(3), 3);
  // Any choice outside 1 to 3, negative ones included, gives 0.
  EXPECT_EQ(TilingFlagsForChoice(-1), 0);
}

TEST(GenerationSetup, TargetIsTheSelectionOrTheWholeTexture) {
  struct Case {
    TIntRect selection;
    TIntRect target;
  };
  // The last case is exactly 2 pixels wide and high, the smallest selection kept. Both of its
  // edges lie on the texture's edge, so neither moves in.
  const Case cases[] = {
      {{INT32_MIN, 0, INT32_MIN, 0}, {0, 0, 256, 256}},  // no selection
      {{10, 10, 11, 50}, {0, 0, 256, 256}},              // 1 pixel wide
      {{10, 10, 50, 11}, {0, 0, 256, 256}},              // 1 pixel high
      {{10, 10, 50, 40}, {10, 10, 49, 39}},              // inner edges move in
      {{10, 10, 256, 40}, {10, 10, 256, 39}},            // the right edge stays
      {{0, 200, 30, 256}, {0, 200, 29, 256}},            // the bottom edge stays
      {{254, 254, 256, 256}, {254, 254, 256, 256}},
  };
  for (const Case& c : cases) {
    const TIntRect t = GenerationTarget(c.selection, 256, 256);
    EXPECT_EQ(t.left, c.target.left);
    EXPECT_EQ(t.top, c.target.top);
    EXPECT_EQ(t.right, c.target.right);
    EXPECT_EQ(t.bottom, c.target.bottom);
  }
}

TEST(GenerationSetup, SeedDiffersBetweenGenerationsAndIsNeverZero) {
  TProcessingContext context;
  const uint32_t first = DrawGenerationSeed(context);
  // Pumping for 20 ms lets the millisecond tick move on between the two draws.
  guitest::Pump(20);  // the tick moves on
  const uint32_t second = DrawGenerationSeed(context);
  EXPECT_NE(first, 0u);
  EXPECT_NE(second, 0u);
  EXPECT_NE(first, second);
}

TEST(GenerationSetup, OnlyFailuresTheUserCanActOnHaveAMessage) {
  // None of these codes has a message. Codes -2 and -6 share the larger-selection text.
  for (TGenerateResult silent : {0, -1, -3, -4}) EXPECT_EQ(GenerateResultMessage(silent), nullptr);
  EXPECT_STREQ(GenerateResultMessage(-2),
               L"Unable to generate: Please try again with a larger selection in the Canvas area.");
  EXPECT_STREQ(GenerateResultMessage(-6), GenerateResultMessage(-2));
  // rfind from position 0 checks that the text starts with this prefix.
  EXPECT_EQ(std::wstring(GenerateResultMessage(-5)).rfind(L"Unable to generate: Seed image has not enough", 0), 0u);
  EXPECT_EQ(std::wstring(GenerateResultMessage(-7)).rfind(L"Out of memory adding seed image.\n", 0), 0u);
}

namespace {

struct Generation {
  Generation() : engine(&context) {
    list.seeds.Append(kel_gen_test::MakeSeed(96, 96, 96, 96, 3));
    output.Create(128, 128, 255);
    output.Fill(0, 0, 0);
    engine.SetOutput(&output, nullptr);
  }
  TKelGenWorker* NewWorker() {
    auto* worker = new TKelGenWorker(&engine, &list.seeds.data);
    worker->seedCount = 1;
    worker->targetRect = TIntRect{0, 0, 128, 128};
    worker->tiling = 3;
    worker->threshold = kGenerateThreshold;
    worker->maxBlendLevels = kGenerateMaxBlendLevels;
    worker->randomSeed = 5;
    return worker;
  }
  TProcessingContext context;
  TSynthesisEngine engine;
  kel_gen_test::SeedList list;
  TBitmap3U8 output;
};

}  // namespace

// The engine keeps its abort flag set after an abort; a new start must clear it or
// every later generation would end at once as aborted.
TEST(GenerationSetup, StartClearsAnAbortLeftFromTheLastGeneration) {
  Generation generation;
  generation.engine.abortRequested = 1;
  TKelGenWorker* worker = generation.NewWorker();
  ASSERT_TRUE(StartKelGenWorker(worker));
  // The thread is left to finish on its own. With the flag cleared, the run ends as done rather
  // than aborted.
  ASSERT_TRUE(guitest::WaitUntil([&] { return worker->running == 0; }, 60000));
  EXPECT_EQ(EndKelGenWorker(worker), kGenerateDone);
  EXPECT_EQ(worker, nullptr);
}

TEST(GenerationSetup, EndingARunningWorkerAbortsItAndReadsTheResultAfterTheJoin) {
  Generation generation;
  // The output is enlarged to 1024 pixels each way, with a matching target, so the run is still
  // going when EndKelGenWorker asks it to abort.
  generation.output.Create(1024, 1024, 255);
  generation.engine.SetOutput(&generation.output, nullptr);
  TKelGenWorker* worker = generation.NewWorker();
  worker->targetRect = TIntRect{0, 0, 1024, 1024};
  ASSERT_TRUE(StartKelGenWorker(worker));
  // Waiting for `started` makes sure the abort reaches a generation that is already under way.
  ASSERT_TRUE(guitest::WaitUntil([&] { return worker->started == 1; }, 60000));
  EXPECT_EQ(EndKelGenWorker(worker), kGenerateAborted);
  EXPECT_EQ(worker, nullptr);
  // A null worker returns done without touching anything.
  EXPECT_EQ(EndKelGenWorker(worker), kGenerateDone);  // no worker
}

TEST(GenerationSetup, EndingAnEndedWorkerKeepsItsResultAndDoesNotAbort) {
  Generation generation;
  TKelGenWorker* worker = generation.NewWorker();
  // With no seed, the run ends on its own with kGenerateNoSeed. The abort flag staying 0 shows
  // that a stopped worker is not asked to abort.
  worker->seedCount = 0;
  ASSERT_TRUE(StartKelGenWorker(worker));
  ASSERT_TRUE(guitest::WaitUntil([&] { return worker->running == 0; }, 60000));
  EXPECT_EQ(EndKelGenWorker(worker), kGenerateNoSeed);
  EXPECT_EQ(generation.engine.abortRequested, 0);
}
