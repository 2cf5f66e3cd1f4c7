// TDepthWork: what is known around the patch being placed at one recursion depth of
// the synthesis engine. TSynthesisEngine::BuildPatchContext fills it once per patch;
// the match search reads the context image and match regions, the patch paster the
// pieces, side extents and neighbour flags.
//
// Coordinates: "relative" rectangles are measured from the patch's top-left corner
// (so a band left of the patch has negative x); "context" coordinates are pixels of
// contextImage, whose corner lies at (contextLeft, contextTop) relative to the patch.
#pragma once

#include <cstdint>

#include "imaging/bitmap3.h"
#include "imaging/image_types.h"
#include "synthesis/grow_array.h"

// Side bits of a neighbour region.
constexpr uint32_t kSideLeft = 1;
constexpr uint32_t kSideTop = 2;
constexpr uint32_t kSideRight = 4;
constexpr uint32_t kSideBottom = 8;

// Indices into TDepthWork::sideExtents.
enum TSideIndex : int { kExtentLeft = 0, kExtentTop = 1, kExtentRight = 2, kExtentBottom = 3 };

// Indices into TDepthWork::neighbourKnown, clockwise from the left.
enum TNeighbourIndex : int {
  kNeighbourLeft = 0,
  kNeighbourTopLeft = 1,
  kNeighbourTop = 2,
  kNeighbourTopRight = 3,
  kNeighbourRight = 4,
  kNeighbourBottomRight = 5,
  kNeighbourBottom = 6,
  kNeighbourBottomLeft = 7
};

// Left value of an empty side extent.
constexpr int32_t kEmptyExtent = INT32_MIN;

// One known rectangle of output pixels.
struct TWrapPiece {
  TIntRect outputRect;    // in output coordinates, already wrapped into the output
  TIntRect relativeRect;  // the same pixels relative to the patch, not wrapped
  int32_t area;
  uint32_t sides;         // side bits of the region it came from (two for a corner)
};

// Bounds of the known pieces touching one side of the patch.
struct TSideExtent {
  TIntRect rect;  // relative; empty when left and right both hold kEmptyExtent
  uint8_t pure;   // 1 when a piece touches this side alone (not a corner piece)
};

struct TDepthWork {
  TBitmap3* contextImage = nullptr;  // owned; the output's pixel type
  TIntRect patchRect;                // the patch inside contextImage
  TIntRect margins;                  // context extent beyond the patch per side (>= 0)
  int32_t contextLeft = 0;           // context edges relative to the patch
  int32_t contextTop = 0;
  int32_t contextRight = 0;
  int32_t contextBottom = 0;
  uint32_t knownPixelCount = 0;
  TGrowArray<TWrapPiece> knownPieces{48};
  TGrowArray<TIntRect> matchRegions{48};  // context coordinates: above, left, right, below
  TSideExtent sideExtents[4] = {};        // left, top, right, bottom
  uint8_t neighbourKnown[8] = {};         // see TNeighbourIndex

  TDepthWork() = default;
  ~TDepthWork() { delete contextImage; }
  TDepthWork(const TDepthWork&) = delete;
  TDepthWork& operator=(const TDepthWork&) = delete;

  bool SideExtentEmpty(int side) const {
    return sideExtents[side].rect.left == kEmptyExtent && sideExtents[side].rect.right == kEmptyExtent;
  }
};
