// The pieces of one Generate that need no window: the target rectangle, the random
// seed, the tiling bits of the Tiling choice, the messages of the result codes, and
// starting and ending the generation thread.
#pragma once

#include <cstdint>

#include "imaging/image_types.h"
#include "synthesis/kel_gen_worker.h"
#include "synthesis/processing_context.h"

constexpr float kGenerateThreshold = 0.02f;
constexpr uint32_t kGenerateMaxBlendLevels = 3;

// Tiling choice index (0 None, 1 Horizontal, 2 Vertical, 3 Both) to tiling bits:
// bit 1 horizontal, bit 0 vertical.
int32_t TilingFlagsForChoice(int choice);

// The canvas selection, or the whole texture when there is none (left = right =
// INT32_MIN) or it is narrower or lower than 2 pixels. A right or bottom edge inside
// the texture moves in by one; one on the texture's edge stays.
TIntRect GenerationTarget(const TIntRect& selection, uint32_t width, uint32_t height);

// Re-seeds random stream 0 from the calendar time, the millisecond tick and the
// thread identifier, and draws the generation's seed (never 0: 0 becomes 1000).
uint32_t DrawGenerationSeed(TProcessingContext& context);

// The "Error Generating" text of a result code; null for the silent ones.
const wchar_t* GenerateResultMessage(TGenerateResult result);

// Clears the engine's abort flag, then creates and runs the worker's thread. On
// failure the worker is deleted and worker becomes null.
bool StartKelGenWorker(TKelGenWorker*& worker);

// Ends a worker (none: 0): asks a running generation to abort, waits for the thread,
// reads the result after the join, deletes the worker and nulls the pointer.
TGenerateResult EndKelGenWorker(TKelGenWorker*& worker);
