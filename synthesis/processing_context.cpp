/*
 * Sizes the worker pool from the physical core count, reads the processor facts once at
 * construction, and keeps the random streams in an indexed array. The constructor adds stream 0
 * first, so streams added later get indices from 1 upward.
 */
#include "synthesis/processing_context.h"

#include <ctime>

#include "platform/processor_facts.h"

uint32_t PoolWorkerCount(int32_t physicalCoreCount) {
  if (physicalCoreCount < 2) return 0;
  if (physicalCoreCount == 2) return 1;
  // Examples: 3 cores gives min(3, 4) - 2 = 1 worker, and 8 cores gives 4 - 2 = 2.
  return static_cast<uint32_t>((physicalCoreCount < 4 ? physicalCoreCount : 4) - 2);
}

TProcessingContext::TProcessingContext()
    : physicalCoreCount(GetPhysicalCoreCount()),
      hasSse2((GetCpuSimdFlags() & kSimdSse2) != 0 ? 1 : 0) {
  AddRandomStream(static_cast<uint32_t>(std::time(nullptr)));
}

int32_t TProcessingContext::AddRandomStream(uint32_t seed) {
  // On failure no stream is seeded and -1 is returned.
  if (!randomStreams.Resize(randomStreams.count + 1)) return -1;
  randomStreams.Last()->Seed(seed);
  // The new stream is the last element, so its index is count - 1.
  return static_cast<int32_t>(randomStreams.count - 1);
}

void TProcessingContext::SeedRandomStream(uint32_t seed, int32_t index) { randomStreams[index].Seed(seed); }

uint32_t TProcessingContext::Random(int32_t index) { return randomStreams[index].Next(); }
