/*
 * Tests SplitWrapped on a 10 x 10 image against a table of placements, then by sweeping many
 * placements to check that the pieces stay inside the image, cover each pixel of the rectangle
 * once and map back through their offsets; also Intersects at touching edges and on an empty
 * rectangle.
 */
#include "imaging/image_types.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct TPiece {
  TIntRect rect;
  TIntPoint offset;
};

// The shown TIntRect declares no comparison, so this one compares all four sides.
bool operator==(const TIntRect& a, const TIntRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(SplitWrapped, PiecesAndOffsets) {
  struct Case {
    const char* what;
    TIntRect rect;
    std::vector<TPiece> pieces;  // expected, in order
  };
  // Pieces are listed in emission order, split along x before y. "as tall as the image, from
  // above" starts at -1 with height 10 and splits into row 9 and rows 0..8; rectangles wider or
  // taller than 10 give no pieces.
  const Case cases[] = {
      {"inside", {2, 3, 5, 7}, {{{2, 3, 5, 7}, {0, 0}}}},
      {"partly left", {-2, 0, 3, 4}, {{{8, 0, 10, 4}, {0, 0}}, {{0, 0, 3, 4}, {2, 0}}}},
      {"over the right edge", {8, 1, 13, 2}, {{{8, 1, 10, 2}, {0, 0}}, {{0, 1, 3, 2}, {2, 0}}}},
      {"over the bottom edge", {0, 9, 2, 12}, {{{0, 9, 2, 10}, {0, 0}}, {{0, 0, 2, 2}, {0, 1}}}},
      {"partly above", {4, -3, 6, 2}, {{{4, 7, 6, 10}, {0, 0}}, {{4, 0, 6, 2}, {0, 3}}}},
      {"both ways",
       {9, 9, 12, 12},
       {{{9, 9, 10, 10}, {0, 0}}, {{0, 9, 2, 10}, {1, 0}}, {{9, 0, 10, 2}, {0, 1}}, {{0, 0, 2, 2}, {1, 1}}}},
      {"wholly right of the image", {12, 2, 15, 4}, {{{2, 2, 5, 4}, {0, 0}}}},
      {"wholly left of and below", {-4, 11, -1, 13}, {{{6, 1, 9, 3}, {0, 0}}}},
      {"touching the right edge", {7, 0, 10, 10}, {{{7, 0, 10, 10}, {0, 0}}}},
      {"one wider than the image", {0, 0, 11, 1}, {}},
      {"as tall as the image, from above", {3, -1, 4, 9}, {{{3, 9, 4, 10}, {0, 0}}, {{3, 0, 4, 9}, {0, 1}}}},
      {"taller than the image", {3, 0, 4, 11}, {}},
  };
  for (const Case& c : cases) {
    TIntRect parts[4];
    TIntPoint offsets[4];
    const int count = c.rect.SplitWrapped(10, 10, parts, offsets);
    ASSERT_EQ(count, static_cast<int>(c.pieces.size())) << c.what;
    for (int i = 0; i < count; ++i) {
      EXPECT_TRUE(parts[i] == c.pieces[i].rect)
          << c.what << " piece " << i << ": " << parts[i].left << "," << parts[i].top << "," << parts[i].right
          << "," << parts[i].bottom;
      EXPECT_EQ(offsets[i].x, c.pieces[i].offset.x) << c.what << " piece " << i;
      EXPECT_EQ(offsets[i].y, c.pieces[i].offset.y) << c.what << " piece " << i;
    }
    // The offsets may be omitted.
    TIntRect again[4];
    // A null offsets array must still give the same count.
    EXPECT_EQ(c.rect.SplitWrapped(10, 10, again, nullptr), count) << c.what;
  }
}

TEST(SplitWrapped, PiecesCoverTheRectangleOnceModuloTheImage) {
  // Left runs from -10 to 12 with widths 1, 4, 7 and 10, height 4 and top left / 2, so both axes
  // go out of range together.
  for (int left = -10; left <= 12; ++left) {
    for (int width = 1; width <= 10; width += 3) {
      const TIntRect rect{left, left / 2, left + width, left / 2 + 4};
      TIntRect parts[4];
      TIntPoint offsets[4];
      const int count = rect.SplitWrapped(10, 10, parts, offsets);
      // One counter per pixel of the 10 x 10 image.
      std::vector<int> hits(100, 0);
      for (int i = 0; i < count; ++i) {
        ASSERT_GE(parts[i].left, 0);
        ASSERT_LE(parts[i].right, 10);
        ASSERT_GE(parts[i].top, 0);
        ASSERT_LE(parts[i].bottom, 10);
        for (int y = parts[i].top; y < parts[i].bottom; ++y)
          for (int x = parts[i].left; x < parts[i].right; ++x) {
            ++hits[y * 10 + x];
            // The pixel at offset (dx, dy) inside the rectangle is this one, modulo 10.
            const int dx = offsets[i].x + x - parts[i].left, dy = offsets[i].y + y - parts[i].top;
            // (v % 10 + 10) % 10 gives a non-negative remainder, so -3 maps to 7.
            EXPECT_EQ(((rect.left + dx) % 10 + 10) % 10, x);
            EXPECT_EQ(((rect.top + dy) % 10 + 10) % 10, y);
          }
      }
      int covered = 0;
      for (int h : hits) {
        EXPECT_LE(h, 1);
        covered += h;
      }
      // The counts add up to the rectangle's area, width x 4, so no pixel is lost, and none above
      // 1 means none is covered twice.
      EXPECT_EQ(covered, width * 4) << "left " << left << " width " << width;
    }
  }
}

TEST(Intersects, NeedsAPositiveAreaOfOverlap) {
  const TIntRect a{0, 0, 4, 4};
  EXPECT_TRUE(a.Intersects(TIntRect{3, 3, 6, 6}));
  EXPECT_TRUE(a.Intersects(TIntRect{1, 1, 2, 2}));
  EXPECT_FALSE(a.Intersects(TIntRect{4, 0, 6, 4}));  // touches at the right edge
  EXPECT_FALSE(a.Intersects(TIntRect{0, 4, 4, 6}));  // touches at the bottom edge
  EXPECT_FALSE(a.Intersects(TIntRect{2, 2, 2, 3}));  // empty
}

}  // namespace
