// Search arrays: per seed image (and per mirrored or rotated variant) a pyramid of
// 2:1 reductions, a matching pyramid of its usable-pixel mask, the seed's repeat period
// and a phase anchor; plus the coarse-to-fine match search over them and its error
// kernels.
//
// Shared rules of the search:
// - Level n coordinates are the level-0 coordinates shifted right by n bits (rectangle
//   corners each on its own, as unsigned values); periods and phases scale by 2^-n.
// - A candidate's position is where the top-left corner of the patch's context image
//   lies in a seed level.
// - Candidate lists stay in ascending error order: every insertion goes through
//   FindSortedFloat; no sort pass ever runs.
// - The search allocates nothing per position: work lists and the target pyramid are
//   reused from patch to patch.
#pragma once

#include <cstdint>

#include "imaging/bitmap1.h"
#include "imaging/bitmap3.h"
#include "imaging/image_types.h"
#include "synthesis/grow_array.h"

class TProcessingContext;
struct TDepthWork;

// One seed or variant image the engine searches in.
struct TSeedEntry {
  TBitmap3* image;
  TBitmap1Core<unsigned char>* mask;  // 255 usable, 0 not; null: every pixel usable
  uint8_t borrowed;                   // 1: the caller owns image and mask; 0: the engine does
};

struct TMatchCandidate {
  float error;  // the sort key: must stay the first field
  int32_t x;
  int32_t y;
  int32_t arrayIndex;
};

// Variant codes of a search array.
constexpr int32_t kVariantSeed = 0;
constexpr int32_t kVariantMirrorTopBottom = 1;
constexpr int32_t kVariantMirrorLeftRight = 2;
constexpr int32_t kVariantRotate180 = 4;

struct TSearchArray {
  // Level 0 is the entry's image (borrowed); levels 1 and up are owned reductions.
  TGrowArray<TBitmap3*> levels;
  // Empty, or as many levels as `levels`: level 0 the entry's mask (borrowed), the
  // others owned reductions (255 only where the whole source block was 255).
  TGrowArray<TBitmap1Core<unsigned char>*> maskLevels;
  int32_t group = 0;    // entry index of the seed itself, shared by its variants
  int32_t variant = 0;  // one of the kVariant codes
  float periodX = 0;    // repeat period at level 0; |p| <= 2^-23 means none
  float periodY = 0;
  int32_t anchorX = -1;  // first match taken from this array, -1 while none
  int32_t anchorY = -1;
};

// Where a search keeps matches in phase with the seed's pattern, at level 0.
struct TPhaseTarget {
  bool hasX = false;
  bool hasY = false;
  float phaseX = 0;
  float phaseY = 0;
  float periodX = 0;
  float periodY = 0;
};

class TSearchArraySet {
 public:
  explicit TSearchArraySet(TProcessingContext* context = nullptr);
  ~TSearchArraySet();
  TSearchArraySet(const TSearchArraySet&) = delete;
  TSearchArraySet& operator=(const TSearchArraySet&) = delete;

  // Builds and appends one array over image and mask (both borrowed), with one debug trace
  // line. False when out of memory; what was appended stays.
  bool Build(TBitmap3* image, TBitmap1Core<unsigned char>* mask, int32_t group, int32_t variant,
             float periodX, float periodY);
  // Deletes every array; the work lists and the target pyramid stay.
  void Clear();
  // Deletes the arrays from index `count` on (undoes the Builds of a failed seed).
  void Truncate(uint64_t count);

  // Appends at most `count` normalised candidates of one array to `out`, keeping `out`
  // in error order. Returns out's count, or -1 for a bad index or a failed target
  // pyramid.
  int64_t SearchArray(TGrowArray<TMatchCandidate>& out, uint32_t count, TDepthWork* work,
                      uint32_t arrayIndex, TIntPoint phaseOffset);
  // Reduces the context image into targetLevels, never more levels than the array has.
  bool PrepareTargetPyramid(TBitmap3* contextImage, const TSearchArray& array);
  // Keeps the best candidate positions inside `window` in `list`, at most `maximum`. Reads `patch` and the patch
  // offsets. Returns list's count.
  int64_t SearchLevel(TGrowArray<TMatchCandidate>& list, uint32_t maximum, const TBitmap3& seedLevel,
                      const TIntRect& window, const TBitmap1Core<unsigned char>* seedMaskLevel,
                      const TPhaseTarget& phase, const TBitmap3& targetLevel,
                      const TGrowArray<TIntRect>& matchRegions, int level);
  // Anchors the array (and the unanchored arrays of its group, mapped through their
  // mirrors) at a level-0 patch corner, once per generation.
  void SetAnchor(uint32_t arrayIndex, TIntPoint position);

  TProcessingContext* context;
  TGrowArray<TSearchArray*> arrays;
  TGrowArray<TBitmap3*> targetLevels;  // level 0 borrowed, the others owned and reused
  int32_t targetLevelCount;
  TDepthWork* patch;
  int32_t patchOffsetX;  // minus the context's left and top margin
  int32_t patchOffsetY;
  TGrowArray<TMatchCandidate> parentCandidates;
  TGrowArray<TMatchCandidate> childCandidates;
  TGrowArray<TMatchCandidate> arrayCandidates;
  float errorScale;  // square of the first array's maximum channel value
};
