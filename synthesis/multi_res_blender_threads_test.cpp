/*
 * Tests how Blend shares pyramid building with the worker pool. A subclass records the thread that
 * built each pyramid. The tests check that 0, 1 and 2 workers give byte-identical results, which
 * pyramids stay on the calling thread for each worker count, and that a pool whose only worker is
 * held leaves all work to the caller with an unchanged result.
 */
#include "synthesis/multi_res_blender.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/auto_reset_event.h"
#include "platform/clock.h"
#include "synthesis/processing_context.h"

namespace {

// Records on which thread each pyramid was built.
class RecordingBlender final : public TMultiResBlender3 {
 public:
  using TMultiResBlender3::TMultiResBlender3;
  // Records the thread before building, so the id names the thread that ran the share even if it
  // fails. builtOn is atomic because workers write it and the test reads it after Blend has
  // waited.
  bool BuildPyramids(int32_t flags) override {
    for (int bit = 0; bit < 3; ++bit)
      if ((flags & (1 << bit)) != 0) builtOn[bit] = GetThreadId();
    return TMultiResBlender3::BuildPyramids(flags);
  }
  std::atomic<uint32_t> builtOn[3] = {0, 0, 0};
};

// Holds a worker until released.
class BlockingJob final : public TThreadCallable {
 public:
  // Signals that the worker has started, then parks that worker until the test releases it.
  void Run(int32_t, int32_t, int32_t, int32_t) override {
    started.Set();
    release.Wait();
  }
  TAutoResetEvent started, release;
};

struct Scene {
  TBitmap3U8 existing, fresh, target;
  TBitmap1Core<float> mask;
};

// Noise images and a wavy seam mask with soft edges.
std::unique_ptr<Scene> MakeScene(uint32_t w, uint32_t h, uint32_t seed) {
  // Two generator steps per pixel, one for each image. The seam column is w / 2 + y % 7 - 3, so it
  // wanders up to 3 columns from the middle; the mask is 1 left of it, 0.5 on it and 0 right of
  // it. For w = 64 and y = 0 the seam is column 29.
  auto scene = std::make_unique<Scene>();
  EXPECT_TRUE(scene->existing.Create(w, h));
  EXPECT_TRUE(scene->fresh.Create(w, h));
  EXPECT_TRUE(scene->target.Create(w, h));
  EXPECT_TRUE(scene->mask.Create(w, h, 1.0f));
  uint32_t state = seed;
  for (int y = 0; y < static_cast<int>(h); ++y)
    for (int x = 0; x < static_cast<int>(w); ++x) {
      state = state * 1664525u + 1013904223u;
      scene->existing.SetPixel(x, y, (state >> 8) & 255, (state >> 16) & 255, (state >> 24) & 255);
      state = state * 1664525u + 1013904223u;
      scene->fresh.SetPixel(x, y, (state >> 8) & 255, (state >> 16) & 255, (state >> 24) & 255);
      const int seam = static_cast<int>(w / 2) + (y % 7) - 3;
      scene->mask.At(x, y) = x < seam ? 1.0f : x == seam ? 0.5f : 0.0f;
    }
  return scene;
}

// Copies only width × 3 bytes of each row, so any padding after a row does not enter the
// comparison.
std::vector<uint8_t> Pixels(const TBitmap3U8& image) {
  std::vector<uint8_t> bytes;
  for (uint32_t y = 0; y < image.GetHeight(); ++y) {
    const auto* row = static_cast<const uint8_t*>(image.RowPtr(static_cast<int>(y)));
    bytes.insert(bytes.end(), row, row + image.GetWidth() * 3);
  }
  return bytes;
}

// Blends a series of scenes of different sizes with one blender (so its levels are
// reused) and returns every result.
std::vector<std::vector<uint8_t>> BlendSeries(TProcessingContext& context) {
  // One blender serves all four sizes, so the records made for 64x48 are resized and reused by the
  // later scenes.
  RecordingBlender blender(&context);
  std::vector<std::vector<uint8_t>> results;
  const uint32_t sizes[][2] = {{64, 48}, {37, 29}, {90, 90}, {20, 33}};
  uint32_t seed = 5;
  for (const auto& size : sizes) {
    std::unique_ptr<Scene> s = MakeScene(size[0], size[1], seed++);
    // A positive count shows that pyramids were actually built, not the one-step path.
    EXPECT_GT(blender.Blend(s->target, s->existing, s->fresh, s->mask, 3), 0);
    results.push_back(Pixels(s->target));
  }
  return results;
}

TEST(MultiResBlenderThreads, ZeroOneAndTwoWorkersGiveIdenticalResults) {
  TProcessingContext context;
  // A pool started with no workers gives the reference results, with every pyramid built on this
  // thread.
  ASSERT_TRUE(context.workerPool.Start(0));
  const auto alone = BlendSeries(context);
  for (uint32_t workers : {1u, 2u}) {
    // The pool is restarted with 1 and then 2 workers; every result must equal the zero-worker
    // bytes.
    ASSERT_TRUE(context.workerPool.Start(workers));
    EXPECT_EQ(BlendSeries(context), alone) << workers << " workers";
  }
  context.workerPool.Stop();
}

TEST(MultiResBlenderThreads, PyramidsAreSplitByTheNumberOfWorkers) {
  TProcessingContext context;
  const uint32_t self = GetThreadId();
  struct Case {
    uint32_t workers;
    bool existingHere, newHere, maskHere;
  };
  // For 0 workers all pyramids stay here; for 1 the existing pyramid moves to the worker; for 2
  // the mask moves as well.
  for (const Case& c : {Case{0, true, true, true}, Case{1, false, true, true}, Case{2, false, true, false}}) {
    ASSERT_TRUE(context.workerPool.Start(c.workers));
    RecordingBlender blender(&context);
    std::unique_ptr<Scene> s = MakeScene(48, 48, 9);
    ASSERT_EQ(blender.Blend(s->target, s->existing, s->fresh, s->mask, 3), 3);
    EXPECT_EQ(blender.builtOn[0] == self, c.existingHere) << c.workers;
    EXPECT_EQ(blender.builtOn[1] == self, c.newHere) << c.workers;
    EXPECT_EQ(blender.builtOn[2] == self, c.maskHere) << c.workers;
  }
  context.workerPool.Stop();
}

TEST(MultiResBlenderThreads, BusyPoolLeavesTheWorkToTheCaller) {
  TProcessingContext context;
  ASSERT_TRUE(context.workerPool.Start(0));
  RecordingBlender reference(nullptr);
  std::unique_ptr<Scene> expected = MakeScene(50, 40, 3);
  ASSERT_EQ(reference.Blend(expected->target, expected->existing, expected->fresh, expected->mask, 3), 3);

  ASSERT_TRUE(context.workerPool.Start(1));
  BlockingJob blocker;
  // The only worker is occupied and the test waits until the job has started, so the Post calls
  // inside Blend find no free worker.
  const int64_t slot = context.workerPool.Post(&blocker, 0, 0, 0, 0);
  ASSERT_EQ(slot, 0);
  blocker.started.Wait();
  RecordingBlender blender(&context);
  std::unique_ptr<Scene> s = MakeScene(50, 40, 3);
  EXPECT_EQ(blender.Blend(s->target, s->existing, s->fresh, s->mask, 3), 3);
  // Every pyramid, including the ones Blend tried to post, must have been built on the test
  // thread.
  for (const auto& thread : blender.builtOn) EXPECT_EQ(thread, GetThreadId());
  // The result must match the blend of the same scene made without any context.
  EXPECT_EQ(Pixels(s->target), Pixels(expected->target));
  // Frees the held worker and waits for its job to finish before the pool stops.
  blocker.release.Set();
  EXPECT_TRUE(context.workerPool.Wait(slot));
  context.workerPool.Stop();
}

}  // namespace
