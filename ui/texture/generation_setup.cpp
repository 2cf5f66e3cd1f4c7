/*
 * Window-free helpers used around one generation. StartKelGenWorker and EndKelGenWorker share
 * ownership of the worker through a pointer reference, and each leaves it null once the worker is
 * deleted.
 */
#include "ui/texture/generation_setup.h"

#include <ctime>

#include "platform/clock.h"

int32_t TilingFlagsForChoice(int choice) {
  switch (choice) {
    case 1: return 2;
    case 2: return 1;
    case 3: return 3;
    default: return 0;
  }
}

TIntRect GenerationTarget(const TIntRect& selection, uint32_t width, uint32_t height) {
  const TIntRect whole{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
  // Only left and right are checked for the INT32_MIN marker. The sizes are taken in 64 bits: with
  // right 11 and left 10 the width is 1, which is under 2, so the whole texture is the target.
  const bool none = selection.left == INT32_MIN && selection.right == INT32_MIN;
  if (none || static_cast<int64_t>(selection.right) - selection.left < 2 ||
      static_cast<int64_t>(selection.bottom) - selection.top < 2) {
    return whole;
  }
  TIntRect target = selection;
  // An edge inside the texture moves in by one, and an edge on the texture's edge stays. For a
  // width of 256, right 50 becomes 49 and right 256 stays 256.
  if (target.right <= whole.right - 1) --target.right;
  if (target.bottom <= whole.bottom - 1) --target.bottom;
  return target;
}

uint32_t DrawGenerationSeed(TProcessingContext& context) {
  // The three values are added with unsigned wraparound.
  const uint32_t seed = static_cast<uint32_t>(std::time(nullptr)) + GetMilliseconds() + GetThreadId();
  context.SeedRandomStream(seed, 0);
  const uint32_t draw = context.Random(0);
  // A zero draw becomes 1000, so the returned seed is never 0.
  return draw == 0 ? 1000 : draw;
}

const wchar_t* GenerateResultMessage(TGenerateResult result) {
  static const wchar_t* const kLargerSelection =
      L"Unable to generate: Please try again with a larger selection in the Canvas area.";
  switch (result) {
    case kGenerateFailed:
    case kGenerateOutputTooSmall:
      return kLargerSelection;
    case kGenerateSeedTooSmall:
      return L"Unable to generate: Seed image has not enough pixels available...\n\nTry enabling more pixels in "
             L"the Seed image: click on black areas in the image Seed to enable pixels.\nIf all the pixels are "
             L"enabled, the Seed image is too small: try using a larger Seed image.";
    case kGenerateSeedAddFailed:
      return L"Out of memory adding seed image.\nTry using a smaller seed image or closing other applications to "
             L"increase available memory.";
    default:
      return nullptr;
  }
}

bool StartKelGenWorker(TKelGenWorker*& worker) {
  // The flag is cleared before the thread starts, because an abort left over from an earlier
  // generation would end this one at once.
  worker->engine->abortRequested = 0;
  if (worker->Create() != wxTHREAD_NO_ERROR || worker->Run() != wxTHREAD_NO_ERROR) {
    delete worker;
    worker = nullptr;
    return false;
  }
  return true;
}

TGenerateResult EndKelGenWorker(TKelGenWorker*& worker) {
  if (worker == nullptr) return kGenerateDone;
  // An abort is requested only while the worker is running, so a worker that has finished keeps
  // its own result.
  if (worker->running) worker->engine->abortRequested = 1;
  worker->Wait();
  // The result is read after Wait, once the thread has been joined.
  const TGenerateResult result = worker->result;
  delete worker;
  worker = nullptr;
  return result;
}
