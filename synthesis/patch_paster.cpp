/*
 * Pastes a chosen seed patch into the output so that it joins the pixels already there. PastePatch
 * keeps pointers to its arguments for the helpers below, has the seam cut mark in cutMask which
 * context pixels take the seed, and lets CompleteCutMask settle the corners and bands the cut
 * leaves open. PasteSingleLevel then mixes seed and existing context by that mask at full
 * resolution, while PasteMultiLevel pads context, seed and mask with a ring and blends them over
 * several levels, falling back to the single level when that blend fails. Both write the known
 * neighbour parts back before the patch itself; Prepare must run first to allocate the owned
 * buffers.
 */
#include "synthesis/patch_paster.h"

#include <algorithm>
#include <cstdint>

#include "synthesis/depth_work.h"

namespace {

// Ring width that n blend levels need, for n capped at 5.
constexpr int32_t kRingWidths[6] = {0, 3, 5, 9, 30, 100};

// The most levels (at most maxLevels) whose ring stays below limit.
int32_t LevelsBelowLimit(int32_t limit, uint32_t maxLevels, int32_t& ring) {
  // maxLevels is capped so the cast cannot turn negative. Levels are dropped until the ring is
  // narrower than limit: limit 8 from 4 levels rejects 30, then 9, and takes 5, giving 2 levels
  // and a ring of 5. Above 5 levels the ring of 5 levels applies, and a limit of 0 or less ends at
  // 0 levels and ring 0.
  int32_t n = static_cast<int32_t>(std::min<uint32_t>(maxLevels, INT32_MAX));
  while (n > 0 && kRingWidths[std::min(n, 5)] >= limit) --n;
  ring = kRingWidths[std::min(n, 5)];
  return n;
}

// Inclusive on all four edges, so equal rectangles cover each other.
bool Covers(const TIntRect& outer, const TIntRect& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

// Moves rect (in a frame whose corner lies at origin in the output) so that it
// stays inside the output on every axis that does not tile; false when nothing is
// left.
bool ClipToOutput(TIntRect& rect, TIntPoint origin, int32_t width, int32_t height, uint32_t tiling) {
  // Tiling bit 2 marks the horizontal axis and bit 1 the vertical one; a tiling axis is left whole
  // for the wrapping copies.
  if ((tiling & 2) == 0) {
    rect.left = std::max(rect.left, -origin.x);
    rect.right = std::min(rect.right, width - origin.x);
  }
  if ((tiling & 1) == 0) {
    rect.top = std::max(rect.top, -origin.y);
    rect.bottom = std::min(rect.bottom, height - origin.y);
  }
  return rect.HasArea();
}

// Grid cell (column, row) of each neighbour region, in TNeighbourIndex order.
constexpr int kCellColumn[8] = {0, 0, 1, 2, 2, 2, 1, 0};
// Read with kCellColumn, the regions go clockwise from the middle-left cell: top-left, top,
// top-right, right, bottom-right, bottom, bottom-left.
constexpr int kCellRow[8] = {1, 0, 0, 0, 1, 2, 2, 2};

// Order in which the blended neighbour regions are written back.
constexpr int kWriteOrder[8] = {kNeighbourLeft,    kNeighbourTop,      kNeighbourRight,      kNeighbourBottom,
                                kNeighbourTopLeft, kNeighbourTopRight, kNeighbourBottomLeft, kNeighbourBottomRight};

}  // namespace

// Grows rect by replicating its border pixels outward, one ring per pass for at most rings passes.
// Only sides with room left in the image move, each corner pixel is copied diagonally when both of
// its sides move, and the loop stops early once no side can move.
void ExtendEdges(TBitmap3& image, const TIntRect& rect, int32_t rings) {
  const int32_t width = static_cast<int32_t>(image.GetWidth());
  const int32_t height = static_cast<int32_t>(image.GetHeight());
  TIntRect r = rect;
  if (!r.HasArea()) return;
  for (int32_t ring = 0; ring < rings; ++ring) {
    const bool left = r.left > 0, top = r.top > 0, right = r.right < width, bottom = r.bottom < height;
    if (!left && !top && !right && !bottom) break;
    if (left) image.CopyRect(TIntPoint{r.left - 1, r.top}, image, TIntRect{r.left, r.top, r.left + 1, r.bottom});
    if (right) image.CopyRect(TIntPoint{r.right, r.top}, image, TIntRect{r.right - 1, r.top, r.right, r.bottom});
    if (top) image.CopyRect(TIntPoint{r.left, r.top - 1}, image, TIntRect{r.left, r.top, r.right, r.top + 1});
    if (bottom)
      image.CopyRect(TIntPoint{r.left, r.bottom}, image, TIntRect{r.left, r.bottom - 1, r.right, r.bottom});
    auto corner = [&](int32_t x, int32_t y, int32_t dx, int32_t dy) {
      image.CopyRect(TIntPoint{x + dx, y + dy}, image, TIntRect{x, y, x + 1, y + 1});
    };
    if (left && top) corner(r.left, r.top, -1, -1);
    if (right && top) corner(r.right - 1, r.top, 1, -1);
    if (left && bottom) corner(r.left, r.bottom - 1, -1, 1);
    if (right && bottom) corner(r.right - 1, r.bottom - 1, 1, 1);
    // The bools add 0 or 1, so only the sides that were copied advance.
    r.left -= left;
    r.top -= top;
    r.right += right;
    r.bottom += bottom;
  }
}

// Both masks take 1.0 as their largest value.
TPatchPaster::TPatchPaster(TProcessingContext* processingContext)
    : context(processingContext), blender(processingContext) {
  cutMask.SetMax(1.0f);
  extendedMask.SetMax(1.0f);
}

// The two working bitmaps are owned by the paster.
TPatchPaster::~TPatchPaster() {
  delete work;
  delete extendedContext;
}

// Replaces the working bitmaps with new ones of the output's pixel type. Returns false on a null
// output or a failed allocation, after which PastePatch refuses to run.
bool TPatchPaster::Prepare(TBitmap3* outputImage) {
  output = outputImage;
  delete work;
  delete extendedContext;
  work = nullptr;
  extendedContext = nullptr;
  if (output == nullptr) return false;
  work = NewBitmap3(output->GetType());
  extendedContext = NewBitmap3(output->GetType());
  return work != nullptr && extendedContext != nullptr;
}

// Picks how many blend levels a patch of this size and overlap allows, and the ring they need: a
// 16 x 16 patch with overlaps of 10 gives limit 8, hence 2 levels and a ring of 5 when
// maxBlendLevels is at least 2.
int32_t TPatchPaster::ChooseBlendLevels(uint32_t& ringWidth, int32_t patchWidth, int32_t patchHeight,
                                        int32_t overlapX, int32_t overlapY) const {
  const int32_t limit = std::min(std::min(patchWidth, patchHeight) / 2, std::min(overlapX, overlapY));
  int32_t ring = 0;
  const int32_t n = LevelsBelowLimit(limit, maxBlendLevels, ring);
  ringWidth = static_cast<uint32_t>(ring);
  return n;
}

bool TPatchPaster::PastePatch(const TIntPoint& point, const TBitmap3& seedImage, const TIntRect& rect,
                              TDepthWork& record) {
  // The helpers below read the arguments through these pointers, so the arguments must stay alive
  // while the paste runs.
  patchPoint = &point;
  seed = &seedImage;
  seedRect = &rect;
  patch = &record;
  if (output == nullptr || work == nullptr || extendedContext == nullptr) return false;
  // With no known neighbour pixels there is nothing to join, so the seed rectangle is copied as it
  // is.
  if (record.knownPieces.count == 0) {
    output->CopyRect(point, seedImage, rect);
    return true;
  }

  // contextLeft and contextTop are zero or negative offsets from the patch; -10 gives a margin of
  // 10.
  marginLeft = -record.contextLeft;
  marginTop = -record.contextTop;
  patchRect = record.patchRect;
  margins = record.margins;
  contextWidth = static_cast<int32_t>(record.contextImage->GetWidth());
  contextHeight = static_cast<int32_t>(record.contextImage->GetHeight());

  // Unlike ChooseBlendLevels, the limit takes the wider margin of each axis, so context on only
  // one side of an axis still permits blend levels.
  const int32_t limit =
      std::min(std::min(patchRect.Width(), patchRect.Height()) / 2,
               std::min(std::max(margins.left, margins.right), std::max(margins.top, margins.bottom)));
  blendLevels = LevelsBelowLimit(limit, maxBlendLevels, border);

  if (!cutMask.CreateReuse(static_cast<uint32_t>(contextWidth), static_cast<uint32_t>(contextHeight), 1.0f))
    return false;
  cutMask.Fill(0.0f);
  // The cut mask is in context coordinates, and the point passed is the seed pixel under the
  // context's top-left corner. A result below -0.5 counts as failure.
  if (seamCut.Cut(cutMask, record, seedImage, TIntPoint{rect.left - marginLeft, rect.top - marginTop}) < -0.5f)
    return false;
  CompleteCutMask();
  // border is 0 only when no level fits, since every other ring width is positive.
  return border > 0 ? PasteMultiLevel() : PasteSingleLevel();
}

// Blends at full resolution: work gets the seed pixels under the context, cutMask mixes them with
// the existing context, and each known piece and then the patch is copied from work to the output.
bool TPatchPaster::PasteSingleLevel() {
  const TBitmap3& existing = *patch->contextImage;
  if (!work->CreateReuse(static_cast<uint32_t>(contextWidth), static_cast<uint32_t>(contextHeight),
                         static_cast<uint32_t>(output->GetMaxValue())))
    return false;
  const int32_t seedLeft = seedRect->left - marginLeft;
  const int32_t seedTop = seedRect->top - marginTop;
  work->CopyRect(TIntPoint{0, 0}, *seed,
                 TIntRect{seedLeft, seedTop, seedLeft + contextWidth, seedTop + contextHeight});
  work->BlendClamped(existing, *work, cutMask);

  const TGrowArray<TWrapPiece>& pieces = patch->knownPieces;
  for (uint64_t i = 0; i < pieces.count; ++i) {
    const TIntRect& r = pieces[i].relativeRect;
    // Piece rectangles are relative to the patch; adding the margins moves them into work's
    // context coordinates.
    output->CopyRect(TIntPoint{pieces[i].outputRect.left, pieces[i].outputRect.top}, *work,
                     TIntRect{r.left + marginLeft, r.top + marginTop, r.right + marginLeft, r.bottom + marginTop});
  }
  output->CopyRect(*patchPoint, *work, patchRect);
  return true;
}

// Pads each side that has known pixels with a ring border wide, so the blend has data beyond the
// context. A ring of 5 around a 36 x 36 context with a 16 x 16 patch gives a 46 x 46 frame, inner
// at 5,5 to 41,41, and grid lines at 0, 15, 31 and 46.
bool TPatchPaster::PasteMultiLevel() {
  const TBitmap3& existing = *patch->contextImage;
  const int32_t b = border;
  const int32_t ringLeft = patch->SideExtentEmpty(kExtentLeft) ? 0 : b;
  const int32_t ringTop = patch->SideExtentEmpty(kExtentTop) ? 0 : b;
  const int32_t ringRight = patch->SideExtentEmpty(kExtentRight) ? 0 : b;
  const int32_t ringBottom = patch->SideExtentEmpty(kExtentBottom) ? 0 : b;
  const int32_t width = contextWidth + ringLeft + ringRight;
  const int32_t height = contextHeight + ringTop + ringBottom;
  const uint32_t top = static_cast<uint32_t>(output->GetMaxValue());
  const TIntRect inner{ringLeft, ringTop, ringLeft + contextWidth, ringTop + contextHeight};

  if (!extendedContext->CreateReuse(static_cast<uint32_t>(width), static_cast<uint32_t>(height), top))
    return false;
  extendedContext->CopyFromAt(TIntPoint{ringLeft, ringTop}, existing);
  // The ring first repeats the context's edges; the known regions then overwrite their share with
  // real output pixels.
  ExtendEdges(*extendedContext, inner, b);

  // A 3 x 3 grid by the patch's columns and rows; the ring of every known neighbour
  // region holds the output's pixels around the context.
  const int32_t columns[4] = {0, ringLeft + patchRect.left, ringLeft + patchRect.right, width};
  const int32_t rows[4] = {0, ringTop + patchRect.top, ringTop + patchRect.bottom, height};
  auto cell = [&](int region) {
    const int c = kCellColumn[region], r = kCellRow[region];
    return TIntRect{columns[c], rows[r], columns[c + 1], rows[r + 1]};
  };
  for (int region = 0; region < 8; ++region) {
    if (patch->neighbourKnown[region] == 0) continue;
    const TIntRect c = cell(region);
    // The cell minus the context: the rows above and below it, then the columns
    // left and right of it.
    const TIntRect parts[4] = {
        {c.left, c.top, c.right, std::min(c.bottom, inner.top)},
        {c.left, std::max(c.top, inner.bottom), c.right, c.bottom},
        {c.left, std::max(c.top, inner.top), std::min(c.right, inner.left), std::min(c.bottom, inner.bottom)},
        {std::max(c.left, inner.right), std::max(c.top, inner.top), c.right, std::min(c.bottom, inner.bottom)}};
    for (const TIntRect& part : parts)
      if (part.HasArea()) ReadRingFromOutput(part, ringLeft, ringTop);
  }

  // The seed's pixels over the same area, edges replicated where the seed ends.
  if (!work->CreateReuse(static_cast<uint32_t>(width), static_cast<uint32_t>(height), top)) return false;
  const int32_t seedLeft = seedRect->left - marginLeft - ringLeft;
  const int32_t seedTop = seedRect->top - marginTop - ringTop;
  // The seed area is clipped to the seed's bounds; if none of it lies in the seed the paste fails,
  // otherwise the missing part is filled by edge replication.
  const TIntRect inSeed{std::max(seedLeft, 0), std::max(seedTop, 0),
                        std::min(seedLeft + width, static_cast<int32_t>(seed->GetWidth())),
                        std::min(seedTop + height, static_cast<int32_t>(seed->GetHeight()))};
  if (!inSeed.HasArea()) return false;
  work->CopyRect(TIntPoint{inSeed.left - seedLeft, inSeed.top - seedTop}, *seed, inSeed);
  ExtendEdges(*work,
              TIntRect{inSeed.left - seedLeft, inSeed.top - seedTop, inSeed.right - seedLeft, inSeed.bottom - seedTop},
              b);

  if (!extendedMask.CreateReuse(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1.0f)) return false;
  // The ring is 0 in the mask, and the context area takes the finished cut mask.
  extendedMask.Fill(0.0f);
  extendedMask.CopyFromAt(TIntPoint{ringLeft, ringTop}, cutMask);

  // Without the pyramid the seed pixels must not reach the output unblended.
  if (blender.Blend(*work, *extendedContext, *work, extendedMask, blendLevels) < 0) return PasteSingleLevel();

  // Known regions are written before the patch, sides before corners, each clipped and wrapped as
  // the tiling allows.
  for (int region : kWriteOrder)
    if (patch->neighbourKnown[region] != 0) WriteToOutput(cell(region), ringLeft, ringTop);
  // The middle grid cell is the patch in the padded frame.
  output->CopyRect(*patchPoint, *work,
                   TIntRect{columns[1], rows[1], columns[2], rows[2]});
  return true;
}

// origin is the output position of the padded frame's top-left corner; axes that do not tile are
// clipped to the output, while tiling axes read across the wrap.
void TPatchPaster::ReadRingFromOutput(const TIntRect& cell, int32_t ringLeft, int32_t ringTop) {
  const TIntPoint origin{patchPoint->x - marginLeft - ringLeft, patchPoint->y - marginTop - ringTop};
  TIntRect rect = cell;
  if (!ClipToOutput(rect, origin, static_cast<int32_t>(output->GetWidth()),
                    static_cast<int32_t>(output->GetHeight()), tiling))
    return;
  extendedContext->CopyBlockWrapSrc(rect, *output, TIntPoint{rect.left + origin.x, rect.top + origin.y});
}

// The inverse of ReadRingFromOutput: the same clipping, with the copy wrapping into the output.
void TPatchPaster::WriteToOutput(const TIntRect& cell, int32_t ringLeft, int32_t ringTop) {
  const TIntPoint origin{patchPoint->x - marginLeft - ringLeft, patchPoint->y - marginTop - ringTop};
  TIntRect rect = cell;
  if (!ClipToOutput(rect, origin, static_cast<int32_t>(output->GetWidth()),
                    static_cast<int32_t>(output->GetHeight()), tiling))
    return;
  output->CopyRectWrapDst(TIntPoint{rect.left + origin.x, rect.top + origin.y}, *work, rect);
}

// Finishes the seam cut's mask so every context pixel has a weight. Side extents are relative to
// the patch and are shifted by the margins into context coordinates. The steps must run in order,
// because the corners copy values from their bands before step 2 may overwrite those bands with 1.
void TPatchPaster::CompleteCutMask() {
  const int32_t pl = patchRect.left, pt = patchRect.top, pr = patchRect.right, pb = patchRect.bottom;
  const int32_t w = pr - pl, h = pb - pt;
  const int32_t cw = contextWidth, ch = contextHeight;
  TIntRect extent[4];
  bool present[4], pure[4];
  for (int side = 0; side < 4; ++side) {
    present[side] = !patch->SideExtentEmpty(side);
    pure[side] = present[side] && patch->sideExtents[side].pure != 0;
    const TIntRect& r = patch->sideExtents[side].rect;
    extent[side] = TIntRect{r.left + marginLeft, r.top + marginTop, r.right + marginLeft, r.bottom + marginTop};
  }
  // A stretch along a band is at most border and never longer than the patch side, e.g. border 5
  // with a 3-high patch gives 3.
  const int32_t alongX = std::min(border, w);
  const int32_t alongY = std::min(border, h);
  const bool pureL = pure[kExtentLeft], pureT = pure[kExtentTop], pureR = pure[kExtentRight],
             pureB = pure[kExtentBottom];

  // 1. Corner squares that the horizontal side's pieces do not cover, stretched
  //    along one band beside the patch, are filled from their surroundings.
  auto corner = [&](int horizontalSide, const TIntRect& square, bool positive, TIntRect rect) {
    if (!positive) return;
    if (present[horizontalSide] && Covers(extent[horizontalSide], square)) return;
    FillRectFromOutside(rect, border);
  };
  {
    const TIntRect square{0, 0, pl, pt};
    TIntRect rect = square;
    // For the top-left square the left band takes the stretch; only when the left side is pure
    // does the top band take it instead.
    if (!pureL) rect.bottom += alongY;
    else if (!pureT) rect.right += alongX;
    corner(kExtentTop, square, margins.left > 0 && margins.top > 0, rect);
  }
  {
    const TIntRect square{pr, 0, cw, pt};
    TIntRect rect = square;
    if (!pureR) rect.bottom += alongY;
    else if (!pureT) rect.left -= alongX;
    corner(kExtentTop, square, margins.right > 0 && margins.top > 0, rect);
  }
  {
    const TIntRect square{0, pb, pl, ch};
    TIntRect rect = square;
    if (!pureB) rect.right += alongX;
    else if (!pureL) rect.top -= alongY;
    corner(kExtentBottom, square, margins.left > 0 && margins.bottom > 0, rect);
  }
  {
    const TIntRect square{pr, pb, cw, ch};
    TIntRect rect = square;
    if (!pureR) rect.top -= alongY;
    else if (!pureB) rect.left -= alongX;
    corner(kExtentBottom, square, margins.right > 0 && margins.bottom > 0, rect);
  }

  // 2. The patch, and every band without a side seam, takes the new pixels.
  cutMask.FillRect(TIntRect{pureL ? pl : 0, pureT ? pt : 0, pureR ? pr : cw, pureB ? pb : ch}, 1.0f);

  // 3. Bands whose side has corner pieces only are filled inward from their two ends
  //    along the patch's edge.
  auto fillBand = [&](bool alongRows, int32_t from, int32_t to, int32_t lo, int32_t hi, int32_t limit) {
    // alongRows: the band's rows lo..hi are filled over columns from..to; else its
    // columns lo..hi over rows from..to.
    auto copyLine = [&](int32_t src, int32_t dst) {
      for (int32_t k = from; k < to; ++k) {
        if (alongRows) cutMask.At(k, dst) = cutMask.At(k, src);
        else cutMask.At(dst, k) = cutMask.At(src, k);
      }
    };
    // Each step copies the line just outside each end one line inward and moves that end in, for
    // at most border steps or until the ends meet; an end on the mask's edge has nothing to copy
    // and stays put.
    for (int32_t step = 0; step < border && lo < hi; ++step) {
      const bool low = lo > 0, high = hi < limit;
      if (!low && !high) break;
      if (low) copyLine(lo - 1, lo);
      if (high) copyLine(hi, hi - 1);
      lo += low;
      hi -= high;
    }
  };
  // Only bands that exist but are not pure are filled, e.g. the left band's rows pt to pb over
  // columns 0 to pl, starting from the rows just above and below.
  if (present[kExtentLeft] && !pureL) fillBand(true, 0, pl, pt, pb, ch);
  if (present[kExtentTop] && !pureT) fillBand(false, 0, pt, pl, pr, cw);
  if (present[kExtentRight] && !pureR) fillBand(true, pr, cw, pt, pb, ch);
  if (present[kExtentBottom] && !pureB) fillBand(false, pb, ch, pl, pr, cw);
}

// Fills rect inward from the values just outside it, one ring per pass for at most rings passes,
// and sides on the mask's edge take no part. Pixels beyond the last ring keep their values: a
// 12-wide square at the left edge with 5 rings has only its columns 7 to 11 filled from the right.
void TPatchPaster::FillRectFromOutside(TIntRect rect, int32_t rings) {
  const int32_t width = static_cast<int32_t>(cutMask.GetWidth());
  const int32_t height = static_cast<int32_t>(cutMask.GetHeight());
  for (int32_t ring = 0; ring < rings && rect.HasArea(); ++ring) {
    const bool left = rect.left > 0, top = rect.top > 0, right = rect.right < width, bottom = rect.bottom < height;
    if (!left && !top && !right && !bottom) break;
    if (left)
      for (int32_t y = rect.top; y < rect.bottom; ++y) cutMask.At(rect.left, y) = cutMask.At(rect.left - 1, y);
    if (top)
      for (int32_t x = rect.left; x < rect.right; ++x) cutMask.At(x, rect.top) = cutMask.At(x, rect.top - 1);
    if (right)
      for (int32_t y = rect.top; y < rect.bottom; ++y) cutMask.At(rect.right - 1, y) = cutMask.At(rect.right, y);
    if (bottom)
      for (int32_t x = rect.left; x < rect.right; ++x)
        cutMask.At(x, rect.bottom - 1) = cutMask.At(x, rect.bottom);
    rect.left += left;
    rect.top += top;
    rect.right -= right;
    rect.bottom -= bottom;
  }
}
