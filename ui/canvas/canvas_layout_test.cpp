#include "ui/canvas/canvas_layout.h"

#include <climits>

#include <gtest/gtest.h>

#include "ui/canvas/canvas_zoom.h"

namespace {

TEST(CanvasLayout, MarginsOnTiledAxesBorderAndCentring) {
  // 600 x 300 bitmap, tiled horizontally, in a larger window: centred.
  TCanvasLayout layout = LayoutCanvasFor(600, 300, true, false, 1000, 500);
  EXPECT_EQ(layout.marginX, 100);
  EXPECT_EQ(layout.marginY, 0);
  EXPECT_EQ(layout.virtualW, 816);
  EXPECT_EQ(layout.virtualH, 316);
  EXPECT_EQ(layout.originX, (1000 - 816) / 2 + 100 + 8);
  EXPECT_EQ(layout.originY, (500 - 316) / 2 + 8);
  // In a smaller window the bitmap starts after the margin and border.
  layout = LayoutCanvasFor(600, 301, true, true, 500, 200);
  EXPECT_EQ(layout.marginY, 50);
  EXPECT_EQ(layout.virtualH, 301 + 100 + 16);
  EXPECT_EQ(layout.originX, 108);
  EXPECT_EQ(layout.originY, 58);
  // Exactly as wide as the scrollable area counts as large enough.
  layout = LayoutCanvasFor(100, 100, false, false, 116, 115);
  EXPECT_EQ(layout.originX, 8);
  EXPECT_EQ(layout.originY, 8);
}

TEST(CanvasLayout, TilingStripsWrapTheOppositeEdges) {
  const TCanvasLayout layout = LayoutCanvasFor(60, 30, true, true, 200, 200);
  const int32_t ox = layout.originX, oy = layout.originY;
  EXPECT_EQ(TilingStrips(60, 30, layout, false, false).size(), 0u);
  EXPECT_EQ(TilingStrips(60, 30, layout, true, false).size(), 2u);
  EXPECT_EQ(TilingStrips(60, 30, layout, false, true).size(), 2u);
  const std::vector<TStripCopy> strips = TilingStrips(60, 30, layout, true, true);
  ASSERT_EQ(strips.size(), 8u);
  for (const TStripCopy& s : strips) {
    // Every copy reads inside the bitmap and lands in the margins, never on the bitmap itself.
    EXPECT_GE(s.source.x, 0);
    EXPECT_GE(s.source.y, 0);
    EXPECT_LE(s.source.x + s.size.x, 60);
    EXPECT_LE(s.source.y + s.size.y, 30);
    const bool inside = s.destination.x >= ox && s.destination.x < ox + 60 && s.destination.y >= oy &&
                        s.destination.y < oy + 30;
    EXPECT_FALSE(inside);
    // A copy placed right of (below) the bitmap starts at its left (top) edge, and the other way.
    if (s.destination.x >= ox + 60) {
      EXPECT_EQ(s.source.x, 0);
    }
    if (s.destination.x < ox) {
      EXPECT_EQ(s.source.x, 60 - layout.marginX);
    }
    if (s.destination.y >= oy + 30) {
      EXPECT_EQ(s.source.y, 0);
    }
    if (s.destination.y < oy) {
      EXPECT_EQ(s.source.y, 30 - layout.marginY);
    }
  }
  // Bitmaps too small for a margin give no strips.
  EXPECT_EQ(TilingStrips(5, 5, LayoutCanvasFor(5, 5, true, true, 50, 50), true, true).size(), 0u);
}

TEST(CanvasLayout, ProgressCoverRows) {
  const TIntRect whole{0, 0, 400, 200};
  struct Case {
    int32_t first, last;
    std::vector<TIntRect> cover;  // at 50 %
  };
  const Case cases[] = {
      {INT32_MAX, INT32_MIN, {{0, 0, 200, 100}}},         // generation starting: everything
      {INT32_MIN, INT32_MAX, {}},                         // nothing
      {0, 100, {{0, 50, 200, 100}}},                      // upper half done
      {50, 150, {{0, 0, 200, 25}, {0, 75, 200, 100}}},    // a band in the middle done
      {120, 120, {{0, 0, 200, 100}}},                     // empty span: everything
      {-5, 300, {}},
  };
  for (const Case& c : cases) {
    const std::vector<TIntRect> cover = ProgressCoverRects(whole, c.first, c.last, kZoom100 / 2);
    ASSERT_EQ(cover.size(), c.cover.size()) << c.first << ".." << c.last;
    for (size_t i = 0; i < cover.size(); ++i) {
      EXPECT_EQ(cover[i].left, c.cover[i].left);
      EXPECT_EQ(cover[i].top, c.cover[i].top);
      EXPECT_EQ(cover[i].right, c.cover[i].right);
      EXPECT_EQ(cover[i].bottom, c.cover[i].bottom);
    }
  }
  // A selection target covers only its own columns; rows are clamped into it.
  const std::vector<TIntRect> cover = ProgressCoverRects({10, 20, 30, 40}, 0, 30, kZoom100);
  ASSERT_EQ(cover.size(), 1u);
  EXPECT_EQ(cover[0].left, 10);
  EXPECT_EQ(cover[0].top, 30);
  EXPECT_EQ(cover[0].right, 30);
  EXPECT_EQ(cover[0].bottom, 40);
  // The tall extreme at 100 %: 16384 x 0x40000 would wrap to 0 in 32 bits.
  const std::vector<TIntRect> tall = ProgressCoverRects({0, 0, 2048, 16384}, INT32_MAX, INT32_MIN, kZoom100);
  ASSERT_EQ(tall.size(), 1u);
  EXPECT_EQ(tall[0].bottom, 16384);
}

TEST(CanvasLayout, SelectionDisplayRectTruncatesRoundsAndClamps) {
  const TIntRect r = SelectionDisplayRect({3, 5, 7, 9}, kZoom100 / 2, 100, 100);
  EXPECT_EQ(r.left, 1);    // 1.5 truncated
  EXPECT_EQ(r.top, 2);     // 2.5 truncated
  EXPECT_EQ(r.right, 4);   // 3.5 rounded
  EXPECT_EQ(r.bottom, 5);  // 4.5 rounded
  const TIntRect clamped = SelectionDisplayRect({0, 0, 16384, 16384}, kZoom100, 2048, 16000);
  EXPECT_EQ(clamped.right, 2048);
  EXPECT_EQ(clamped.bottom, 16000);
}

}  // namespace
