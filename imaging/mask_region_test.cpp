#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/bitmap1.h"

namespace {

// Builds a mask from rows of '#' (255) and '.' (0).
void MakeMask(TBitmap1U8& mask, const std::vector<std::string>& rows) {
  ASSERT_TRUE(mask.Create(static_cast<uint32_t>(rows[0].size()), static_cast<uint32_t>(rows.size()), 255));
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x) mask.At(int(x), int(y)) = rows[y][x] == '#' ? 255 : 0;
}

std::string Row(const TBitmap1U8& mask, int y) {
  std::string s;
  for (uint32_t x = 0; x < mask.GetWidth(); ++x)
    s += mask.At(int(x), y) == 255 ? '#' : mask.At(int(x), y) == 0 ? '.' : '?';
  return s;
}

TEST(MaskRegion, FloodFillStaysInsideItsFourConnectedRegion) {
  TBitmap1U8 mask;
  MakeMask(mask, {"..#..", "..#..", "###..", "...#.", "...#."});
  mask.FloodFill(TIntPoint{0, 0}, 255);
  EXPECT_EQ(Row(mask, 0), "###..");
  EXPECT_EQ(Row(mask, 1), "###..");
  EXPECT_EQ(Row(mask, 3), "...#.");  // touches the filled corner only diagonally
  EXPECT_EQ(Row(mask, 4), "...#.");
  mask.FloodFill(TIntPoint{4, 4}, 0);  // the region's own value: nothing changes
  EXPECT_EQ(Row(mask, 4), "...#.");
}

TEST(MaskRegion, FloodFillOfALargeRegionGrowsItsStack) {
  // A 600 x 600 region pushes far more than one stack step of positions.
  TBitmap1U8 mask;
  ASSERT_TRUE(mask.Create(600, 600, 255));
  mask.Fill(0);
  for (int y = 0; y < 600; ++y) mask.At(300, y) = 255;  // a wall down the middle
  mask.FloodFill(TIntPoint{0, 599}, 255);
  EXPECT_TRUE(mask.IsRectUniform(TIntRect{0, 0, 301, 600}, 255));
  EXPECT_TRUE(mask.IsRectUniform(TIntRect{301, 0, 600, 600}, 0));
}

TEST(MaskRegion, UniformityTests) {
  TBitmap1U8 empty;
  EXPECT_FALSE(empty.IsUniform(0));
  TBitmap1U8 mask;
  MakeMask(mask, {"####.", "####.", "#####"});
  EXPECT_FALSE(mask.IsUniform(255));
  EXPECT_TRUE(mask.IsRectUniform(TIntRect{0, 0, 4, 3}, 255));
  EXPECT_FALSE(mask.IsRectUniform(TIntRect{0, 0, 6, 1}, 255));  // one pixel wider than the mask
  // Crossing the right edge: columns 3, 4 | 0 of row 2 (all set), then rows 0..1 (column 4 clear).
  EXPECT_TRUE(mask.IsRectUniformWrapped(TIntRect{3, 2, 6, 3}, 255));
  EXPECT_FALSE(mask.IsRectUniformWrapped(TIntRect{3, 1, 6, 3}, 255));
}

TEST(MaskRegion, Downsample2x2AveragesFourPixels) {
  TBitmap1U8 src, half;
  MakeMask(src, {"##.", "#..", "..."});
  ASSERT_TRUE(half.Create(1, 1, 255));
  half.Downsample2x2(src);
  EXPECT_EQ(half.At(0, 0), 191);
}

TEST(MaskRegion, GrowWhileMaskEqualsRightBottomOnlyNeverMovesLeftOrTop) {
  TBitmap1U8 mask;
  MakeMask(mask, {"####", "####", "####"});
  TIntRect r{1, 1, 2, 2};
  r.GrowWhileMaskEquals(mask, 255, true);
  EXPECT_EQ(r.left, 1);
  EXPECT_EQ(r.top, 1);
  EXPECT_EQ(r.right, 4);
  EXPECT_EQ(r.bottom, 3);
  r = TIntRect{1, 1, 2, 2};
  r.GrowWhileMaskEquals(mask, 255, false);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
}

TEST(MaskRegion, FindLargestUniformRectIsGreedy) {
  struct Case {
    std::vector<std::string> rows;
    uint32_t width, height;
  };
  const Case cases[] = {
      {{"######", "######", "######", "######"}, 6, 4},
      {{"..#...", "..#...", "..#...", "..#...", "..#..."}, 1, 5},
      // Greedy: (0, 0) grows right and down into the 2 x 3 block (score 7); the 5 x 1
      // strip (score 9) is never seeded because its first pixels are already visited.
      {{"#####", "##...", "##..."}, 2, 3},
      {{"....", "...."}, 0, 0},
      // A full-width rectangle moves the scan below it: the 4 x 2 block wins over the
      // later 2 x 2 one (scores 10 and 4).
      {{"####", "####", ".##.", ".##."}, 4, 2},
      // Ties keep the first: 2 x 1 then 1 x 2 (both score 3).
      {{"##.", "..#", "..#"}, 2, 1},
  };
  for (const Case& c : cases) {
    TBitmap1U8 mask;
    MakeMask(mask, c.rows);
    uint32_t w = 99, h = 99;
    ASSERT_TRUE(mask.FindLargestUniformRect(255, w, h));
    EXPECT_EQ(w, c.width) << c.rows[0];
    EXPECT_EQ(h, c.height) << c.rows[0];
  }
}

}  // namespace
