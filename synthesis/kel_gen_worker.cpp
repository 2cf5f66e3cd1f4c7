/*
 * Runs one texture generation: it clears the engine's seeds, then adds each chosen seed's scaled
 * image, mask, flip mask and repeat period. It generates unless an add failed or an abort was
 * requested. TKelGenWorker runs the same body as a joinable wxThread.
 */
#include "synthesis/kel_gen_worker.h"

#include "imaging/utilities.h"

void RunKelGen(TKelGenParameters& parameters) {
  TSynthesisEngine& engine = *parameters.engine;
  parameters.result = kGenerateDone;
  engine.ClearSeeds();
  if (parameters.seedCount == 0) {
    parameters.result = kGenerateNoSeed;
  } else {
    bool seedsAdded = true;
    // The loop stops at the first seed the engine rejects.
    for (int32_t i = 0; i < parameters.seedCount && seedsAdded; ++i) {
      SeedRecord& seed = (*parameters.seedArray)[parameters.firstSeed + i];
      float periodX = 0;
      float periodY = 0;
      GetSeedRepeatPeriod(seed, periodX, periodY);
      DebugTrace("Image: %ux%u, ScaledF*Repeat: %.2fx%.2f\n", seed.scaled->GetWidth(), seed.scaled->GetHeight(),
                 periodX, periodY);
      seedsAdded = engine.AddSeed(seed.scaled, seed.mask, static_cast<uint32_t>(seed.FlipMask), periodX, periodY);
    }
    if (!seedsAdded) {
      parameters.result = kGenerateSeedAddFailed;
    } else if (engine.abortRequested) {
      parameters.result = kGenerateAborted;  // aborted while the seeds were being added
    } else {
      // started is set before Generate, so a poller reads progress only once generation proper
      // runs.
      parameters.started = 1;
      parameters.result = engine.Generate(parameters.targetRect, parameters.tiling, parameters.threshold,
                                          parameters.maxBlendLevels, parameters.randomSeed);
    }
  }
  // Cleared last, after result is written, so a poller that sees 0 reads the final result.
  parameters.running = 0;
}

TKelGenWorker::TKelGenWorker(TSynthesisEngine* engine, SeedRecord* const* seedArray)
    : wxThread(wxTHREAD_JOINABLE), TKelGenParameters(engine, seedArray) {}

wxThread::ExitCode TKelGenWorker::Entry() {
  RunKelGen(*this);
  return 0;
}
