// TProcessingContext: what the compute engines share. It names the installation
// and user-data folders, owns the worker pool, records the processor facts that
// size the pool and choose the search code, and holds the random streams.
// The main panel owns one context and starts its pool; engines and tabs get a
// pointer and never own it. Not copied.
//
// Random streams are addressed by their index; stream 0 always exists. They are
// not locked: each stream is used by one thread (stream 0 by the user-interface
// thread, the engine's own stream by the generation thread). Indices passed to
// SeedRandomStream and Random must be valid.
#pragma once

#include <cstdint>

#include "synthesis/grow_array.h"
#include "synthesis/random_stream.h"
#include "synthesis/worker_pool.h"

// Workers for a machine with that many physical cores: none below 2 cores, one
// for 2 or 3, two for 4 or more (the smaller of the count and 4, minus 2).
uint32_t PoolWorkerCount(int32_t physicalCoreCount);

class TProcessingContext {
 public:
  static constexpr int kFolderLength = 260;

  // Folders empty, no workers, processor facts from the machine, and stream 0
  // seeded with the calendar time in seconds.
  TProcessingContext();
  TProcessingContext(const TProcessingContext&) = delete;
  TProcessingContext& operator=(const TProcessingContext&) = delete;

  // Appends a stream seeded with `seed`; its index, or -1 when the array cannot grow.
  int32_t AddRandomStream(uint32_t seed);
  // Re-seeds a stream: it repeats the sequence it gave after that seed before.
  void SeedRandomStream(uint32_t seed, int32_t index);
  uint32_t Random(int32_t index);

  wchar_t baseFolder[kFolderLength] = {};      // help pages, 3D assets
  wchar_t userDataFolder[kFolderLength] = {};  // the installation folder when no user folder is known
  TWorkerPool workerPool;
  int32_t physicalCoreCount;  // at least 1
  uint8_t hasSse2;
  TGrowArray<TRandomStream> randomStreams{48};
};
