/*
 * Checks that texture synthesis gives byte-identical output whatever the worker-pool size (none,
 * one or two threads) and whether the SSE2 flag is set. Generate builds the same deterministic
 * seed image on every call and runs one full generation over a fixed output. It then copies the
 * result into a flat byte vector so runs can be compared with ==.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "synthesis/processing_context.h"
#include "synthesis/synthesis_engine.h"

namespace {

// The bytes of a tiling texture generated with the given pool size and search code.
std::vector<uint8_t> Generate(uint32_t workers, bool sse2) {
  TProcessingContext context;
  context.hasSse2 = sse2 ? 1 : 0;
  // The || stops Start from being called when workers is 0, so the context keeps a pool with no
  // threads.
  EXPECT_TRUE(workers == 0 || context.workerPool.Start(workers));
  TBitmap3U8 seed;
  seed.Create(112, 112);
  // A fixed starting state plus a linear congruential step makes every call draw the same noise.
  // The noise term state >> 27 lies in 0..31, so v lies in 0..151.
  uint32_t state = 77;
  for (int y = 0; y < 112; ++y)
    for (int x = 0; x < 112; ++x) {
      state = state * 1664525u + 1013904223u;
      const int v = ((x / 7 + y / 5) % 3) * 60 + static_cast<int>(state >> 27);
      seed.SetPixel(x, y, v, 200 - v / 2, (x * y) & 255);
    }
  TBitmap3U8 output;
  output.Create(176, 144);
  // Starting every run from black means pixels the engine leaves untouched still compare equal.
  output.Fill(0, 0, 0);
  TSynthesisEngine engine(&context);
  EXPECT_TRUE(engine.SetOutput(&output, nullptr));
  EXPECT_TRUE(engine.AddSeed(&seed, nullptr, 2, 0, 0));
  EXPECT_EQ(engine.Generate(TIntRect{0, 0, 176, 144}, 3, 0.02f, 3, 11), kGenerateDone);
  std::vector<uint8_t> bytes(176 * 144 * 3);
  // Copying row by row through RowPtr packs exactly 176 * 3 bytes per row into the vector.
  for (int y = 0; y < 144; ++y) std::memcpy(&bytes[static_cast<size_t>(y) * 176 * 3], output.RowPtr(y), 176 * 3);
  return bytes;
}

TEST(SynthesisEngineThreads, PoolSizeAndSearchCodeDoNotChangeTheTexture) {
  const std::vector<uint8_t> reference = Generate(0, true);
  EXPECT_TRUE(reference == Generate(1, true));
  EXPECT_TRUE(reference == Generate(2, true));
  EXPECT_TRUE(reference == Generate(2, false));
  EXPECT_TRUE(reference == Generate(0, false));
}

}  // namespace
