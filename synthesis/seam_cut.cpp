/*
 * Cut records the patch, seed and context, then builds a cost map of squared colour differences
 * over the known pieces. Next it uses dynamic programming over cumulativeCost to cut a
 * minimum-cost seam for each present side. Finally it writes cut-mask values beside pure sides and
 * across corners where two side extents overlap. The member fields carry state between the steps,
 * so CutSide and the fill helpers rely on Cut having set patch, errorNorm, the margins and the
 * cost maps first, while CutSeam reads only the two cost maps. Cut returns the mean normalised
 * side cost.
 */
#include "synthesis/seam_cut.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "synthesis/depth_work.h"

namespace {

// Squared colour distance between the context and the seed over one rectangle of
// the cost map; float images are scaled to the 8-bit range and truncated.
template <class T>
void StoreCosts(TBitmap1Core<int>& costs, const TIntRect& rect, const TBitmap3& contextImage,
                const TBitmap3& seedImage, TIntPoint seedPoint) {
  // The caller picks T from the context's pixel type, so the seed is assumed to store the same
  // type.
  const auto& a = static_cast<const TBitmap3Store<T>&>(contextImage);
  const auto& b = static_cast<const TBitmap3Store<T>&>(seedImage);
  for (int y = rect.top; y < rect.bottom; ++y) {
    const T* p = a.Pixel(rect.left, y);
    // The seed row advances together with the context row, starting at seedPoint.
    const T* q = b.Pixel(seedPoint.x, seedPoint.y + (y - rect.top));
    int* out = costs.PixelPtr(rect.left, y);
    for (int x = rect.left; x < rect.right; ++x, p += 3, q += 3) {
      if constexpr (std::is_same_v<T, float>) {
        const float d0 = p[0] - q[0], d1 = p[1] - q[1], d2 = p[2] - q[2];
        *out++ = static_cast<int>((d0 * d0 + d1 * d1 + d2 * d2) * 255.0f);
      } else {
        const int d0 = p[0] - q[0], d1 = p[1] - q[1], d2 = p[2] - q[2];
        *out++ = d0 * d0 + d1 * d1 + d2 * d2;
      }
    }
  }
}

// Left and right sides take vertical seams, which pick a column in each context row.
bool IsVertical(int side) { return side == kExtentLeft || side == kExtentRight; }

}  // namespace

float TSeamCut::Cut(TBitmap1Core<float>& mask, TDepthWork& patchRecord, const TBitmap3& seedImage,
                    TIntPoint seedCorner) {
  cutMask = &mask;
  patch = &patchRecord;
  seed = &seedImage;
  context = patchRecord.contextImage;
  contextWidth = static_cast<int32_t>(context->GetWidth());
  contextHeight = static_cast<int32_t>(context->GetHeight());
  // contextLeft is negative, so the margin shifts patch-relative coordinates into context
  // coordinates. For example, contextLeft -4 maps relative x -4 to context x 0.
  marginLeft = -patchRecord.contextLeft;
  marginTop = -patchRecord.contextTop;
  const TIntRect& inner = patchRecord.patchRect;
  // Example: seedCorner (1, 1) with margins 4 and a 4 × 4 patch gives left 5 and bottom 9.
  seedPatchRect = TIntRect{seedCorner.x + marginLeft, seedCorner.y + marginTop,
                           seedCorner.x + marginLeft + inner.Width(), seedCorner.y + marginTop + inner.Height()};
  const float top = static_cast<float>(context->GetMaxValue());
  // This is the largest squared colour distance one pixel can have. For 8-bit images it is 3 ×
  // 255².
  errorNorm = 3.0f * top * top;

  const uint32_t w = static_cast<uint32_t>(contextWidth);
  const uint32_t h = static_cast<uint32_t>(contextHeight);
  // On failure it returns -1 before any mask cell is written.
  if (!costMap.CreateReuse(w, h, 255) || !cumulativeCost.CreateReuse(w, h, 255)) return -1.0f;
  FillCostMap();

  TIntRect extents[4];
  bool present[4];
  for (int side = 0; side < 4; ++side) {
    present[side] = !patchRecord.SideExtentEmpty(side);
    if (!present[side]) continue;
    const TIntRect& r = patchRecord.sideExtents[side].rect;
    extents[side] = TIntRect{r.left + marginLeft, r.top + marginTop, r.right + marginLeft, r.bottom + marginTop};
    // The path is indexed by context row for vertical sides and by context column otherwise, so it
    // needs h or w entries.
    if (!sides[side].path.Resize(IsVertical(side) ? h : w)) return -1.0f;
  }
  // Every seam is cut before any fill, because each corner reads the paths of two sides.
  for (int side = 0; side < 4; ++side)
    if (present[side]) CutSide(side, extents[side], patchRecord.sideExtents[side].pure != 0);

  // Along each pure side, then across each corner, clockwise from the left.
  auto side = [&](int s) {
    // Non-pure sides get seams and costs, but their cells beside the patch are left unwritten.
    if (present[s] && patchRecord.sideExtents[s].pure != 0) FillSide(s, extents[s]);
  };
  auto corner = [&](int v, int hs) {
    // A corner is filled only when both adjoining sides are present and their extents overlap.
    if (present[v] && present[hs] && extents[v].Intersects(extents[hs])) FillCorner(v, hs, extents[v], extents[hs]);
  };
  side(kExtentLeft);
  corner(kExtentLeft, kExtentTop);
  side(kExtentTop);
  corner(kExtentRight, kExtentTop);
  side(kExtentRight);
  corner(kExtentRight, kExtentBottom);
  side(kExtentBottom);
  corner(kExtentLeft, kExtentBottom);

  float sum = 0;
  int count = 0;
  for (int s = 0; s < 4; ++s) {
    if (!present[s]) continue;
    sum += sides[s].cost;
    ++count;
  }
  // Example: left 800 and top 700, each over 8 cut lines, give (800 + 700) / (2 × 8 × errorNorm).
  return count == 0 ? 0.0f : sum / static_cast<float>(count);
}

void TSeamCut::FillCostMap() {
  // Cells outside the known pieces are never read; zero keeps the map repeatable.
  costMap.Fill(0);
  const TGrowArray<TWrapPiece>& pieces = patch->knownPieces;
  for (uint64_t i = 0; i < pieces.count; ++i) {
    const TIntRect& r = pieces[i].relativeRect;
    // The piece's patch-relative rectangle is shifted into context coordinates.
    const TIntRect rect{r.left + marginLeft, r.top + marginTop, r.right + marginLeft, r.bottom + marginTop};
    // The seed read point is the piece's offset from seedPatchRect, so relative x -4 with margin 4
    // reads from seedCorner.x.
    const TIntPoint at{seedPatchRect.left + r.left, seedPatchRect.top + r.top};
    switch (context->GetType()) {
      case kPixelU8: StoreCosts<uint8_t>(costMap, rect, *context, *seed, at); break;
      case kPixelS16: StoreCosts<int16_t>(costMap, rect, *context, *seed, at); break;
      // Every pixel type other than U8 and S16 is read as float.
      default: StoreCosts<float>(costMap, rect, *context, *seed, at); break;
    }
  }
}

void TSeamCut::CutSide(int side, const TIntRect& extent, bool pure) {
  TSideSeam& seam = sides[side];
  const bool vertical = IsVertical(side);
  const TIntRect& inner = patch->patchRect;
  int32_t lines = 0;
  if (pure) {
    // A left or right side cuts a vertical seam (horizontal = false).
    seam.rawCost = CutSeam(extent, !vertical, seam.path);
    lines = vertical ? extent.Height() : extent.Width();
  } else {
    // Only the parts beyond the patch's ends are known: one seam on each.
    TIntRect before = extent;
    TIntRect after = extent;
    if (vertical) {
      // The before part ends at the patch top and the after part starts at the patch bottom.
      // Example: extent rows 0–4 with the patch at rows 4–8 gives before 0–4 and an empty after
      // part (top 8, bottom 4), which is skipped.
      before.bottom = std::min(extent.bottom, inner.top);
      after.top = std::max(extent.top, inner.bottom);
    } else {
      before.right = std::min(extent.right, inner.left);
      after.left = std::max(extent.left, inner.right);
    }
    seam.rawCost = 0;
    for (const TIntRect& part : {before, after}) {
      if (part.Width() <= 0 || part.Height() <= 0) continue;
      // Both parts write into the same path at different rows or columns, so neither overwrites
      // the other.
      seam.rawCost += CutSeam(part, !vertical, seam.path);
      lines += vertical ? part.Height() : part.Width();
    }
  }
  // The cost is normalised per cut line. Example: 800 / (8 × 3 × 255²).
  seam.cost = lines > 0 ? static_cast<float>(seam.rawCost) / (static_cast<float>(lines) * errorNorm) : 0.0f;
}

int32_t TSeamCut::CutSeam(const TIntRect& rect, bool horizontal, TGrowArray<int32_t>& path) {
  // A vertical seam moves along rows and picks a column in each ("across"); a
  // horizontal one moves along columns and picks a row.
  const int32_t across = horizontal ? rect.Height() : rect.Width();
  const int32_t along = horizontal ? rect.Width() : rect.Height();
  const int32_t acrossStart = horizontal ? rect.top : rect.left;
  const int32_t alongStart = horizontal ? rect.left : rect.top;
  auto cell = [&](TBitmap1Core<int>& map, int32_t a, int32_t k) -> int& {
    return horizontal ? map.At(rect.left + k, rect.top + a) : map.At(rect.left + a, rect.top + k);
  };

  // A band one cell wide or one line long leaves no choice. The seam runs straight at across / 2:
  // column 2 for five columns, 0 for one.
  if (across <= 1 || along <= 1) {
    const int32_t a = across / 2;
    int32_t total = 0;
    for (int32_t k = 0; k < along; ++k) {
      total += cell(costMap, a, k);
      path[static_cast<uint64_t>(alongStart + k)] = acrossStart + a;
    }
    return total;
  }

  // The first line's cumulative cost is simply its own cost.
  for (int32_t a = 0; a < across; ++a) cell(cumulativeCost, a, 0) = cell(costMap, a, 0);
  for (int32_t k = 1; k < along; ++k) {
    for (int32_t a = 0; a < across; ++a) {
      // Smallest of the up to three predecessors; on equal values the later
      // (right, lower) one is taken.
      int best = cell(cumulativeCost, a, k - 1);
      if (a > 0 && cell(cumulativeCost, a - 1, k - 1) < best) best = cell(cumulativeCost, a - 1, k - 1);
      // With <=, an equal right (lower) predecessor beats both the middle and the left.
      if (a + 1 < across && cell(cumulativeCost, a + 1, k - 1) <= best) best = cell(cumulativeCost, a + 1, k - 1);
      cell(cumulativeCost, a, k) = cell(costMap, a, k) + best;
    }
  }

  // The seam ends at the first smallest value of the last line and is traced back
  // through the first smallest of the up to three neighbours of each line above.
  int32_t a = 0;
  // Strict < keeps the first of equal end values.
  for (int32_t c = 1; c < across; ++c)
    if (cell(cumulativeCost, c, along - 1) < cell(cumulativeCost, a, along - 1)) a = c;
  const int32_t total = cell(cumulativeCost, a, along - 1);
  path[static_cast<uint64_t>(alongStart + along - 1)] = acrossStart + a;
  for (int32_t k = along - 2; k >= 0; --k) {
    // The candidates are a-1 to a+1, clipped to the band. The scan starts at the leftmost
    // candidate and replaces it only on a strictly smaller value, so ties go left (up). Example:
    // from column 1 over equal values 1, 1, 1 the seam moves to 0.
    int32_t next = a > 0 ? a - 1 : a;
    for (int32_t c = next + 1; c <= std::min(a + 1, across - 1); ++c)
      if (cell(cumulativeCost, c, k) < cell(cumulativeCost, next, k)) next = c;
    a = next;
    path[static_cast<uint64_t>(alongStart + k)] = acrossStart + a;
  }
  return total;
}

void TSeamCut::FillSide(int side, const TIntRect& extent) {
  const TIntRect& inner = patch->patchRect;
  const TGrowArray<int32_t>& path = sides[side].path;
  // The side of each seam that faces the patch takes the new pixels.
  const float beforeSeam = (side == kExtentLeft || side == kExtentTop) ? 0.0f : 1.0f;
  const float afterSeam = 1.0f - beforeSeam;
  if (IsVertical(side)) {
    // Only rows beside the patch are written; rows inside the corners are left to FillCorner.
    for (int32_t y = std::max(extent.top, inner.top); y < std::min(extent.bottom, inner.bottom); ++y) {
      const int32_t s = path[static_cast<uint64_t>(y)];
      for (int32_t x = extent.left; x < extent.right; ++x)
        cutMask->At(x, y) = x < s ? beforeSeam : x == s ? seamValue : afterSeam;
    }
  } else {
    for (int32_t x = std::max(extent.left, inner.left); x < std::min(extent.right, inner.right); ++x) {
      const int32_t s = path[static_cast<uint64_t>(x)];
      for (int32_t y = extent.top; y < extent.bottom; ++y)
        cutMask->At(x, y) = y < s ? beforeSeam : y == s ? seamValue : afterSeam;
    }
  }
}

void TSeamCut::FillCorner(int v, int h, const TIntRect& vExtent, const TIntRect& hExtent) {
  const TIntRect& inner = patch->patchRect;
  TIntRect rect;
  // The corner spans from the band's outer edge to the patch edge on each axis, and is then
  // clipped to where both extents exist.
  rect.left = v == kExtentLeft ? vExtent.left : inner.right;
  rect.right = v == kExtentLeft ? inner.left : vExtent.right;
  rect.top = h == kExtentTop ? hExtent.top : inner.bottom;
  rect.bottom = h == kExtentTop ? inner.top : hExtent.bottom;
  // Only where both seams exist.
  rect.left = std::max(rect.left, hExtent.left);
  rect.right = std::min(rect.right, hExtent.right);
  rect.top = std::max(rect.top, vExtent.top);
  rect.bottom = std::min(rect.bottom, vExtent.bottom);

  const TGrowArray<int32_t>& vPath = sides[v].path;
  const TGrowArray<int32_t>& hPath = sides[h].path;
  // Above a top seam the existing pixels stay. Below a bottom seam they also stay.
  const float aboveH = h == kExtentTop ? 0.0f : 1.0f;
  const float belowH = 1.0f - aboveH;
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    const int32_t sv = vPath[static_cast<uint64_t>(y)];
    for (int32_t x = rect.left; x < rect.right; ++x) {
      const int32_t sh = hPath[static_cast<uint64_t>(x)];
      const float byH = y < sh ? aboveH : y == sh ? seamValue : belowH;
      // A cell is on the patch side if it lies right of a left seam or left of a right seam.
      const bool patchSide = v == kExtentLeft ? x > sv : x < sv;
      float value = 0.0f;
      // On the vertical seam a cell gets 0.5 where the horizontal seam gives 1 or also passes
      // through, and 0 otherwise. Examples: (1, 3) and (1, 2) give 0.5, and (1, 0) gives 0.
      if (x == sv) value = (byH == 1.0f || y == sh) ? seamValue : 0.0f;
      else if (patchSide) value = byH;
      // Cells beyond the vertical seam stay 0, whatever the horizontal seam gives.
      cutMask->At(x, y) = value;
    }
  }
}
