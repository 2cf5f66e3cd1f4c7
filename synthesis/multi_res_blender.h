// TMultiResBlender3: blends two three-channel images by a float mask through a
// Laplacian pyramid (result = new x m + existing x (1 - m), with the transition
// widened per level), so that a seam between them does not show.
//
// The level records and their images are made once and reused for every later blend;
// they are re-sized with CreateReuse only and deleted by the destructor. The three
// pyramids (existing image, new image, mask) write disjoint images, so they are
// built in parallel on the worker pool: the workers take the existing (and mask)
// pyramids while the calling thread builds the rest. The result does not depend on
// the number of workers. The pyramid kernels are those of 8-bit images; other pixel
// types blend only in one step (zero levels).
#pragma once

#include <cstdint>

#include "imaging/bitmap1.h"
#include "imaging/bitmap3.h"
#include "synthesis/grow_array.h"
#include "synthesis/processing_context.h"

// One pyramid level: the half-size images and the details lost by halving.
struct TBlendLevel {
  TBitmap3* existingReduced;
  TBitmap3* newReduced;
  TBitmap1Core<float>* maskReduced;
  TBitmap3* existingExpanded;
  TBitmap3* newExpanded;
  TBitmap3* existingDetail;  // difference type
  TBitmap3* newDetail;       // difference type
};

class TMultiResBlender3 : public TThreadCallable {
 public:
  // Pyramid flags of BuildPyramids.
  static constexpr int32_t kExistingPyramid = 1;
  static constexpr int32_t kNewPyramid = 2;
  static constexpr int32_t kMaskPyramid = 4;

  explicit TMultiResBlender3(TProcessingContext* processingContext);
  virtual ~TMultiResBlender3();
  TMultiResBlender3(const TMultiResBlender3&) = delete;
  TMultiResBlender3& operator=(const TMultiResBlender3&) = delete;

  // Pool job: builds the pyramids named by the flags in the first argument.
  void Run(int32_t flags, int32_t unused1, int32_t unused2, int32_t unused3) override;
  // Builds the pyramids named by the flags over levelCount levels; false when an
  // image or kernel fails.
  virtual bool BuildPyramids(int32_t flags);

  // target := newImage x mask + existingImage x (1 - mask) through up to maxLevels
  // pyramid levels (fewer when the images are small). Returns the levels used, or -1
  // when the levels cannot be built (the target is then unchanged). The target may be
  // the new image itself; all have the existing image's size and the target's type.
  int32_t Blend(TBitmap3& target, const TBitmap3& existingImage, const TBitmap3& newImage,
                const TBitmap1Core<float>& maskImage, int32_t maxLevels);
  // Makes sure `count` level records with their images exist.
  bool EnsureLevels(int32_t count);
  // Deletes every level record's images and empties the list.
  void FreeLevels();

  TProcessingContext* context;
  TGrowArray<TBlendLevel> levels{48};
  TPixelType pixelType = 255;
  TPixelType detailType = 255;
  int32_t levelCount = 0;
  const TBitmap3* existing = nullptr;
  const TBitmap3* newPixels = nullptr;
  const TBitmap1Core<float>* mask = nullptr;

 private:
  bool BuildImagePyramid(const TBitmap3& input, bool isNew);
  bool BuildMaskPyramid();
  // Builds one share of the pyramids on this thread and records a failure.
  void BuildShare(int32_t flags);
  // Set by a share that failed; each share writes only its own flags.
  bool shareFailed[3] = {false, false, false};
};
