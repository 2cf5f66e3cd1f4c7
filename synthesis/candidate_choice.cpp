// Where the engine takes a patch from: the best matches over all search arrays, one of
// them chosen at random among the nearly best, or a random usable start position.
#include "imaging/image_types.h"
#include "synthesis/processing_context.h"
#include "synthesis/synthesis_engine.h"

namespace {

constexpr uint32_t kCandidatesPerPatch = 10;
constexpr uint32_t kMinCandidatesPerArray = 2;

}  // namespace

float TSynthesisEngine::FindBestMatch(int32_t& arrayIndex, TIntPoint& seedPosition, TDepthWork& patch, int32_t x,
                                      int32_t y, int32_t /*w*/, int32_t /*h*/) {
  if (seedEntries.count == 0) return -1.0f;
  const TIntPoint phaseOffset{x - firstPatchX, y - firstPatchY};
  uint32_t perArray = kCandidatesPerPatch / uint32_t(seedEntries.count);
  if (perArray <= kMinCandidatesPerArray) perArray = kMinCandidatesPerArray;

  matchCandidates.Clear();
  for (uint64_t i = 0; i < searchArrays.arrays.count; ++i)
    searchArrays.SearchArray(matchCandidates, perArray, &patch, uint32_t(i), phaseOffset);
  if (matchCandidates.count == 0) return -1.0f;

  TIntPoint contextCorner;
  float error = 0;
  PickCandidate(arrayIndex, contextCorner, error, matchCandidates, int32_t(patch.contextImage->GetWidth()),
                int32_t(patch.contextImage->GetHeight()));
  seedPosition = TIntPoint{contextCorner.x - patch.contextLeft, contextCorner.y - patch.contextTop};
  searchArrays.SetAnchor(uint32_t(arrayIndex), seedPosition);
  return error;
}

// An empty list yields array -1 and error -1.
void TSynthesisEngine::PickCandidate(int32_t& arrayIndex, TIntPoint& position, float& error,
                                     const TGrowArray<TMatchCandidate>& candidates, int32_t /*patchWidth*/,
                                     int32_t /*patchHeight*/) {
  // Errors below blendFloor count as exact matches.
  float best = 0;
  for (uint64_t i = 0; i < candidates.count; ++i) {
    if (candidates[i].error >= blendFloor) {
      best = candidates[i].error;
      break;
    }
  }
  float bound;
  if (best >= blendFloor) {
    if (1.1f * best <= threshold) bound = 1.1f * best;
    else if (candidates[0].error < blendFloor) bound = 1.1f * blendFloor;
    else bound = threshold;
  } else {
    bound = threshold * 0.5f;
  }
  uint64_t choices = 0;
  while (choices < candidates.count && candidates[choices].error <= bound) ++choices;
  if (choices == 0) choices = 1;

  const uint32_t draw = context->Random(streamIndex);
  if (candidates.count == 0) {
    arrayIndex = -1;
    position = TIntPoint{};
    error = -1.0f;
    return;
  }
  const TMatchCandidate& chosen = candidates[draw % choices];
  arrayIndex = chosen.arrayIndex;
  position = TIntPoint{chosen.x, chosen.y};
  error = chosen.error;
}

bool TSynthesisEngine::PickStartPatch(int32_t& arrayIndex, TIntPoint& position) {
  const uint64_t entryCount = seedEntries.count;
  if (entryCount == 0 || patchGrids.count == 0) return false;
  const uint32_t patchWidth = uint32_t(patchGrids[0].cellWidth);
  const uint32_t patchHeight = uint32_t(patchGrids[0].cellHeight);
  const uint64_t first = context->Random(streamIndex) % entryCount;
  for (uint64_t k = 0; k < entryCount; ++k) {
    const uint64_t s = (first + k) % entryCount;
    const TSearchArray& array = *searchArrays.arrays[s];
    const uint32_t seedWidth = array.levels[0]->GetWidth();
    const uint32_t seedHeight = array.levels[0]->GetHeight();
    const uint32_t dx = context->Random(streamIndex);
    const uint32_t dy = context->Random(streamIndex);
    if (seedWidth <= patchWidth || seedHeight <= patchHeight) continue;
    const uint32_t spanX = seedWidth - patchWidth;
    const uint32_t spanY = seedHeight - patchHeight;
    // Start at least one patch from the left and top edges. The moduli wrap around
    // for seeds narrower than three patches; a seed exactly three patches wide has
    // none, and any start serves since the scan visits every position. Offsets and
    // scan positions are 32-bit unsigned sums that may wrap before the modulo.
    const uint32_t moduloX = seedWidth - 3 * patchWidth;
    const uint32_t moduloY = seedHeight - 3 * patchHeight;
    const uint32_t startX = patchWidth + (moduloX != 0 ? dx % moduloX : dx);
    const uint32_t startY = patchHeight + (moduloY != 0 ? dy % moduloY : dy);
    const TBitmap1Core<unsigned char>* mask = array.maskLevels.count > 0 ? array.maskLevels[0] : nullptr;
    for (uint32_t j = 0; j < spanY; ++j) {
      for (uint32_t i = 0; i < spanX; ++i) {
        const int32_t x = int32_t(uint32_t(startX + i) % spanX);
        const int32_t y = int32_t(uint32_t(startY + j) % spanY);
        // x < spanX and y < spanY: the patch always fits level 0.
        if (mask != nullptr &&
            !mask->IsRectUniform(TIntRect{x, y, x + int32_t(patchWidth), y + int32_t(patchHeight)}, 255))
          continue;
        arrayIndex = int32_t(s);
        position = TIntPoint{x, y};
        return true;
      }
    }
  }
  return false;
}
