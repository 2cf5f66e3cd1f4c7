// TSeamCut: minimum-error seams through the known bands around a patch, turned into
// the float cut mask of the patch paster (1 where the seed's pixels win, 0 where the
// existing pixels stay, 0.5 on a seam).
//
// Coordinates are those of the patch's context image. Costs are integer squared
// colour differences between the context and the seed over the known pieces; cells
// of the cost map outside the known pieces are never read.
#pragma once

#include <cstdint>

#include "imaging/bitmap1.h"
#include "imaging/bitmap3.h"
#include "imaging/image_types.h"
#include "synthesis/grow_array.h"

struct TDepthWork;

class TSeamCut {
 public:
  // The seam of one side of the patch.
  struct TSideSeam {
    // Seam column per context row (left, right) or seam row per context column
    // (top, bottom); only the cut rows (columns) hold values.
    TGrowArray<int32_t> path{48};
    int32_t rawCost = 0;
    float cost = 0;  // rawCost / (cut rows x errorNorm)
  };

  // Cuts every present side of the patch and fills the cut mask along the sides and
  // across the corners. seedCorner is the seed position of the context's top-left
  // corner. Returns the mean cost of the present sides (0 when none is), or -1 when
  // the cost maps cannot be had.
  float Cut(TBitmap1Core<float>& mask, TDepthWork& patchRecord, const TBitmap3& seedImage, TIntPoint seedCorner);

  // One side (0 left, 1 top, 2 right, 3 bottom) with its extent in context
  // coordinates: a pure side gets one seam over the whole extent, otherwise one seam
  // above (left of) the patch and one below (right of) it.
  void CutSide(int side, const TIntRect& extent, bool pure);

  // Seam through rect of the cost map, stored into path; returns its cost. Vertical
  // seams run row by row, horizontal ones column by column. Forward ties go to the
  // right (lower) neighbour, backtrack ties to the left (upper) one.
  int32_t CutSeam(const TIntRect& rect, bool horizontal, TGrowArray<int32_t>& path);

  float seamValue = 0.5f;
  const TBitmap3* context = nullptr;  // the patch's context image
  TDepthWork* patch = nullptr;
  const TBitmap3* seed = nullptr;
  TIntRect seedPatchRect;
  TBitmap1Core<float>* cutMask = nullptr;
  TSideSeam sides[4];  // left, top, right, bottom
  TBitmap1Core<int> costMap;
  TBitmap1Core<int> cumulativeCost;
  int32_t contextWidth = 0;
  int32_t contextHeight = 0;
  int32_t marginLeft = 0;
  int32_t marginTop = 0;
  float errorNorm = 0;

 private:
  void FillCostMap();
  void FillSide(int side, const TIntRect& extent);
  // The corner between vertical side v and horizontal side h.
  void FillCorner(int v, int h, const TIntRect& vExtent, const TIntRect& hExtent);
};
