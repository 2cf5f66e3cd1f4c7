// TPatchPaster: writes a matched seed patch into the output so that no seam shows.
// Where the patch's context holds known pixels, seams are cut through the overlap
// bands (TSeamCut), the cut mask is completed over the context, and the seed area is
// blended with the existing pixels, through a Laplacian pyramid when the patch and its
// margins are large enough (TMultiResBlender3), else in one step. The blended patch
// and its known neighbourhood are then written back into the output.
//
// Rules:
// - Context coordinates are pixels of the patch record's context image; the patch
//   lies at patchRect inside it, and the context's corner at (-marginLeft,
//   -marginTop) relative to the patch's output position.
// - The multi-level blend adds a ring of `border` pixels around the context. On a
//   tiling axis the ring reads and writes across the output's opposite edge; on an
//   axis that does not tile, ring pixels outside the output keep the replicated
//   context edges and are never written.
// - A failed paste returns false; the output then holds no seed pixels that were not
//   blended over known pixels.
#pragma once

#include <cstdint>

#include "imaging/bitmap1.h"
#include "imaging/bitmap3.h"
#include "imaging/image_types.h"
#include "synthesis/multi_res_blender.h"
#include "synthesis/seam_cut.h"

class TProcessingContext;
struct TDepthWork;

// Replicates the border pixels of rect outward, one ring per step, at most `rings`
// steps or until rect covers the whole image; corner pixels go diagonally outward.
void ExtendEdges(TBitmap3& image, const TIntRect& rect, int32_t rings);

class TPatchPaster {
 public:
  explicit TPatchPaster(TProcessingContext* processingContext);
  ~TPatchPaster();
  TPatchPaster(const TPatchPaster&) = delete;
  TPatchPaster& operator=(const TPatchPaster&) = delete;

  // Borrows the output and re-makes the work images in its pixel type; true when
  // both exist.
  bool Prepare(TBitmap3* outputImage);

  // Blend levels for a patch of the given size with the given overlaps; border gets
  // the ring width those levels need.
  int32_t ChooseBlendLevels(uint32_t& ringWidth, int32_t patchWidth, int32_t patchHeight, int32_t overlapX,
                            int32_t overlapY) const;

  // Writes the seed's seedRect at patchPoint of the output, cut and blended into the
  // known pieces of the record. False when a work buffer cannot be had; the output
  // is then unchanged for this patch.
  bool PastePatch(const TIntPoint& point, const TBitmap3& seedImage, const TIntRect& rect, TDepthWork& record);

  // One-step blend of the context by the cut mask, written to the known pieces and
  // the patch.
  bool PasteSingleLevel();
  // Pyramid blend of the context and a ring of `border` pixels around it, written
  // to the known neighbour regions (ring included) and the patch. Falls back to the
  // one-step blend when the pyramid cannot be built.
  bool PasteMultiLevel();
  // Completes the cut mask after the seams: corner squares and bands of sides
  // without a piece of their own are filled from their surroundings, the patch and
  // the interior become 1.
  void CompleteCutMask();
  // Fills the rectangle of the cut mask inward from the values around it, one ring
  // per step, at most `rings` steps.
  void FillRectFromOutside(TIntRect rect, int32_t rings);

  TProcessingContext* context;
  TBitmap3* output = nullptr;
  const TBitmap3* seed = nullptr;
  TDepthWork* patch = nullptr;
  TBitmap3* work = nullptr;
  TBitmap1Core<float> cutMask;
  TMultiResBlender3 blender;
  TSeamCut seamCut;
  const TIntPoint* patchPoint = nullptr;
  const TIntRect* seedRect = nullptr;
  int32_t marginLeft = 0;
  int32_t marginTop = 0;
  int32_t contextWidth = 0;
  int32_t contextHeight = 0;
  TIntRect patchRect;
  TIntRect margins;
  uint32_t maxBlendLevels = 3;
  int32_t blendLevels = 0;
  int32_t border = 0;
  TBitmap3* extendedContext = nullptr;
  TBitmap1Core<float> extendedMask;
  // Tiling bits of the output (bit 1 horizontal, bit 0 vertical), set by every
  // generation with maxBlendLevels.
  uint32_t tiling = 0;

 private:
  // Fills the ring part of one neighbour cell of the extended context from the
  // output.
  void ReadRingFromOutput(const TIntRect& cell, int32_t ringLeft, int32_t ringTop);
  // Copies a rectangle of `work` to the output at the matching position.
  void WriteToOutput(const TIntRect& rect, int32_t ringLeft, int32_t ringTop);
};
