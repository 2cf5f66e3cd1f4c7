// The generation thread: hands the chosen seeds to the synthesis engine and runs
// one generation, while the user-interface thread polls running, started, result
// and the engine's progress, and may set the engine's abortRequested.
//
// The texture tab clears abortRequested before it starts the thread; the thread
// never clears it, so an abort set right after the start is not lost. The tab reads
// result only after running reads 0 or after joining. The seed records must not
// change while the thread runs.
#pragma once

#include <wx/thread.h>

#include <atomic>
#include <cstdint>

#include "imaging/image_types.h"
#include "synthesis/seed_record.h"
#include "synthesis/synthesis_engine.h"

// The generation's parameters and its outcome.
struct TKelGenParameters {
  TKelGenParameters(TSynthesisEngine* engine, SeedRecord* const* seedArray)
      : engine(engine), seedArray(seedArray) {}

  TSynthesisEngine* engine;              // not owned
  std::atomic<uint8_t> running{1};       // 1 until the body returns
  std::atomic<uint8_t> started{0};       // 1 once every seed was added and generation proper began
  std::atomic<TGenerateResult> result{0};
  TIntRect targetRect;
  uint32_t tiling = 0;                   // bit 1 tiles horizontally, bit 0 vertically
  float threshold = 0;
  uint32_t maxBlendLevels = 0;
  uint32_t randomSeed = 0;
  // The data pointer of the tab's seed array, read at every use so that it always
  // sees the array's current buffer.
  SeedRecord* const* seedArray;
  int32_t firstSeed = 0;
  int32_t seedCount = 0;
};

// The thread body, callable on any thread: adds seeds firstSeed to firstSeed +
// seedCount - 1 to the engine (after clearing its seeds) and generates. Sets result
// to -3 when there is no seed, -7 when a seed cannot be added, -1 when the abort
// flag is set once the seeds are in, else to what the engine's Generate returns;
// then running := 0.
void RunKelGen(TKelGenParameters& parameters);

class TKelGenWorker : public wxThread, public TKelGenParameters {
 public:
  // A joinable thread; the caller fills the rest of the parameters, then calls
  // Create and Run, and finally Wait and delete.
  TKelGenWorker(TSynthesisEngine* engine, SeedRecord* const* seedArray);

 protected:
  ExitCode Entry() override;
};
