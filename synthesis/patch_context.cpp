// The patch context: the known output pixels around a patch, gathered region by
// region (four overlap bands, then the four corner squares) and wrapped across the
// output's edges on tiling axes.
#include <algorithm>

#include "synthesis/synthesis_engine.h"

namespace {

// Most pieces one context can hold: four bands of two pieces, four corners of four.
constexpr uint64_t kMaxContextPieces = 24;

// The smallest rectangle holding both inputs; an empty input still widens it.
TIntRect Union(const TIntRect& a, const TIntRect& b) {
  return TIntRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                  std::max(a.bottom, b.bottom)};
}

// Whether [lo, hi) runs across `edge`.
bool Straddles(int32_t lo, int32_t hi, int32_t edge) { return lo < edge && edge < hi; }

// One ring step over `r` in the selected directions: each edge whose outside line lies
// inside the image copies that line over its own outermost line and then moves inward.
// Returns false when no edge could copy.
template <class T>
bool FillRing(TBitmap3Store<T>& image, TIntRect& r, bool horizontal, bool vertical) {
  // An edge moves only when its direction is selected and the line just outside it lies in the
  // image. A rect starting at column 0, for example, cannot move its left edge.
  const int32_t width = static_cast<int32_t>(image.GetWidth());
  const int32_t height = static_cast<int32_t>(image.GetHeight());
  const bool left = horizontal && r.left > 0;
  const bool right = horizontal && r.right < width;
  const bool top = vertical && r.top > 0;
  const bool bottom = vertical && r.bottom < height;
  // Copies the three channels of one column over the rect's current rows.
  auto copyColumn = [&](int32_t from, int32_t to) {
    for (int32_t y = r.top; y < r.bottom; ++y) {
      const T* s = image.Pixel(from, y);
      T* d = image.Pixel(to, y);
      d[0] = s[0];
      d[1] = s[1];
      d[2] = s[2];
    }
  };
  // Copies a whole row span at once, relying on a row's pixels lying next to each other with three
  // values each.
  auto copyRow = [&](int32_t from, int32_t to) {
    std::copy_n(image.Pixel(r.left, from), 3 * static_cast<size_t>(r.Width()), image.Pixel(r.left, to));
  };
  if (left) copyColumn(r.left - 1, r.left);
  // The right and bottom edges copy from the line at r.right or r.bottom, just outside the rect.
  if (right) copyColumn(r.right, r.right - 1);
  if (top) copyRow(r.top - 1, r.top);
  if (bottom) copyRow(r.bottom, r.bottom - 1);
  // Corners run only when both directions move. A corner is skipped when its diagonal neighbour is
  // outside the image. Integer types sum in int32_t and truncate: 10, 10 and 11 give 31 / 3 = 10.
  if (horizontal && vertical) {
    // Each corner pixel becomes the mean of its three outer neighbours.
    auto corner = [&](int32_t x, int32_t y, int32_t dx, int32_t dy) {
      const int32_t nx = x + dx;
      const int32_t ny = y + dy;
      if (nx < 0 || nx >= width || ny < 0 || ny >= height) return;
      const T* a = image.Pixel(nx, y);
      const T* b = image.Pixel(nx, ny);
      const T* c = image.Pixel(x, ny);
      T* d = image.Pixel(x, y);
      for (int k = 0; k < 3; ++k) {
        if constexpr (std::is_floating_point_v<T>) d[k] = (a[k] + b[k] + c[k]) / 3;
        else d[k] = static_cast<T>((static_cast<int32_t>(a[k]) + b[k] + c[k]) / 3);
      }
    };
    corner(r.left, r.top, -1, -1);
    corner(r.right - 1, r.top, 1, -1);
    corner(r.left, r.bottom - 1, -1, 1);
    corner(r.right - 1, r.bottom - 1, 1, 1);
  }
  // Each edge that copied moves one line inward. The clamps keep a closing rect from inverting: a
  // one-column rect [5, 6) becomes left 6 and right 5, then is set to [6, 6).
  if (left) ++r.left;
  if (right) --r.right;
  if (top) ++r.top;
  if (bottom) --r.bottom;
  if (r.left > r.right) r.right = r.left;
  if (r.top > r.bottom) r.bottom = r.top;
  // Returns false when no edge had a line to copy from, which ends FillRings early.
  return left || right || top || bottom;
}

template <class T>
void FillRings(TBitmap3Store<T>& image, TIntRect r, bool horizontal, bool vertical, int32_t rings) {
  if (!horizontal && !vertical) return;
  for (int32_t i = 0; i < rings && !r.IsEmpty(); ++i)
    if (!FillRing(image, r, horizontal, vertical)) break;
}

template <class T>
void FillUnknown(TBitmap3Store<T>& image, const TIntRect& m, const uint8_t known[8], int32_t rings) {
  const int32_t width = static_cast<int32_t>(image.GetWidth());
  const int32_t height = static_cast<int32_t>(image.GetHeight());
  const bool left = known[kNeighbourLeft] != 0;
  const bool top = known[kNeighbourTop] != 0;
  const bool right = known[kNeighbourRight] != 0;
  const bool bottom = known[kNeighbourBottom] != 0;
  // Corner squares: filled from the known band beside them.
  if (!known[kNeighbourTopLeft] && m.left > 0 && m.top > 0)
    FillRings(image, TIntRect{0, 0, m.left, m.top}, !left, !top, rings);
  if (!known[kNeighbourTopRight] && m.right > 0 && m.top > 0)
    FillRings(image, TIntRect{width - m.right, 0, width, m.top}, !right, !top, rings);
  if (!known[kNeighbourBottomLeft] && m.left > 0 && m.bottom > 0)
    FillRings(image, TIntRect{0, height - m.bottom, m.left, height}, !left, !bottom, rings);
  if (!known[kNeighbourBottomRight] && m.right > 0 && m.bottom > 0)
    FillRings(image, TIntRect{width - m.right, height - m.bottom, width, height}, !right, !bottom, rings);
  // The patch and the bands that are not known, filled inward from all sides.
  const TIntRect centre{left ? m.left : 0, top ? m.top : 0, right ? width - m.right : width,
                        bottom ? height - m.bottom : height};
  if (centre.left < centre.right && centre.top < centre.bottom) FillRings(image, centre, true, true, rings);
}

}  // namespace

// A rect starting outside the output is shifted by one output size on a tiling axis (bit 2 for
// columns, bit 1 for rows) and rejected on any other axis. The shift looks only at left and top:
// with width 100, [-8, 0) becomes [92, 100). The rect then must be non-empty, lie within knownMask
// and be 255 throughout. The shifted rect is written back only on success.
bool TSynthesisEngine::IsRectKnown(TIntRect& rect) const {
  const int32_t width = static_cast<int32_t>(outputWidth);
  const int32_t height = static_cast<int32_t>(outputHeight);
  TIntRect r = rect;
  if (r.left < 0 || r.left >= width) {
    if ((tiling & 2) == 0) return false;
    const int32_t shift = r.left < 0 ? width : -width;
    r.left += shift;
    r.right += shift;
  }
  if (r.top < 0 || r.top >= height) {
    if ((tiling & 1) == 0) return false;
    const int32_t shift = r.top < 0 ? height : -height;
    r.top += shift;
    r.bottom += shift;
  }
  if (r.IsEmpty() || r.left < 0 || r.top < 0 || r.right > static_cast<int32_t>(knownMask.GetWidth()) ||
      r.bottom > static_cast<int32_t>(knownMask.GetHeight()))
    return false;
  if (!knownMask.IsRectUniform(r, 255)) return false;
  rect = r;
  return true;
}

// The region is given relative to the patch at (x, y). It is moved into output coordinates and cut
// at the output edges it crosses into up to four pieces, each checked by IsRectKnown. With width
// 100, [-8, 12) splits into the inside part [0, 12) and the part beyond, [-8, 0), which
// IsRectKnown wraps to [92, 100).
bool TSynthesisEngine::SplitWrappedRect(TDepthWork& work, int32_t x, int32_t y, const TIntRect& region,
                                        uint32_t sides) {
  if (region.IsEmpty()) return false;
  const int32_t width = static_cast<int32_t>(outputWidth);
  const int32_t height = static_cast<int32_t>(outputHeight);
  const TIntRect out{region.left + x, region.top + y, region.right + x, region.bottom + y};
  // Spans along each axis: [0] the part inside the output, [1] the part beyond the
  // edge the region straddles.
  int32_t xa[2] = {out.left, 0}, xb[2] = {out.right, 0};
  int32_t ya[2] = {out.top, 0}, yb[2] = {out.bottom, 0};
  const bool crossX = Straddles(out.left, out.right, 0) || Straddles(out.left, out.right, width);
  const bool crossY = Straddles(out.top, out.bottom, 0) || Straddles(out.top, out.bottom, height);
  if (crossX) {
    if (out.left < 0) {
      xa[0] = 0, xb[0] = std::min(out.right, width), xa[1] = out.left, xb[1] = 0;
    } else {
      xa[0] = out.left, xb[0] = width, xa[1] = width, xb[1] = out.right;
    }
  }
  if (crossY) {
    if (out.top < 0) {
      ya[0] = 0, yb[0] = std::min(out.bottom, height), ya[1] = out.top, yb[1] = 0;
    } else {
      ya[0] = out.top, yb[0] = height, ya[1] = height, yb[1] = out.bottom;
    }
  }
  // At most two spans on each axis give at most four pieces.
  TWrapPiece pieces[4];
  int count = 0;
  bool allKnown = true;
  for (int j = 0; j < (crossY ? 2 : 1); ++j) {
    for (int i = 0; i < (crossX ? 2 : 1); ++i) {
      TWrapPiece& piece = pieces[count];
      piece.outputRect = TIntRect{xa[i], ya[j], xb[i], yb[j]};
      // relativeRect stays in unwrapped patch coordinates, while IsRectKnown may rewrite
      // outputRect to its wrapped place. The context copy reads at outputRect and writes at
      // relativeRect.
      piece.relativeRect = TIntRect{piece.outputRect.left - x, piece.outputRect.top - y,
                                    piece.outputRect.right - x, piece.outputRect.bottom - y};
      piece.area = 0;
      piece.sides = sides;
      // count advances only for known pieces, so the slot of an unknown piece is reused by the
      // next one.
      if (IsRectKnown(piece.outputRect)) ++count;
      else if (i == 0 && j == 0) return false;  // the inside part decides
      else allKnown = false;
    }
  }
  // Across both borders every part must be known; across one the inside part decides
  // and the part beyond comes along when it is known too.
  if (crossX && crossY && !allKnown) return false;
  // Space for these appends was reserved in BuildPatchContext.
  for (int k = 0; k < count; ++k) work.knownPieces.Append(pieces[k]);
  return true;
}

// Resets the work record and gathers the four bands and up to four corners as known pieces. It
// then drops wrapped outer layers that do not span their side and derives the context bounds and
// margins. Finally it sizes the context image, copies the known pieces in, records the match
// regions and fills the unknown parts. It returns false when a buffer or the image cannot be made.
bool TSynthesisEngine::BuildPatchContext(TDepthWork& work, const TIntRect& patch, int32_t overlapWidth,
                                         int32_t overlapHeight) {
  const int32_t x = patch.left;
  const int32_t y = patch.top;
  const int32_t w = patch.Width();
  const int32_t h = patch.Height();
  for (TSideExtent& side : work.sideExtents) side = TSideExtent{{kEmptyExtent, 0, kEmptyExtent, 0}, 0};
  std::fill(std::begin(work.neighbourKnown), std::end(work.neighbourKnown), uint8_t{0});
  work.knownPieces.Clear();
  work.matchRegions.Clear();
  work.knownPixelCount = 0;
  work.contextLeft = 0;
  work.contextTop = 0;
  work.contextRight = w;
  work.contextBottom = h;
  // Every buffer is secured before anything is gathered or copied.
  if (work.contextImage == nullptr || !work.knownPieces.Reserve(kMaxContextPieces) ||
      !work.matchRegions.Reserve(4))
    return false;

  // Band widths; a target spanning a non-tiling axis keeps its bands inside itself.
  int32_t left = overlapWidth, right = overlapWidth, top = overlapHeight, bottom = overlapHeight;
  // Only a target covering the whole output width on a non-tiling axis clips its bands. With x =
  // 3, overlap 8 and the target starting at 0, the left band shrinks to 3; a band shrunk to 0 is
  // empty and counts as unknown.
  if (targetRect.left == 0 && targetRect.right == static_cast<int32_t>(outputWidth) && (tiling & 2) == 0) {
    if (x - overlapWidth < targetRect.left) left = x - targetRect.left;
    if (x + w + overlapWidth > targetRect.right) right = targetRect.right - (x + w);
  }
  if (targetRect.top == 0 && targetRect.bottom == static_cast<int32_t>(outputHeight) && (tiling & 1) == 0) {
    if (y - overlapHeight < targetRect.top) top = y - targetRect.top;
    if (y + h + overlapHeight > targetRect.bottom) bottom = targetRect.bottom - (y + h);
  }

  uint8_t* known = work.neighbourKnown;
  // Stores the outcome under the neighbour index and returns it.
  auto region = [&](int index, const TIntRect& r, uint32_t sides) {
    known[index] = SplitWrappedRect(work, x, y, r, sides) ? 1 : 0;
    return known[index] != 0;
  };
  const bool topKnown = region(kNeighbourTop, TIntRect{0, -top, w, 0}, kSideTop);
  const bool leftKnown = region(kNeighbourLeft, TIntRect{-left, 0, 0, h}, kSideLeft);
  const bool rightKnown = region(kNeighbourRight, TIntRect{w, 0, w + right, h}, kSideRight);
  const bool bottomKnown = region(kNeighbourBottom, TIntRect{0, h, w, h + bottom}, kSideBottom);
  // A corner is tried only when at least one band beside it is known.
  if (topKnown || leftKnown) region(kNeighbourTopLeft, TIntRect{-left, -top, 0, 0}, kSideLeft | kSideTop);
  if (bottomKnown || leftKnown)
    region(kNeighbourBottomLeft, TIntRect{-left, h, 0, h + bottom}, kSideLeft | kSideBottom);
  if (topKnown || rightKnown) region(kNeighbourTopRight, TIntRect{w, -top, w + right, 0}, kSideRight | kSideTop);
  if (bottomKnown || rightKnown)
    region(kNeighbourBottomRight, TIntRect{w, h, w + right, h + bottom}, kSideRight | kSideBottom);

  // The wrapped outer layer of a side stays only when it covers the context's whole
  // height (left, right) or width (top, bottom).
  TGrowArray<TWrapPiece>& pieces = work.knownPieces;
  if (pieces.count > 0) {
    // il, it, ir and ib become the innermost outer bound among pieces reaching past each side, and
    // box is the union of the patch with every piece. If box equals those bounds, no piece reaches
    // further and nothing is trimmed.
    int32_t il = 0, it = 0, ir = w, ib = h;
    bool haveL = false, haveT = false, haveR = false, haveB = false;
    TIntRect box{0, 0, w, h};
    for (uint64_t i = 0; i < pieces.count; ++i) {
      const TIntRect& r = pieces[i].relativeRect;
      if (r.left < 0 && (!haveL || r.left > il)) { il = r.left; haveL = true; }
      if (r.top < 0 && (!haveT || r.top > it)) { it = r.top; haveT = true; }
      if (r.right > w && (!haveR || r.right < ir)) { ir = r.right; haveR = true; }
      if (r.bottom > h && (!haveB || r.bottom < ib)) { ib = r.bottom; haveB = true; }
      box = Union(box, r);
    }
    if (box.left != il || box.top != it || box.right != ir || box.bottom != ib) {
      int64_t leftOuter = 0, rightOuter = 0, topOuter = 0, bottomOuter = 0;
      for (uint64_t i = 0; i < pieces.count; ++i) {
        const TIntRect& r = pieces[i].relativeRect;
        // Pieces within the inner bounds stay. Each piece wholly beyond one of them adds its
        // length along that side: pieces at [-8, -4) on the left with il = -4 add their heights to
        // leftOuter.
        if (r.left >= il && r.top >= it && r.right <= ir && r.bottom <= ib) continue;
        if (r.right <= il) leftOuter += r.Height();
        else if (r.left >= ir) rightOuter += r.Height();
        if (r.bottom <= it) topOuter += r.Width();
        else if (r.top >= ib) bottomOuter += r.Width();
      }
      // An outer layer is dropped unless its lengths add up to the box's full height (left, right)
      // or width (top, bottom).
      const bool trimLeft = leftOuter > 0 && leftOuter != box.Height();
      const bool trimRight = rightOuter > 0 && rightOuter != box.Height();
      const bool trimTop = topOuter > 0 && topOuter != box.Width();
      const bool trimBottom = bottomOuter > 0 && bottomOuter != box.Width();
      uint64_t kept = 0;
      for (uint64_t i = 0; i < pieces.count; ++i) {
        const TIntRect& r = pieces[i].relativeRect;
        if ((trimLeft && r.right <= il) || (trimRight && r.left >= ir) || (trimTop && r.bottom <= it) ||
            (trimBottom && r.top >= ib))
          continue;
        pieces[kept++] = pieces[i];
      }
      pieces.count = kept;
    }
  }

  // The context starts as the patch box and grows to hold every kept piece, whose areas are also
  // totalled.
  for (uint64_t i = 0; i < pieces.count; ++i) {
    TWrapPiece& piece = pieces[i];
    const TIntRect& r = piece.relativeRect;
    piece.area = r.Width() * r.Height();
    work.knownPixelCount += static_cast<uint32_t>(piece.area);
    work.contextLeft = std::min(work.contextLeft, r.left);
    work.contextTop = std::min(work.contextTop, r.top);
    work.contextRight = std::max(work.contextRight, r.right);
    work.contextBottom = std::max(work.contextBottom, r.bottom);
  }
  // Margins give how far the context reaches beyond the patch on each side; patchRect places the
  // patch inside the context image.
  const int32_t marginLeft = -work.contextLeft;
  const int32_t marginTop = -work.contextTop;
  work.margins = TIntRect{marginLeft, marginTop, work.contextRight - w, work.contextBottom - h};
  work.patchRect = TIntRect{marginLeft, marginTop, marginLeft + w, marginTop + h};

  TBitmap3& image = *work.contextImage;
  if (!image.CreateReuse(static_cast<uint32_t>(work.contextRight - work.contextLeft),
                         static_cast<uint32_t>(work.contextBottom - work.contextTop),
                         static_cast<uint32_t>(output->GetMaxValue())))
    return false;
  // Parts no piece covers start mid-grey until FillUnknownContext overwrites them.
  image.Fill(128, 128, 128);

  // Match classes: above, left, right, below the patch.
  TIntRect classes[4];
  bool used[4] = {false, false, false, false};
  for (uint64_t i = 0; i < pieces.count; ++i) {
    const TWrapPiece& piece = pieces[i];
    const TIntRect& r = piece.relativeRect;
    image.CopyRect(TIntPoint{r.left + marginLeft, r.top + marginTop}, *output, piece.outputRect);
    // Class 0 is above, 3 below, 1 left and 2 right. Corner pieces go with the row above or below:
    // the top-left corner [-8, -8, 0, 0] has bottom 0 and falls in class 0.
    const int c = r.bottom <= 0 ? 0 : r.top >= h ? 3 : r.right <= 0 ? 1 : 2;
    classes[c] = used[c] ? Union(classes[c], r) : r;
    used[c] = true;
    // Each side's extent is the union of the pieces carrying that side's bit. It is marked pure
    // when a piece carries that bit alone, which is a band rather than a corner.
    static constexpr uint32_t kBits[4] = {kSideLeft, kSideTop, kSideRight, kSideBottom};
    for (int side = 0; side < 4; ++side) {
      if ((piece.sides & kBits[side]) == 0) continue;
      TSideExtent& extent = work.sideExtents[side];
      extent.rect = work.SideExtentEmpty(side) ? r : Union(extent.rect, r);
      if (piece.sides == kBits[side]) extent.pure = 1;
    }
  }
  // Match regions are added in class order (above, left, right, below) in context-image
  // coordinates, skipping classes with no pieces.
  for (int c = 0; c < 4; ++c) {
    if (!used[c] || classes[c].IsEmpty()) continue;
    const TIntRect& r = classes[c];
    work.matchRegions.Append(TIntRect{r.left + marginLeft, r.top + marginTop, r.right + marginLeft,
                                      r.bottom + marginTop});
  }
  // The ring limit is the patch's shorter side.
  FillUnknownContext(image, work.margins, work.neighbourKnown, std::min(w, h));
  return true;
}

void TSynthesisEngine::FillUnknownContext(TBitmap3& image, const TIntRect& margins, const uint8_t neighbourKnown[8],
                                          int32_t rings) {
  // The image is reached as the typed store of its pixel type; an image of any other type is not
  // filled and keeps its grey.
  switch (image.GetType()) {
    case kPixelU8:
      FillUnknown(static_cast<TBitmap3Store<uint8_t>&>(image), margins, neighbourKnown, rings);
      break;
    case kPixelS16:
      FillUnknown(static_cast<TBitmap3Store<int16_t>&>(image), margins, neighbourKnown, rings);
      break;
    case kPixelFloat:
      FillUnknown(static_cast<TBitmap3Store<float>&>(image), margins, neighbourKnown, rings);
      break;
    default:
      break;
  }
}
