// Coarse-to-fine match search of one search array: an exhaustive scan at the coarsest
// usable level, then 3 x 3 refinements around the doubled positions, level by level.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "imaging/utilities.h"
#include "synthesis/depth_work.h"
#include "synthesis/error_kernels.h"
#include "synthesis/processing_context.h"
#include "synthesis/search_array_set.h"

namespace {

// The context never has more than four match regions: above, left, right and below.
constexpr int kMaxMatchRegions = 4;
// A candidate within this many pixels on both axes of a better one is dropped.
constexpr int kNearDistance = 2;
// Each parent's refinement window keeps at most this many children.
constexpr uint32_t kChildrenPerParent = 3;
// A level is halved only while the previous one is at least this wide and high, so the last target
// level can be 8 to 15 pixels.
constexpr uint32_t kMinTargetSide = 16;

// Shifts each edge right by level: {0, 0, 2, 2} at level 1 becomes {0, 0, 1, 1}, while {0, 0, 1,
// 1} becomes {0, 0, 0, 0}, which has no area.
TIntRect RectAtLevel(const TIntRect& rect, int level) {
  return TIntRect{int32_t(uint32_t(rect.left) >> level), int32_t(uint32_t(rect.top) >> level),
                  int32_t(uint32_t(rect.right) >> level), int32_t(uint32_t(rect.bottom) >> level)};
}

// Whether the rectangle at (x, y) lies inside the mask and holds only 255 there.
bool IsUsable(const TBitmap1Core<unsigned char>& mask, const TIntRect& rect, int x, int y) {
  const TIntRect placed{rect.left + x, rect.top + y, rect.right + x, rect.bottom + y};
  // A rectangle without area is never usable, so an empty match region rejects every position once
  // a mask is given.
  if (!rect.HasArea() || placed.left < 0 || placed.top < 0 || placed.right > int32_t(mask.GetWidth()) ||
      placed.bottom > int32_t(mask.GetHeight()))
    return false;
  return mask.IsRectUniform(placed, 255);
}

// 1 at the phase, falling to 0 half a period away.
float PhaseCloseness(float position, float phase, float period) {
  float f = std::fmod(position - phase, period);
  if (f < 0) f += period;
  f /= period;
  // With phase 10 and period 64, position 12 gives f = 2 / 64, which is 0.03125 from the nearest
  // whole number, so closeness is 0.9375. Position 42 gives f = 0.5 and closeness 0.
  return 1.0f - 2.0f * std::fabs(f - std::floor(f + 0.5f));
}

// The level-0 phase on one axis: the anchor moved by the patch's offset from the first
// patch, modulo the period (taken positive). False when the axis has no period.
bool AxisPhase(int32_t anchor, float period, int32_t offset, float& phase) {
  if (std::fabs(period) <= kFloatEpsilon) return false;
  float shift = std::fmod(float(offset), period);
  // fmod keeps the sign of the offset, hence the wrap: offset -54 with period 64 gives shift 10,
  // so anchor 10 yields phase 20.
  if (shift < 0) shift += period;
  phase = float(anchor) + shift;
  return true;
}

void RemoveAt(TGrowArray<TMatchCandidate>& list, uint64_t i) {
  std::memmove(static_cast<void*>(&list[i]), &list[i + 1], (list.count - i - 1) * sizeof(TMatchCandidate));
  --list.count;
}

void InsertSorted(TGrowArray<TMatchCandidate>& list, const TMatchCandidate& candidate) {
  // Insertion at the bisection's index keeps the list ascending by error, so a new equal error can
  // land before an older one.
  list.InsertAt(InsertionIndex(FindSortedFloat(list, candidate.error), list.count), candidate);
}

bool ContainsPosition(const TGrowArray<TMatchCandidate>& list, int32_t x, int32_t y) {
  for (uint64_t i = 0; i < list.count; ++i)
    if (list[i].x == x && list[i].y == y) return true;
  return false;
}

}  // namespace

bool TSearchArraySet::PrepareTargetPyramid(TBitmap3* contextImage, const TSearchArray& array) {
  targetLevelCount = 0;
  if (targetLevels.count == 0) {
    if (targetLevels.Append(contextImage) < 0) return false;
  } else {
    targetLevels[0] = contextImage;
  }
  int32_t made = 1;
  for (uint64_t i = 1; i < array.levels.count; ++i) {
    const TBitmap3& previous = *targetLevels[i - 1];
    // Stops before halving a level smaller than 16: a 40-pixel context gives 40, 20 and 10. A
    // 200-pixel one would reach 12 only if the seed has 5 levels.
    if (previous.GetWidth() < kMinTargetSide || previous.GetHeight() < kMinTargetSide) break;
    if (i >= targetLevels.count) {
      TBitmap3* level = NewBitmap3(contextImage->GetType());
      if (level == nullptr) return false;
      if (targetLevels.Append(level) < 0) {
        delete level;
        return false;
      }
    }
    TBitmap3& level = *targetLevels[i];
    if (!level.CreateReuse(previous.GetWidth() / 2, previous.GetHeight() / 2, previous.GetMaxValue()) ||
        !(i % 2 == 1 ? level.Reduce2xFast(previous) : level.Reduce2xFastOdd(previous)))
      return false;
    ++made;
  }
  targetLevelCount = made;
  return true;
}

int64_t TSearchArraySet::SearchArray(TGrowArray<TMatchCandidate>& out, uint32_t count, TDepthWork* work,
                                     uint32_t arrayIndex, TIntPoint phaseOffset) {
  if (arrayIndex >= arrays.count) return -1;
  const TSearchArray& array = *arrays[arrayIndex];
  // The patch and the offsets are stored on the set for SearchLevel; the offsets are where the
  // patch starts inside its context.
  patch = work;
  patchOffsetX = -work->contextLeft;
  patchOffsetY = -work->contextTop;
  // -1 reports a bad array index or a pyramid that could not be built; otherwise the result is
  // out's new count.
  if (!PrepareTargetPyramid(work->contextImage, array)) return -1;

  // The coarsest level at which the patch and some match region still have area.
  int level = targetLevelCount - 1;
  // Walks down from the coarsest target level to the first one where the patch and at least one
  // match region keep area. With a single target level, level 0 is used unchecked. When no level
  // qualifies, out is returned untouched.
  if (level > 0) {
    for (; level >= 0; --level) {
      if (!RectAtLevel(work->patchRect, level).HasArea()) continue;
      bool regionLeft = false;
      for (uint64_t i = 0; i < work->matchRegions.count && !regionLeft; ++i)
        regionLeft = RectAtLevel(work->matchRegions[i], level).HasArea();
      if (regionLeft) break;
    }
    if (level < 0) return int64_t(out.count);
  }

  TPhaseTarget phase;
  if (array.anchorX >= 0) {
    phase.hasX = AxisPhase(array.anchorX, array.periodX, phaseOffset.x, phase.phaseX);
    phase.hasY = AxisPhase(array.anchorY, array.periodY, phaseOffset.y, phase.phaseY);
    phase.periodX = array.periodX;
    phase.periodY = array.periodY;
  }
  auto maskAt = [&](int n) { return uint64_t(n) < array.maskLevels.count ? array.maskLevels[n] : nullptr; };
  // End (exclusive) of the positions at which the target level still fits the seed level.
  auto endX = [&](int n) {
    // A 128-wide seed level and a 48-wide target give positions 0 to 80, so the end is 81.
    return int32_t(array.levels[n]->GetWidth()) - int32_t(targetLevels[n]->GetWidth()) + 1;
  };
  auto endY = [&](int n) {
    return int32_t(array.levels[n]->GetHeight()) - int32_t(targetLevels[n]->GetHeight()) + 1;
  };

  arrayCandidates.Clear();
  SearchLevel(arrayCandidates, count, *array.levels[level], TIntRect{0, 0, endX(level), endY(level)},
              maskAt(level), phase, *targetLevels[level], work->matchRegions, level);
  if (arrayCandidates.count == 0) return int64_t(out.count);

  for (int n = level - 1; n >= 0; --n) {
    parentCandidates.Clear();
    // Parents are copied aside because arrayCandidates is refilled from their children; a failed
    // copy returns without adding to out.
    if (!parentCandidates.WriteRange(0, arrayCandidates.data, arrayCandidates.count)) return int64_t(out.count);
    arrayCandidates.Clear();
    for (uint64_t p = 0; p < parentCandidates.count; ++p) {
      const TMatchCandidate& parent = parentCandidates[p];
      // Spans 2x - 1 to 2x + 1 on each axis around the doubled parent position, clipped to the
      // level's valid positions: parent x = 5 searches x = 9 to 11.
      const TIntRect window{std::max(2 * parent.x - 1, 0), std::max(2 * parent.y - 1, 0),
                            std::min(2 * parent.x + 2, endX(n)), std::min(2 * parent.y + 2, endY(n))};
      childCandidates.Clear();
      SearchLevel(childCandidates, kChildrenPerParent, *array.levels[n], window, maskAt(n), phase,
                  *targetLevels[n], work->matchRegions, n);
      for (uint64_t c = 0; c < childCandidates.count; ++c) {
        const TMatchCandidate& child = childCandidates[c];
        if (!ContainsPosition(arrayCandidates, child.x, child.y)) InsertSorted(arrayCandidates, child);
      }
    }
    if (arrayCandidates.count > count) arrayCandidates.count = count;
  }

  // Errors are divided by the known pixel count times errorScale, so patches with different known
  // areas compare on one scale.
  const float scale = 1.0f / (float(work->knownPixelCount) * errorScale);
  const uint64_t kept = std::min<uint64_t>(count, arrayCandidates.count);
  for (uint64_t i = 0; i < kept; ++i) {
    const TMatchCandidate& found = arrayCandidates[i];
    // Merged in order into out, which may already hold other arrays' candidates; out is never
    // cleared here, so repeated calls accumulate.
    InsertSorted(out, TMatchCandidate{found.error * scale, found.x, found.y, int32_t(arrayIndex)});
  }
  return int64_t(out.count);
}

int64_t TSearchArraySet::SearchLevel(TGrowArray<TMatchCandidate>& list, uint32_t maximum,
                                     const TBitmap3& seedLevel, const TIntRect& window,
                                     const TBitmap1Core<unsigned char>* seedMaskLevel, const TPhaseTarget& phase,
                                     const TBitmap3& targetLevel, const TGrowArray<TIntRect>& matchRegions,
                                     int level) {
  if (maximum == 0) return int64_t(list.count);
  TIntRect regions[kMaxMatchRegions];
  const int regionCount = int(std::min<uint64_t>(matchRegions.count, kMaxMatchRegions));
  for (int i = 0; i < regionCount; ++i) regions[i] = RectAtLevel(matchRegions[i], level);
  const TIntRect patchRect = RectAtLevel(patch->patchRect, level);

  // Phase and period are given at level 0 and shrink by 2^level with the image: phase 10 and
  // period 64 become 5 and 32 at level 1.
  const float levelScale = std::ldexp(1.0f, -level);
  const float phaseX = phase.phaseX * levelScale;
  const float phaseY = phase.phaseY * levelScale;
  const float periodX = phase.periodX * levelScale;
  const float periodY = phase.periodY * levelScale;
  // Where the patch itself (not its context) starts, relative to the candidate.
  const int32_t offsetX = int32_t(uint32_t(patchOffsetX) >> level);
  const int32_t offsetY = int32_t(uint32_t(patchOffsetY) >> level);

  const TPixelType type = seedLevel.GetType();
  const bool sse2 = context != nullptr && context->hasSse2 != 0;
  // Scores one region at a candidate, choosing by pixel type between the 8-bit kernel (with or
  // without SSE2) and the float kernel; other types score FLT_MAX.
  auto regionError = [&](const TIntRect& r, int x, int y) -> float {
    if (type == kPixelU8) {
      return float(sse2 ? PatchSquaredErrorSse2(seedLevel, x + r.left, y + r.top, targetLevel, r.left, r.top,
                                                r.Width(), r.Height())
                        : PatchSquaredError(seedLevel, x + r.left, y + r.top, targetLevel, r.left, r.top,
                                            r.Width(), r.Height()));
    }
    if (type == kPixelFloat)
      return RegionSquaredError(seedLevel, x + r.left, y + r.top, targetLevel, r.left, r.top, r.Width(),
                                r.Height());
    return FLT_MAX;
  };

  float worst = (list.count >= maximum && list.count > 0) ? list.Last()->error : FLT_MAX;
  for (int32_t y = window.top; y < window.bottom; ++y) {
    for (int32_t x = window.left; x < window.right; ++x) {
      int64_t nearIndex = -1;
      // The first entry within two pixels on both axes is the one this position competes with.
      for (uint64_t i = 0; i < list.count; ++i) {
        if (std::abs(list[i].x - x) <= kNearDistance && std::abs(list[i].y - y) <= kNearDistance) {
          nearIndex = int64_t(i);
          break;
        }
      }
      const float nearError = nearIndex >= 0 ? list[nearIndex].error : FLT_MAX;

      if (seedMaskLevel != nullptr) {
        bool usable = IsUsable(*seedMaskLevel, patchRect, x, y);
        // Both the patch and every region must lie inside the mask and be 255 throughout.
        for (int i = 0; i < regionCount && usable; ++i) usable = IsUsable(*seedMaskLevel, regions[i], x, y);
        if (!usable) continue;
      }

      const float limit = std::min(worst, nearError);
      float sum = 0;
      bool exceeded = false;
      // Stops summing as soon as the partial sum passes the worst kept error or the near entry's
      // error; an equal sum continues.
      for (int i = 0; i < regionCount && !exceeded; ++i) {
        if (!regions[i].HasArea()) continue;
        sum += regionError(regions[i], x, y);
        exceeded = sum > limit;
      }
      if (exceeded) continue;

      // 2 stands for no phase on the axis. The smaller closeness wins, and 2 on both axes means no
      // penalty.
      const float closenessX =
          phase.hasX ? PhaseCloseness(float(offsetX + x), phaseX, periodX) : 2.0f;
      const float closenessY =
          phase.hasY ? PhaseCloseness(float(offsetY + y), phaseY, periodY) : 2.0f;
      const float closeness = closenessX < closenessY ? closenessX : closenessY;
      if (!FloatNearlyEqual(closeness, 2.0f)) {
        const float period = closenessX == closeness ? periodX : periodY;
        // inPhase is the closeness of a position one pixel off, 0.96875 for period 64. At
        // closeness 0.9375 the factor is 2 + 8 * 0.03125 / 0.96875, about 2.26; at closeness 0 it
        // is 10.
        const float inPhase = 1.0f - 2.0f / period;
        // More than one pixel out of phase costs 2 to 10 times the error.
        if (closeness < inPhase) sum *= 2.0f + 8.0f * (inPhase - closeness) / inPhase;
      }

      if (nearIndex >= 0) {
        // A position no better than its near entry is dropped; a better one replaces it.
        if (sum >= nearError) continue;
        RemoveAt(list, uint64_t(nearIndex));
      }
      InsertSorted(list, TMatchCandidate{sum, x, y, 0});
      if (list.count >= maximum) {
        list.count = maximum;
        worst = list.Last()->error;
      }
    }
  }
  return int64_t(list.count);
}
