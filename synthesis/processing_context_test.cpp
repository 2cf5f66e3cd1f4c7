/*
 * Tests check the pool-size table and the context's starting state under forced processor facts.
 * They also check that each stream matches std::mt19937 over several state regenerations and that
 * reseeding replays a stream's sequence.
 */
#include "synthesis/processing_context.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/processor_facts.h"

TEST(PoolWorkerCount, FollowsTheCoreCount) {
  const struct {
    int32_t cores;
    uint32_t workers;
  } cases[] = {{-1, 0}, {0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {8, 2}, {64, 2}};
  for (const auto& c : cases) EXPECT_EQ(PoolWorkerCount(c.cores), c.workers) << c.cores << " cores";
}

TEST(ProcessingContext, StartsWithStreamZeroAndTheProcessorFacts) {
  // These forced facts are what the constructor's core-count and SIMD queries read, so both fields
  // can be checked against known values.
  ForceProcessorFacts(3, kSimdMmx | kSimdSse);  // a processor without SSE2
  {
    TProcessingContext context;
    EXPECT_EQ(context.physicalCoreCount, 3);
    EXPECT_EQ(context.hasSse2, 0);
    // Only stream 0 exists, because the constructor adds it.
    EXPECT_EQ(context.randomStreams.count, 1u);
    EXPECT_EQ(context.workerPool.count, 0u);
    EXPECT_EQ(context.baseFolder[0], L'\0');
    EXPECT_EQ(context.userDataFolder[0], L'\0');
  }
  ForceProcessorFacts(1, kSimdSse2);
  {
    TProcessingContext context;
    EXPECT_EQ(context.physicalCoreCount, 1);
    EXPECT_EQ(context.hasSse2, 1);
  }
  ForceProcessorFacts(-1, -1);
}

TEST(RandomStreams, GiveTheReferenceSequence) {
  TProcessingContext context;
  const int32_t a = context.AddRandomStream(5489);
  const int32_t b = context.AddRandomStream(1000);
  // The indices start at 1 because stream 0 already exists.
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  // Drawing from b first shows that each stream keeps its own state, so a still yields its first
  // value next.
  EXPECT_EQ(context.Random(b), 2807145907u);
  EXPECT_EQ(context.Random(a), 3499211612u);
  // This loop makes draws 2 to 624, using up all 624 state words, so the next call has to
  // regenerate the state.
  for (int draw = 2; draw < 625; ++draw) context.Random(a);
  EXPECT_EQ(context.Random(a), 4178893912u);  // the 625th draw comes from a regenerated state

  // Against the standard library's MT19937 over several state regenerations.
  for (uint32_t seed : {0u, 1u, 0xFFFFFFFFu, 123456789u}) {
    // Seeds 0 and 0xFFFFFFFF are the edge values. 2000 draws cross three full regenerations (3 ×
    // 624 = 1872).
    context.SeedRandomStream(seed, 0);
    std::mt19937 reference(seed);
    for (int draw = 1; draw <= 2000; ++draw)
      ASSERT_EQ(context.Random(0), reference()) << "seed " << seed << ", draw " << draw;
  }
}

TEST(RandomStreams, ReseedingRepeatsTheSequence) {
  TProcessingContext context;
  const int32_t stream = context.AddRandomStream(42);
  // 700 draws pass one regeneration, so reseeding must restore the untwisted state as well as the
  // index.
  uint32_t first[700];
  for (uint32_t& value : first) value = context.Random(stream);
  context.Random(0);  // another stream does not disturb this one
  context.SeedRandomStream(42, stream);
  for (int draw = 0; draw < 700; ++draw) ASSERT_EQ(context.Random(stream), first[draw]) << draw;
}
