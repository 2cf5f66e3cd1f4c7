// The engine's life cycle and the region synthesis: sizing the patches, walking the
// cell grid, matching, retrying a poor match with halved cells, and pasting.
#include "synthesis/synthesis_engine.h"

#include <algorithm>
#include <new>

#include "synthesis/processing_context.h"

// ClearSeeds leaves no seed entry, so Generate answers kGenerateNoSeed until a seed is added.
TSynthesisEngine::TSynthesisEngine(TProcessingContext* processingContext)
    : context(processingContext),
      paster(processingContext),
      searchArrays(processingContext) {
  ClearSeeds();
}

TSynthesisEngine::~TSynthesisEngine() {
  ClearSeeds();  // deletes the variants the engine made; borrowed seeds stay
  // Backups and depth records are made lazily and kept between generations, so they are freed only
  // here.
  for (uint64_t i = 0; i < regionBackups.count; ++i) delete regionBackups[i].image;
  for (uint64_t i = 0; i < depthWork.count; ++i) delete depthWork[i];
}

bool TSynthesisEngine::SetOutput(TBitmap3* outputImage, const TBitmap1Core<unsigned char>* mask) {
  // Cleared first, so every failure below leaves the engine with no output.
  output = nullptr;
  if (outputImage == nullptr) return false;
  const uint32_t width = outputImage->GetWidth();
  const uint32_t height = outputImage->GetHeight();
  // Without its mask copy the engine cannot generate: it keeps no output then.
  if (!knownMask.CreateReuse(width, height, 255)) return false;
  // A mask of another size is ignored, and the whole output then counts as unknown.
  if (mask != nullptr && mask->GetWidth() == width && mask->GetHeight() == height)
    knownMask.CopyPixels(*mask);
  else
    knownMask.Fill(0);
  output = outputImage;
  outputWidth = width;
  outputHeight = height;
  return paster.Prepare(outputImage);
}

int32_t TSynthesisEngine::EstimatePatchSize(const TIntRect& target) const {
  // m = 128 gives 2 x 16 + 2 = 34: the side is always even and grows by 2 for every 8 pixels of
  // the shortest side.
  const uint32_t m = std::min({outputWidth, smallestSeedWidth, outputHeight, smallestSeedHeight});
  int32_t size = static_cast<int32_t>(2 * (m / 8) + 2);
  // A remainder under 4 would leave a sliver as the last cell. The grown side is not checked
  // again: with m = 100, a 104 target gets 28 because 104 mod 26 = 0.
  if (target.Width() % size < 4 || target.Height() % size < 4) size += 2;
  return size;
}

TGenerateResult TSynthesisEngine::Generate(const TIntRect& target, uint32_t tilingBits, float matchThreshold,
                                           uint32_t maxBlendLevels, uint32_t randomSeed) {
  if (seedEntries.count == 0 || output == nullptr) return kGenerateNoSeed;
  // Cast to unsigned, a negative left or top becomes huge and fails here too, as an empty or
  // reversed rectangle does.
  if (static_cast<uint32_t>(target.left) >= static_cast<uint32_t>(target.right) ||
      static_cast<uint32_t>(target.top) >= static_cast<uint32_t>(target.bottom))
    return kGenerateBadTarget;
  // The target is not clipped: one reaching outside the output is refused.
  if (target.left < 0 || target.top < 0 || target.right > static_cast<int32_t>(outputWidth) ||
      target.bottom > static_cast<int32_t>(outputHeight))
    return kGenerateBadTarget;

  firstPatchX = -1;
  firstPatchY = -1;
  progressTop = INT32_MAX;
  progressBottom = INT32_MIN;
  progressPercent = 0;
  targetRect = target;
  tiling = tilingBits;
  threshold = matchThreshold;
  paster.maxBlendLevels = maxBlendLevels;
  paster.tiling = tilingBits;
  retryCount = 0;
  lastMeanError = 0;

  // The stream is made once, seeded by the first call. Later calls reseed it only for a non-zero
  // seed, so 0 goes on where the last generation stopped.
  if (streamIndex == -1) {
    streamIndex = context->AddRandomStream(randomSeed);
    if (streamIndex < 0) return kGenerateFailed;
  } else if (randomSeed != 0) {
    context->SeedRandomStream(randomSeed, streamIndex);
  }

  const int32_t patch = EstimatePatchSize(target);
  // For patch 34: minimum overlap 8, overlap 17 and span 68, which the output and the smallest
  // seed must reach on both axes.
  minOverlapX = minOverlapY = static_cast<uint32_t>(std::max(patch / 4, 4));
  const int32_t overlap = std::max(patch / 2, static_cast<int32_t>(minOverlapX));
  overlapX = overlapY = static_cast<uint32_t>(overlap);
  const uint32_t span = static_cast<uint32_t>(patch + 2 * overlap);
  if (span > outputWidth || span > outputHeight) return kGenerateOutputTooSmall;
  if (span > smallestSeedWidth || span > smallestSeedHeight) return kGenerateSeedTooSmall;
  // Only tiny patches fail here: for 6 the overlap is the minimum 4, above (6 + 1) / 2 = 3.
  if (overlap > (patch + 1) / 2) return kGenerateSeedTooSmall;

  paster.ChooseBlendLevels(border, patch, patch, overlap, overlap);
  // Marking the target unknown keeps its old pixels out of every patch context.
  knownMask.FillRect(target, 0);

  const float error = SynthesizeRegion(target, patch, patch, overlap, overlap, 0);
  lastMeanError = error;
  if (error >= -0.5f) return kGenerateDone;
  if (error == kRegionAborted) return kGenerateAborted;
  if (error == kRegionNoCandidate) return kGenerateSeedTooSmall;
  return kGenerateFailed;
}

float TSynthesisEngine::SynthesizeRegion(const TIntRect& region, int32_t cellWidth, int32_t cellHeight,
                                         int32_t overlapWidth, int32_t overlapHeight, int32_t depth) {
  // Depth grows by one per recursion, so one appended record suffices. Records are held by
  // pointer, so work stays valid while deeper calls grow the array.
  if (depthWork.count <= static_cast<uint64_t>(depth)) {
    TDepthWork* record = new (std::nothrow) TDepthWork;
    if (record == nullptr) return kRegionFailed;
    record->contextImage = NewBitmap3(output->GetType());
    if (record->contextImage == nullptr || depthWork.Append(record) < 0) {
      delete record;
      return kRegionFailed;
    }
  }
  TDepthWork& work = *depthWork[static_cast<uint64_t>(depth)];
  if (!PlanPatchGrid(region, cellWidth, cellHeight, depth)) return kRegionFailed;

  float total = 0;
  uint32_t count = 0;
  TIntRect cell;
  while (NextPatchPosition(depth, cell)) {
    if (abortRequested.load(std::memory_order_relaxed) != 0) return kRegionAborted;
    const int32_t w = cell.Width();
    const int32_t h = cell.Height();
    if (!BuildPatchContext(work, cell, overlapWidth, overlapHeight)) return kRegionFailed;

    int32_t arrayIndex = 0;
    TIntPoint position;
    float error = 0;
    // With no known pixel around the cell, a random start patch is taken. Its error stays 0, so
    // with a threshold of 0 or more it is never retried and is copied without blending.
    if (work.knownPieces.count > 0) {
      error = FindBestMatch(arrayIndex, position, work, cell.left, cell.top, w, h);
      if (error < -0.5f) return kRegionNoCandidate;
    } else {
      if (!PickStartPatch(arrayIndex, position)) return kRegionFailed;
      searchArrays.SetAnchor(static_cast<uint32_t>(arrayIndex), position);
    }

    // A poor match is tried again with halved cells and overlaps; the better of the
    // two stays.
    if (error > threshold && overlapWidth >= 2 * static_cast<int32_t>(minOverlapX) &&
        overlapHeight >= 2 * static_cast<int32_t>(minOverlapY) && w >= 4 && h >= 4) {
      // Overlaps of at least twice their minimum stay at or above it when halved. Cells under 16
      // keep their size, and only the overlaps shrink. A 34 cell with overlap 17 and minimum 8
      // retries as 17 cells with overlap 8, which cannot retry again.
      const bool halve = w >= 16 && h >= 16;
      ++retryCount;
      if (!SaveRegionBackup(depth, cell)) return kRegionFailed;
      const float finer = SynthesizeRegion(cell, halve ? (w + 1) / 2 : w, halve ? (h + 1) / 2 : h,
                                           overlapWidth / 2, overlapHeight / 2, depth + 1);
      // An abort or a missing candidate inside the retry also comes back as kRegionFailed.
      if (finer < -0.5f) return kRegionFailed;
      // The finer patches are already pasted and marked known, so only their mean is counted.
      if (error >= finer) {
        total += finer;
        ++count;
        continue;
      }
      // Fetched after the recursion, which may grow regionBackups.
      const TRegionBackup& backup = regionBackups[static_cast<uint64_t>(depth)];
      output->CopyFromWrapDst(backup.origin, *backup.image);
    }

    const TBitmap3& seed = *seedEntries[static_cast<uint64_t>(arrayIndex)].image;
    const TIntRect source{position.x, position.y, position.x + w, position.y + h};
    const TIntPoint point{cell.left, cell.top};
    // Errors under blendFloor are copied straight; the others are blended into their surroundings.
    if (error >= blendFloor) {
      if (!paster.PastePatch(point, seed, source, work)) return kRegionFailed;
    } else {
      output->CopyRect(point, seed, source);
    }
    knownMask.FillRect(cell, 255);
    total += error;
    ++count;
  }
  if (depth == 0) {
    progressPercent = 100;
    progressTop = region.top;
    progressBottom = region.bottom;
  }
  return count == 0 ? 0 : total / static_cast<float>(count);
}

bool TSynthesisEngine::SaveRegionBackup(int32_t depth, const TIntRect& patch) {
  while (regionBackups.count <= static_cast<uint64_t>(depth))
    if (regionBackups.Append(TRegionBackup{nullptr, TIntPoint{}}) < 0) return false;
  TRegionBackup& backup = regionBackups[static_cast<uint64_t>(depth)];
  if (backup.image == nullptr) backup.image = NewBitmap3(output->GetType());
  if (backup.image == nullptr) return false;
  // The ring is the depth-0 overlap plus the blend border. The origin may lie before the output's
  // corner, and the size is cut so the copy spans at most one output width and height.
  const int32_t ringX = static_cast<int32_t>(overlapX + border);
  const int32_t ringY = static_cast<int32_t>(overlapY + border);
  backup.origin = TIntPoint{patch.left - ringX, patch.top - ringY};
  const uint32_t width = std::min(static_cast<uint32_t>(patch.Width() + 2 * ringX), outputWidth);
  const uint32_t height = std::min(static_cast<uint32_t>(patch.Height() + 2 * ringY), outputHeight);
  if (!backup.image->CreateReuse(width, height, static_cast<uint32_t>(output->GetMaxValue()))) return false;
  backup.image->CopyFromWrapSrc(*output, backup.origin);
  return true;
}
