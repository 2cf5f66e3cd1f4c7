#include "synthesis/kel_gen_worker.h"

#include <gtest/gtest.h>
#include <wx/init.h>

#include <chrono>
#include <thread>

#include "synthesis/kel_gen_test_seeds.h"
#include "synthesis/processing_context.h"

using kel_gen_test::MakeSeed;
using kel_gen_test::SeedList;

namespace {

// The engine, its output and one seed, as the texture tab holds them.
struct Generation {
  Generation() : engine(&context) {
    EXPECT_TRUE(context.workerPool.Start(2));  // the blender hands pyramids to the workers
    EXPECT_GE(list.seeds.Append(MakeSeed(96, 96, 96, 96, 7)), 0);
    EXPECT_TRUE(output.Create(160, 128, 255));
    output.Fill(0, 0, 0);
    EXPECT_TRUE(unknown.Create(160, 128, 255));
    unknown.Fill(0);
    EXPECT_TRUE(engine.SetOutput(&output, &unknown));
  }

  // A worker as the tab fills it before it starts the thread.
  TKelGenWorker* NewWorker() {
    auto* worker = new TKelGenWorker(&engine, &list.seeds.data);
    worker->seedCount = 1;
    worker->targetRect = TIntRect{0, 0, 160, 128};
    worker->tiling = 3;
    worker->threshold = 0.02f;
    worker->maxBlendLevels = 3;
    worker->randomSeed = 99;
    return worker;
  }

  TProcessingContext context;
  TSynthesisEngine engine;
  SeedList list;
  TBitmap3U8 output;
  TBitmap1U8 unknown;
};

}  // namespace

TEST(KelGenWorker, RunsAsAJoinableThreadWhileTheCallerPolls) {
  wxInitializer toolkit;
  ASSERT_TRUE(toolkit.IsOk());
  Generation generation;
  generation.engine.abortRequested = 0;  // the tab clears it before the start
  TKelGenWorker* worker = generation.NewWorker();
  EXPECT_EQ(worker->running, 1);
  EXPECT_EQ(worker->started, 0);
  ASSERT_EQ(worker->Create(), wxTHREAD_NO_ERROR);
  ASSERT_EQ(worker->Run(), wxTHREAD_NO_ERROR);

  // Poll as the tab's timer does: progress only counts once started.
  float lastProgress = 0;
  while (worker->running) {
    if (worker->started) {
      const float progress = generation.engine.progressPercent;
      EXPECT_GE(progress, 0);
      EXPECT_LE(progress, 100);
      lastProgress = progress;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(worker->Wait(), static_cast<wxThread::ExitCode>(0));
  EXPECT_EQ(worker->result, kGenerateDone);
  EXPECT_EQ(worker->started, 1);
  EXPECT_GE(lastProgress, 0);
  delete worker;

  int r = 0, g = 0, b = 0;
  for (int y = 0; y < 128; y += 9) {
    for (int x = 0; x < 160; x += 9) {
      generation.output.GetPixel(x, y, r, g, b);
      ASSERT_GE(g, 80) << x << "," << y;  // seed pixels, not the black canvas
    }
  }
}

TEST(KelGenWorker, AbortBeforeTheThreadRunsIsNotLost) {
  wxInitializer toolkit;
  ASSERT_TRUE(toolkit.IsOk());
  Generation generation;
  generation.engine.abortRequested = 0;
  TKelGenWorker* worker = generation.NewWorker();
  ASSERT_EQ(worker->Create(), wxTHREAD_NO_ERROR);
  generation.engine.abortRequested = 1;  // Abort pressed before the thread got going
  ASSERT_EQ(worker->Run(), wxTHREAD_NO_ERROR);
  worker->Wait();
  EXPECT_EQ(worker->result, kGenerateAborted);
  EXPECT_EQ(worker->started, 0);
  EXPECT_EQ(worker->running, 0);
  delete worker;
  int r = 0, g = 0, b = 0;
  generation.output.GetPixel(80, 64, r, g, b);
  EXPECT_EQ(r + g + b, 0);
}
