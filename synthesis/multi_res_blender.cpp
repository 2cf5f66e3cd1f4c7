/*
 * Blends two three-channel images by a float mask through image pyramids. Blend picks a level
 * count from the existing image's shorter side and makes sure the level records exist. It then
 * builds the existing, new and mask pyramids, splitting them between pool workers (through Run)
 * and the calling thread (through BuildShare), and waits for all of them. Finally it collapses the
 * pyramid from the coarsest level back into the target. The level images live in `levels` and are
 * reused from call to call. The existing, newPixels, mask and levelCount members must be set
 * before any share runs, and shareFailed collects each share's outcome.
 */
#include "synthesis/multi_res_blender.h"

#include <algorithm>
#include <new>

#include "imaging/utilities.h"

namespace {

// Deletes all seven images of one record. It serves both a half-made record in EnsureLevels and
// every stored record in FreeLevels; deleting a null pointer does nothing, so a partly allocated
// record is handled too.
void DeleteImages(const TBlendLevel& level) {
  delete level.existingReduced;
  delete level.newReduced;
  delete level.maskReduced;
  delete level.existingExpanded;
  delete level.newExpanded;
  delete level.existingDetail;
  delete level.newDetail;
}

}  // namespace

// With a null context, Blend builds every pyramid on the calling thread.
TMultiResBlender3::TMultiResBlender3(TProcessingContext* processingContext) : context(processingContext) {}

// The images of each record are deleted before the record array itself is released.
TMultiResBlender3::~TMultiResBlender3() {
  FreeLevels();
  levels.Free();
}

// Only the first argument is read; it carries the pyramid flags that Blend posted.
void TMultiResBlender3::Run(int32_t flags, int32_t /*unused1*/, int32_t /*unused2*/, int32_t /*unused3*/) {
  BuildShare(flags);
}

// Bits 0, 1 and 2 match kExistingPyramid, kNewPyramid and kMaskPyramid (1, 2, 4). A failing share
// with flags 6 marks shareFailed[1] and shareFailed[2]. The posted shares never overlap, so no two
// threads write the same element.
void TMultiResBlender3::BuildShare(int32_t flags) {
  if (BuildPyramids(flags)) return;
  for (int bit = 0; bit < 3; ++bit)
    if ((flags & (1 << bit)) != 0) shareFailed[bit] = true;
}

// Each call comes before `&& ok`, so every requested pyramid is still attempted after an earlier
// one has failed.
bool TMultiResBlender3::BuildPyramids(int32_t flags) {
  bool ok = true;
  if ((flags & kExistingPyramid) != 0) ok = BuildImagePyramid(*existing, false) && ok;
  if ((flags & kNewPyramid) != 0) ok = BuildImagePyramid(*newPixels, true) && ok;
  if ((flags & kMaskPyramid) != 0) ok = BuildMaskPyramid() && ok;
  return ok;
}

// At level i, the previous level's reduced image (the input at level 0) is halved, expanded back
// to the source size, and source minus expansion is kept as the detail. isNew picks the new-image
// slots. For a 37x29 input, level 0 gives a 19x15 reduced image with 37x29 expanded and detail
// images; level 1 then halves 19x15 to 10x8.
bool TMultiResBlender3::BuildImagePyramid(const TBitmap3& input, bool isNew) {
  const TBitmap3* source = &input;
  for (int32_t i = 0; i < levelCount; ++i) {
    const TBlendLevel& level = levels[static_cast<uint64_t>(i)];
    TBitmap3& reduced = *(isNew ? level.newReduced : level.existingReduced);
    TBitmap3& expanded = *(isNew ? level.newExpanded : level.existingExpanded);
    TBitmap3& detail = *(isNew ? level.newDetail : level.existingDetail);
    const uint32_t w = source->GetWidth();
    const uint32_t h = source->GetHeight();
    // The reduced and expanded images are created with the source's maximum value.
    const uint32_t top = static_cast<uint32_t>(source->GetMaxValue());
    // Sizes round up, so an odd side keeps its last pixel: 37 becomes 19.
    if (!reduced.CreateReuse((w + 1) / 2, (h + 1) / 2, top)) return false;
    // Alternate sampling phases keep the half-pixel shifts of the levels from adding up.
    if (!((i & 1) == 0 ? reduced.Reduce2xFast(*source) : reduced.Reduce2xFastOdd(*source))) return false;
    if (!expanded.CreateReuse(w, h, top) || !expanded.Expand2xFast(reduced)) return false;
    // The detail image is in the detail type made by EnsureLevels, so it can hold negative
    // differences.
    if (!detail.CreateReuse(w, h)) return false;
    // This holds what halving lost; the collapse in Blend adds it back after blending.
    detail.Subtract(*source, expanded);
    // The next level halves this level's reduced image.
    source = &reduced;
  }
  return true;
}

// The mask is halved with the same alternating phases but keeps no details. Mask level i therefore
// has the size of image level i's reduced images, which the collapse relies on.
bool TMultiResBlender3::BuildMaskPyramid() {
  const TBitmap1Core<float>* source = mask;
  for (int32_t i = 0; i < levelCount; ++i) {
    TBitmap1Core<float>& reduced = *levels[static_cast<uint64_t>(i)].maskReduced;
    const uint32_t w = source->GetWidth();
    const uint32_t h = source->GetHeight();
    if (!reduced.CreateReuse((w + 1) / 2, (h + 1) / 2, source->GetMaxValue())) return false;
    if (!((i & 1) == 0 ? reduced.Reduce2xFast(*source) : reduced.Reduce2xFastOdd(*source))) return false;
    source = &reduced;
  }
  return true;
}

// A change of target type makes the stored level images unusable, so they are deleted and later
// remade by EnsureLevels in the new pixel and detail types.
int32_t TMultiResBlender3::Blend(TBitmap3& target, const TBitmap3& existingImage, const TBitmap3& newImage,
                                 const TBitmap1Core<float>& maskImage, int32_t maxLevels) {
  if (pixelType != target.GetType()) {
    // Level images of another pixel type cannot serve this target.
    FreeLevels();
    pixelType = target.GetType();
    detailType = target.GetDiffType();
  }
  const uint32_t shorter = std::min(existingImage.GetWidth(), existingImage.GetHeight());
  // The shorter side caps the levels. Per the tests, a shorter side of 5 or 3 allows 2 levels, 1
  // allows 1 level, and 64 allows at least 5.
  const int32_t count = std::min(maxLevels, BitLength(shorter + 1) - 1);
  // A maxLevels of zero or less takes the one-step clamped blend with no pyramid and reports 0
  // levels. The tests show this is the path that succeeds for float images.
  if (count <= 0) {
    target.BlendClamped(existingImage, newImage, maskImage);
    return 0;
  }
  // Nothing has been written to the target yet, so a failure here leaves it unchanged.
  if (!EnsureLevels(count)) return -1;
  // These members are read by BuildPyramids on the worker threads, so they are set before any job
  // is posted.
  levelCount = count;
  existing = &existingImage;
  newPixels = &newImage;
  mask = &maskImage;
  // Cleared for each call, because every share only ever sets its own flags to true.
  std::fill(std::begin(shareFailed), std::end(shareFailed), false);

  // Workers take the existing pyramid (and, with two, the mask pyramid); this thread
  // builds the rest, and whatever a worker could not be given.
  const uint64_t workers = context == nullptr ? 0 : context->workerPool.count;
  // An entry of -1 means the job was not accepted by the pool.
  int64_t posted[2] = {-1, -1};
  int32_t postedFlags[2] = {kExistingPyramid, kMaskPyramid};
  int32_t ownFlags = kExistingPyramid | kNewPyramid | kMaskPyramid;
  // With no workers, this thread builds all three pyramids. With one worker, only the existing
  // pyramid is posted. With two or more, the existing and mask pyramids are posted separately and
  // this thread builds only the new one.
  if (workers == 1) {
    postedFlags[1] = 0;
    ownFlags = kNewPyramid | kMaskPyramid;
  } else if (workers >= 2) {
    ownFlags = kNewPyramid;
  }
  for (int j = 0; j < 2 && workers > 0; ++j)
    if (postedFlags[j] != 0) posted[j] = context->workerPool.Post(this, postedFlags[j], 0, 0, 0);
  // This thread's own share runs while the workers build theirs.
  BuildShare(ownFlags);
  for (int j = 0; j < 2 && workers > 0; ++j)
    if (postedFlags[j] != 0 && posted[j] < 0) BuildShare(postedFlags[j]);
  for (int64_t index : posted)
    if (index >= 0) context->workerPool.Wait(index);
  // The collapse has not begun yet, so a failed share leaves the target untouched.
  if (shareFailed[0] || shareFailed[1] || shareFailed[2]) return -1;

  // Collapse: blend the coarsest level, then expand level by level, adding the
  // details of both images blended by the mask of that resolution.
  TBlendLevel& coarsest = levels[static_cast<uint64_t>(count - 1)];
  // The coarsest blend is written into existingReduced, consuming the existing pyramid from here
  // on; the coarsest mask has the same size.
  coarsest.existingReduced->Blend(*coarsest.existingReduced, *coarsest.newReduced, *coarsest.maskReduced);
  // Each step expands level i's blended image into the next finer image. It then blends the two
  // detail images of that size by the finer mask and adds the result with saturation, so the
  // blended image climbs to full resolution.
  for (int32_t i = count - 1; i >= 0; --i) {
    const TBlendLevel& level = levels[static_cast<uint64_t>(i)];
    // At level 0 the finer image is the target. The new image's pyramid is complete by now and
    // only its level images are read, so the target may be the new image itself.
    TBitmap3& finer = i > 0 ? *levels[static_cast<uint64_t>(i - 1)].existingReduced : target;
    const TBitmap1Core<float>& finerMask = i > 0 ? *levels[static_cast<uint64_t>(i - 1)].maskReduced : maskImage;
    if (!finer.Expand2xFast(*level.existingReduced)) return -1;
    // The blended detail overwrites existingDetail in place.
    level.existingDetail->Blend(*level.existingDetail, *level.newDetail, finerMask);
    finer.AddSaturated(finer, *level.existingDetail);
  }
  return count;
}

// Only ever grows the list. Records beyond `count` are kept for later calls, and a negative count
// asks for none. The initializer follows the field order of TBlendLevel: four images in the pixel
// type, the float mask, and two images in the detail type.
bool TMultiResBlender3::EnsureLevels(int32_t count) {
  while (levels.count < static_cast<uint64_t>(std::max(count, 0))) {
    TBlendLevel level{NewBitmap3(pixelType), NewBitmap3(pixelType), new (std::nothrow) TBitmap1Core<float>(),
                      NewBitmap3(pixelType), NewBitmap3(pixelType), NewBitmap3(detailType),
                      NewBitmap3(detailType)};
    const bool made = level.existingReduced != nullptr && level.newReduced != nullptr &&
                      level.maskReduced != nullptr && level.existingExpanded != nullptr &&
                      level.newExpanded != nullptr && level.existingDetail != nullptr && level.newDetail != nullptr;
    // On a failed allocation or append, only this record's images are deleted; records already
    // stored stay.
    if (!made || levels.Append(level) < 0) {
      DeleteImages(level);
      return false;
    }
  }
  return true;
}

void TMultiResBlender3::FreeLevels() {
  for (uint64_t i = 0; i < levels.count; ++i) DeleteImages(levels[i]);
  levels.Clear();
  // Reset so that no later build walks records that were just deleted.
  levelCount = 0;
}
