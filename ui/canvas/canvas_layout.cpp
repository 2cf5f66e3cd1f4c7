/*
 * Computes canvas geometry in plain integers. LayoutCanvasFor places the display bitmap inside a
 * scrollable area with wrap margins and a border. TilingStrips turns that layout into copies of
 * the opposite edges for those margins. ProgressCoverRects and SelectionDisplayRect convert
 * texture-pixel rectangles to display rectangles with ToDisplay and ToDisplayRounded.
 */
#include "ui/canvas/canvas_layout.h"

#include <algorithm>

#include "ui/canvas/canvas_zoom.h"

namespace {

// Where the bitmap starts along one axis: centred in a window at least `total` long, after the
// margin and the 8-pixel border.
int32_t OriginAlong(int32_t window, int32_t total, int32_t margin) {
  // For a window of 1000, a total of 816 and a margin of 100, this gives 92 + 100 + 8 = 200. In a
  // window narrower than the total, the offset is just the margin plus 8.
  return (window >= total ? (window - total) / 2 : 0) + margin + 8;
}

}  // namespace

TCanvasLayout LayoutCanvasFor(int32_t displayW, int32_t displayH, bool tiledH, bool tiledV, int32_t windowW,
                              int32_t windowH) {
  TCanvasLayout layout;
  // Integer division: a 600-pixel width gives 100, but widths under 6 give 0, so small bitmaps get
  // no margin and no strips.
  layout.marginX = tiledH ? displayW / 6 : 0;
  layout.marginY = tiledV ? displayH / 6 : 0;
  // The 16 is the 8-pixel border on both sides. For example, 600 + 2 * 100 + 16 = 816.
  layout.virtualW = displayW + 2 * layout.marginX + 16;
  layout.virtualH = displayH + 2 * layout.marginY + 16;
  layout.originX = OriginAlong(windowW, layout.virtualW, layout.marginX);
  layout.originY = OriginAlong(windowH, layout.virtualH, layout.marginY);
  return layout;
}

std::vector<TStripCopy> TilingStrips(int32_t displayW, int32_t displayH, const TCanvasLayout& layout, bool tiledH,
                                     bool tiledV) {
  const int32_t w = displayW, h = displayH, mx = layout.marginX, my = layout.marginY;
  const int32_t ox = layout.originX, oy = layout.originY;
  std::vector<TStripCopy> strips;
  auto add = [&](bool when, TIntPoint destination, TIntPoint size, TIntPoint source) {
    // Strips with zero or negative size, such as those of a zero margin, are dropped.
    if (when && size.x > 0 && size.y > 0) strips.push_back(TStripCopy{destination, size, source});
  };
  const bool both = tiledH && tiledV;
  // The strip above the bitmap shows its bottom my rows. With h = 30 and my = 5, rows 25..29 are
  // drawn at oy - 5.
  add(tiledV, {ox, oy - my}, {w, my}, {0, h - my});
  add(tiledV, {ox, oy + h}, {w, my}, {0, 0});
  // Corners appear only when both axes wrap, and each copies the diagonally opposite corner. This
  // bottom-left one reads the top-right block at (w - mx, 0).
  add(both, {ox - mx, oy + h}, {mx, my}, {w - mx, 0});
  add(both, {ox + w, oy + h}, {mx, my}, {0, 0});
  add(both, {ox - mx, oy - my}, {mx, my}, {w - mx, h - my});
  add(both, {ox + w, oy - my}, {mx, my}, {0, h - my});
  // The left margin shows the rightmost mx columns, and the right margin shows the leftmost ones.
  add(tiledH, {ox - mx, oy}, {mx, h}, {w - mx, 0});
  add(tiledH, {ox + w, oy}, {mx, h}, {0, 0});
  return strips;
}

std::vector<TIntRect> ProgressCoverRects(const TIntRect& target, int32_t firstRow, int32_t lastRow, int32_t zoom) {
  // Clamping makes out-of-range sentinels work. first = INT32_MAX clamps to bottom and last =
  // INT32_MIN clamps to top, which gives first > last and covers the whole target.
  const int32_t first = std::clamp(firstRow, target.top, target.bottom);
  const int32_t last = std::clamp(lastRow, target.top, target.bottom);
  std::vector<TIntRect> rects;
  // The shown rows span the whole target, so nothing is covered.
  if (first <= target.top && last >= target.bottom) return rects;
  auto add = [&](int32_t top, int32_t bottom) {
    const TIntRect r{ToDisplay(target.left, zoom), ToDisplay(top, zoom), ToDisplay(target.right, zoom),
                     ToDisplay(bottom, zoom)};
    // Rows that map to zero display height are dropped.
    if (r.right > r.left && r.bottom > r.top) rects.push_back(r);
  };
  // Only the rows above first and below last are covered. For target rows 0..200 at half zoom with
  // rows 50..150 shown, this gives display rows 0..25 and 75..100.
  if (first < last) {
    add(target.top, first);
    add(last, target.bottom);
  } else {
    // An empty or reversed span leaves every row covered.
    add(target.top, target.bottom);
  }
  return rects;
}

TIntRect SelectionDisplayRect(const TIntRect& selection, int32_t zoom, int32_t displayW, int32_t displayH) {
  // Truncating the near edges and rounding the far edges keeps partly covered display pixels. At
  // half zoom, 3..7 becomes 1..4.
  return TIntRect{std::clamp(ToDisplay(selection.left, zoom), 0, displayW),
                  std::clamp(ToDisplay(selection.top, zoom), 0, displayH),
                  std::clamp(ToDisplayRounded(selection.right, zoom), 0, displayW),
                  std::clamp(ToDisplayRounded(selection.bottom, zoom), 0, displayH)};
}
