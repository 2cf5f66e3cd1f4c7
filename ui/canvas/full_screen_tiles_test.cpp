#include "ui/canvas/full_screen_tiles.h"

#include <gtest/gtest.h>

namespace {

TEST(FullScreenTiles, TiledOriginsFollowTheDragOffset) {
  struct Case {
    int32_t offset, x0;
  };
  // Client 1280, tile 300: the remainder 80 is split, the offset's remainder keeps its sign.
  for (const Case c : {Case{0, -260}, Case{290, -270}, Case{-100, -360}, Case{600, -260}, Case{-599, -559}}) {
    const TTileSpan h = FullScreenTiles(1280, 1024, 300, 200, 1, c.offset, 0);
    EXPECT_EQ(h.x0, c.x0) << c.offset;
    EXPECT_EQ(h.xEnd, 1280);
    const TTileSpan v = FullScreenTiles(1024, 1280, 200, 300, 2, 0, c.offset);
    EXPECT_EQ(v.y0, c.x0) << c.offset;
    EXPECT_EQ(v.yEnd, 1280);
  }
}

TEST(FullScreenTiles, UntiledAxesShowOneCentredCopy) {
  const TTileSpan none = FullScreenTiles(1280, 1024, 300, 200, 0, 77, 55);
  EXPECT_EQ(none.x0, 490);
  EXPECT_EQ(none.xEnd, 790);
  EXPECT_EQ(none.y0, 412);
  EXPECT_EQ(none.yEnd, 612);
  const TTileSpan h = FullScreenTiles(1280, 1024, 300, 200, 1, 0, 55);
  EXPECT_EQ(h.y0, 412);
  const TTileSpan v = FullScreenTiles(1280, 1024, 300, 200, 2, 77, 0);
  EXPECT_EQ(v.x0, 490);
  // A copy larger than the client is centred too (starts left of it).
  EXPECT_EQ(FullScreenTiles(100, 100, 300, 300, 0, 0, 0).x0, -100);
}

TEST(FullScreenTiles, BothAxesCoverTheClientForAnyOffset) {
  for (int32_t offset : {0, 1, 37, -37, 299, -299, 100000, -100000}) {
    const TTileSpan span = FullScreenTiles(1281, 1025, 300, 170, 3, offset, -offset);
    // A negative offset may start a second tile further left: still a whole number of tiles.
    EXPECT_LE(span.x0, 0);
    EXPECT_GT(span.x0, -2 * 300);
    EXPECT_LE(span.y0, 0);
    EXPECT_GT(span.y0, -2 * 170);
  }
  // Degenerate sizes count as 1.
  const TTileSpan tiny = FullScreenTiles(0, 0, 0, 0, 3, 5, 5);
  EXPECT_LE(tiny.x0, 0);
  EXPECT_EQ(tiny.xEnd, 1);
}

}  // namespace
