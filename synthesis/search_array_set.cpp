/*
 * Builds one search array per image: Build appends a TSearchArray to `arrays` before filling it,
 * puts the borrowed image in as level 0, then halves it into further image levels and, when the
 * mask matches the image size, into a mask pyramid with the same level count. Truncate and Clear
 * delete arrays through DeleteArray, which skips index 0 of both level lists because those
 * pointers belong to the caller. SetAnchor stores a level-0 position once per array and copies it
 * to the other unanchored arrays of the same group, flipped by the mirrors that separate their
 * variants.
 */
#include "synthesis/search_array_set.h"

#include <new>

#include "imaging/utilities.h"

namespace {

// A pyramid level beyond 0 has both sides at least this long.
constexpr uint32_t kMinLevelSide = 16;
// Counts level 0, so a 4096 x 4096 image stops at 4096 >> 7 = 32 x 32 even though 16 x 16 would
// still fit.
constexpr int kMaxLevels = 8;

void DeleteArray(TSearchArray* array) {
  // Index 0 is skipped in both lists because level 0 image and mask are borrowed.
  for (uint64_t i = 1; i < array->levels.count; ++i) delete array->levels[i];
  for (uint64_t i = 1; i < array->maskLevels.count; ++i) delete array->maskLevels[i];
  delete array;
}

void DeleteMaskLevels(TSearchArray& array) {
  for (uint64_t i = 1; i < array.maskLevels.count; ++i) delete array.maskLevels[i];
  // Clearing drops the borrowed level 0 pointer without deleting it, which leaves the array with
  // no mask levels.
  array.maskLevels.Clear();
}

// Appends the reductions of level 0, alternating the filter phase from level to level.
bool BuildImageLevels(TSearchArray& array) {
  for (int i = 1; i < kMaxLevels; ++i) {
    const TBitmap3& previous = *array.levels[i - 1];
    const uint32_t w = previous.GetWidth() / 2;
    const uint32_t h = previous.GetHeight() / 2;
    // Halving floors, so 100 x 60 gives 50 x 30, then 25 x 15 fails the height test and the
    // pyramid stops at two levels; level 0 itself is never checked against the minimum.
    if (w < kMinLevelSide || h < kMinLevelSide) break;
    TBitmap3* level = NewBitmap3(previous.GetType());
    if (level == nullptr) return false;
    const bool made = level->Create(w, h, previous.GetMaxValue()) &&
                      (i % 2 == 1 ? level->Reduce2xFast(previous) : level->Reduce2xFastOdd(previous));
    // Levels appended before a failure stay in the list, and DeleteArray frees them when the
    // caller truncates.
    if (!made || array.levels.Append(level) < 0) {
      delete level;
      return false;
    }
  }
  return true;
}

// One mask level per image level; on failure the array keeps no mask levels at all.
bool BuildMaskLevels(TSearchArray& array, TBitmap1Core<unsigned char>* mask) {
  // Level 0 is the caller's mask itself; on failure here the list is still empty.
  if (array.maskLevels.Append(mask) < 0) return false;
  // Runs to the image level count, and because the mask has the image's size it halves to the same
  // sizes.
  for (uint64_t i = 1; i < array.levels.count; ++i) {
    const TBitmap1Core<unsigned char>& previous = *array.maskLevels[i - 1];
    auto* level = new (std::nothrow) TBitmap1Core<unsigned char>;
    if (level == nullptr) {
      DeleteMaskLevels(array);
      return false;
    }
    if (!level->Create(previous.GetWidth() / 2, previous.GetHeight() / 2, 255) ||
        array.maskLevels.Append(level) < 0) {
      delete level;
      DeleteMaskLevels(array);
      return false;
    }
    // Runs after the Append, so a failed append never leaves a downsampled level behind; one 0
    // pixel in a 2 x 2 block of 255 gives (3 * 255) >> 2 = 191.
    level->Downsample2x2(previous);
  }
  return true;
}

}  // namespace

// errorScale stays 1 until the first Build replaces it.
TSearchArraySet::TSearchArraySet(TProcessingContext* context)
    : context(context),
      arrays(48),
      targetLevels(48),
      targetLevelCount(0),
      patch(nullptr),
      patchOffsetX(0),
      patchOffsetY(0),
      parentCandidates(48),
      childCandidates(48),
      arrayCandidates(48),
      errorScale(1) {}

TSearchArraySet::~TSearchArraySet() {
  // Target level 0 is borrowed, so only the reductions from index 1 on are deleted.
  for (uint64_t i = 1; i < targetLevels.count; ++i) delete targetLevels[i];
  Clear();
}

bool TSearchArraySet::Build(TBitmap3* image, TBitmap1Core<unsigned char>* mask, int32_t group, int32_t variant,
                            float periodX, float periodY) {
  // The array is appended before its levels exist, so a later failure leaves a partial array in
  // `arrays` for Truncate to remove.
  auto* array = new (std::nothrow) TSearchArray;
  if (array == nullptr) return false;
  const int64_t index = arrays.Append(array);
  if (index < 0) {
    delete array;
    return false;
  }
  array->group = group;
  array->variant = variant;
  array->periodX = periodX;
  array->periodY = periodY;
  if (array->levels.Append(image) < 0 || !BuildImageLevels(*array)) return false;
  // A mask of another size is ignored without an error, and the array gets no mask levels.
  if (mask != nullptr && mask->GetWidth() == image->GetWidth() && mask->GetHeight() == image->GetHeight() &&
      !BuildMaskLevels(*array, mask))
    return false;
  // Only the first array sets the scale: an 8-bit image with maximum 255 gives 65025, and later
  // arrays leave it alone until Clear empties the list.
  if (arrays.count == 1) {
    const int32_t maxValue = image->GetMaxValue();
    errorScale = float(maxValue * maxValue);
  }
  const TBitmap3& last = **array->levels.Last();
  DebugTrace("SearchArray[%u] Pyramid built with %i levels, minSize: %ix%i", unsigned(index),
             int(array->levels.count), int(last.GetWidth()), int(last.GetHeight()));
  return true;
}

void TSearchArraySet::Clear() { Truncate(0); }

void TSearchArraySet::Truncate(uint64_t count) {
  // A count at or beyond the current size deletes nothing and leaves the count as it is.
  for (uint64_t i = count; i < arrays.count; ++i) DeleteArray(arrays[i]);
  if (count < arrays.count) arrays.count = count;
}

void TSearchArraySet::SetAnchor(uint32_t arrayIndex, TIntPoint position) {
  if (arrayIndex >= arrays.count) return;
  TSearchArray& anchored = *arrays[arrayIndex];
  // An array that already has an anchor keeps it, and so does its group.
  if (anchored.anchorX >= 0) return;
  // An array outside any group is anchored alone.
  if (anchored.group < 0) {
    anchored.anchorX = position.x;
    anchored.anchorY = position.y;
    return;
  }
  const int32_t width = int32_t(anchored.levels[0]->GetWidth());
  const int32_t height = int32_t(anchored.levels[0]->GetHeight());
  // A 180-degree turn is both mirrors at once.
  auto mirrors = [](int32_t variant) { return variant == kVariantRotate180 ? 3 : variant; };
  for (uint64_t i = 0; i < arrays.count; ++i) {
    TSearchArray& other = *arrays[i];
    if (other.group != anchored.group || other.anchorX >= 0) continue;
    // The XOR keeps only the mirrors that differ: anchoring top-bottom (1) at (10, 20) on 100 x 60
    // gives the seed (0) flips 1, so (10, 40); left-right (2) gets flips 3, so (90, 40); the
    // rotation (3) gets flips 2, so (90, 20).
    const int32_t flips = mirrors(anchored.variant) ^ mirrors(other.variant);
    other.anchorY = (flips & kVariantMirrorTopBottom) ? height - position.y : position.y;
    other.anchorX = (flips & kVariantMirrorLeftRight) ? width - position.x : position.x;
  }
}
