#include "synthesis/seam_cut.h"

#include <gtest/gtest.h>

#include <vector>

#include "synthesis/depth_work.h"

namespace {

// A cut whose cost map holds the given rows (the DP reads only the cost map).
struct SeamFixture {
  TSeamCut cut;
  TGrowArray<int32_t> path;

  explicit SeamFixture(const std::vector<std::vector<int>>& rows) {
    const uint32_t h = static_cast<uint32_t>(rows.size());
    const uint32_t w = static_cast<uint32_t>(rows[0].size());
    EXPECT_TRUE(cut.costMap.Create(w, h, 255));
    EXPECT_TRUE(cut.cumulativeCost.Create(w, h, 255));
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) cut.costMap.At(static_cast<int>(x), static_cast<int>(y)) = rows[y][x];
    EXPECT_TRUE(path.Resize(std::max(w, h)));
  }
  std::vector<int32_t> Path(int32_t from, int32_t to) const {
    return std::vector<int32_t>(path.data + from, path.data + to);
  }
};

TEST(SeamCut, ThinBandsGetTheStraightMiddleSeam) {
  // One column: column 0 in every row; one row of five columns: column 2.
  SeamFixture column({{4}, {5}, {6}});
  EXPECT_EQ(column.cut.CutSeam(TIntRect{0, 0, 1, 3}, false, column.path), 15);
  EXPECT_EQ(column.Path(0, 3), (std::vector<int32_t>{0, 0, 0}));

  SeamFixture row({{1, 2, 3, 4, 5}});
  EXPECT_EQ(row.cut.CutSeam(TIntRect{0, 0, 5, 1}, false, row.path), 3);
  EXPECT_EQ(row.path[0], 2);

  // A horizontal seam through a band one column wide runs in row H / 2.
  SeamFixture tall({{1}, {2}, {3}, {4}});
  EXPECT_EQ(tall.cut.CutSeam(TIntRect{0, 0, 1, 4}, true, tall.path), 3);
  EXPECT_EQ(tall.path[0], 2);
}

TEST(SeamCut, SeamFollowsTheCheapestPathAndReportsItsCost) {
  SeamFixture f({{9, 0, 9, 9},
                 {9, 9, 0, 9},
                 {9, 9, 9, 0},
                 {9, 9, 0, 9}});
  EXPECT_EQ(f.cut.CutSeam(TIntRect{0, 0, 4, 4}, false, f.path), 0);
  EXPECT_EQ(f.Path(0, 4), (std::vector<int32_t>{1, 2, 3, 2}));
}

TEST(SeamCut, TiesEndLeftmostAndBacktrackToTheLeftOrUpper) {
  // Backtrack from column 1 meets three equal values: it moves left.
  SeamFixture back({{1, 1, 1}, {5, 0, 5}});
  EXPECT_EQ(back.cut.CutSeam(TIntRect{0, 0, 3, 2}, false, back.path), 1);
  EXPECT_EQ(back.Path(0, 2), (std::vector<int32_t>{0, 1}));

  // Two equal ends: the leftmost; from column 0 the equal right neighbour loses.
  SeamFixture end({{1, 1, 1}, {0, 5, 0}});
  EXPECT_EQ(end.cut.CutSeam(TIntRect{0, 0, 3, 2}, false, end.path), 1);
  EXPECT_EQ(end.Path(0, 2), (std::vector<int32_t>{0, 0}));

  // From the right edge the equal left neighbour wins.
  SeamFixture edge({{1, 1, 1}, {5, 5, 0}});
  EXPECT_EQ(edge.cut.CutSeam(TIntRect{0, 0, 3, 2}, false, edge.path), 1);
  EXPECT_EQ(edge.Path(0, 2), (std::vector<int32_t>{1, 2}));

  // A strictly smaller right neighbour is taken.
  SeamFixture right({{3, 2, 1}, {5, 0, 5}});
  EXPECT_EQ(right.cut.CutSeam(TIntRect{0, 0, 3, 2}, false, right.path), 1);
  EXPECT_EQ(right.Path(0, 2), (std::vector<int32_t>{2, 1}));

  // Horizontal seams: the same with rows, upper before lower.
  SeamFixture up({{1, 5}, {1, 0}, {1, 5}});
  EXPECT_EQ(up.cut.CutSeam(TIntRect{0, 0, 2, 3}, true, up.path), 1);
  EXPECT_EQ(up.Path(0, 2), (std::vector<int32_t>{0, 1}));
  SeamFixture top({{1, 0}, {1, 5}, {1, 0}});
  EXPECT_EQ(top.cut.CutSeam(TIntRect{0, 0, 2, 3}, true, top.path), 1);
  EXPECT_EQ(top.Path(0, 2), (std::vector<int32_t>{0, 0}));
}

TEST(SeamCut, SeamInsideASubRectangleUsesContextCoordinates) {
  SeamFixture f({{7, 7, 7, 7, 7},
                 {7, 7, 7, 0, 7},
                 {7, 7, 0, 7, 7},
                 {7, 7, 7, 7, 7}});
  EXPECT_EQ(f.cut.CutSeam(TIntRect{1, 1, 5, 3}, false, f.path), 0);
  EXPECT_EQ(f.Path(1, 3), (std::vector<int32_t>{3, 2}));
}

// A patch of 4 x 4 at context (4, 4) with known bands of 4 on its left and top and
// the top-left corner known. The red difference costs 100 outside context column 1,
// the green one 100 outside row 2, so the left seam runs down column 1 and the top
// seam along row 2, without ties.
class CornerCut : public ::testing::Test {
 protected:
  void SetUp() override {
    record.contextImage = new TBitmap3U8();
    ASSERT_TRUE(record.contextImage->Create(8, 8));
    ASSERT_TRUE(seed.Create(10, 10));
    seed.Fill(200, 200, 200);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) record.contextImage->SetPixel(x, y, x == 1 ? 200 : 190, y == 2 ? 200 : 190, 200);
    record.patchRect = TIntRect{4, 4, 8, 8};
    record.margins = TIntRect{4, 4, 0, 0};
    record.contextLeft = -4;
    record.contextTop = -4;
    record.contextRight = 4;
    record.contextBottom = 4;
    AddPiece(TIntRect{0, -4, 4, 0}, kSideTop);
    AddPiece(TIntRect{-4, 0, 0, 4}, kSideLeft);
    AddPiece(TIntRect{-4, -4, 0, 0}, kSideLeft | kSideTop);
    for (TSideExtent& e : record.sideExtents) e.rect = TIntRect{kEmptyExtent, 0, kEmptyExtent, 0};
    record.sideExtents[kExtentLeft] = TSideExtent{TIntRect{-4, -4, 0, 4}, 1};
    record.sideExtents[kExtentTop] = TSideExtent{TIntRect{-4, -4, 4, 0}, 1};
    ASSERT_TRUE(mask.Create(8, 8, 1.0f));
    mask.Fill(-1.0f);
  }
  void AddPiece(TIntRect relative, uint32_t sides) {
    TWrapPiece piece{relative, relative, relative.Width() * relative.Height(), sides};
    ASSERT_GE(record.knownPieces.Append(piece), 0);
  }

  TDepthWork record;
  TBitmap3U8 seed;
  TBitmap1Core<float> mask;
  TSeamCut cut;
};

TEST_F(CornerCut, SidesAndCornerFollowTheSeams) {
  // The seed corner lies at (1, 1), so the seed is read inside its bounds.
  cut.Cut(mask, record, seed, TIntPoint{1, 1});
  EXPECT_EQ(cut.seedPatchRect.left, 5);
  EXPECT_EQ(cut.seedPatchRect.bottom, 9);
  EXPECT_FLOAT_EQ(cut.errorNorm, 3.0f * 255 * 255);
  for (int y = 0; y < 8; ++y) EXPECT_EQ(cut.sides[kExtentLeft].path[y], 1) << y;
  for (int x = 0; x < 8; ++x) EXPECT_EQ(cut.sides[kExtentTop].path[x], 2) << x;

  // Left band beside the patch: 0 before the seam, 0.5 on it, 1 towards the patch.
  for (int y = 4; y < 8; ++y) {
    EXPECT_EQ(mask.At(0, y), 0.0f);
    EXPECT_EQ(mask.At(1, y), 0.5f);
    EXPECT_EQ(mask.At(2, y), 1.0f);
    EXPECT_EQ(mask.At(3, y), 1.0f);
  }
  // Top band above the patch.
  for (int x = 4; x < 8; ++x) {
    EXPECT_EQ(mask.At(x, 1), 0.0f);
    EXPECT_EQ(mask.At(x, 2), 0.5f);
    EXPECT_EQ(mask.At(x, 3), 1.0f);
  }
  // Corner: new pixels only on the patch side of both seams.
  EXPECT_EQ(mask.At(3, 0), 0.0f);  // right of the left seam, above the top seam
  EXPECT_EQ(mask.At(3, 3), 1.0f);
  EXPECT_EQ(mask.At(3, 2), 0.5f);  // on the top seam, patch side of the left one
  EXPECT_EQ(mask.At(1, 3), 0.5f);  // on the left seam where the top seam gives 1
  EXPECT_EQ(mask.At(1, 2), 0.5f);  // on both seams
  EXPECT_EQ(mask.At(1, 0), 0.0f);  // on the left seam where the top seam gives 0
  EXPECT_EQ(mask.At(0, 3), 0.0f);  // beyond the left seam
  // The patch itself is left to the paster.
  EXPECT_EQ(mask.At(5, 5), -1.0f);
}

TEST_F(CornerCut, CostIsTheMeanOfTheSidesNormalisedPerCutRow) {
  // A cheaper detour at the bottom: 500 on column 1 of row 7, 200 beside it.
  record.contextImage->SetPixel(1, 7, 200, 190, 180);
  const float mean = cut.Cut(mask, record, seed, TIntPoint{1, 1});
  EXPECT_EQ(cut.sides[kExtentLeft].rawCost, 800);  // 100 in rows 0, 1, 3 to 6, then 200
  EXPECT_EQ(cut.sides[kExtentLeft].path[7], 0);
  EXPECT_FLOAT_EQ(cut.sides[kExtentLeft].cost, 800.0f / (8 * 3.0f * 255 * 255));
  EXPECT_EQ(cut.sides[kExtentTop].rawCost, 700);
  EXPECT_FLOAT_EQ(mean, (800.0f + 700.0f) / (2 * 8 * 3.0f * 255 * 255));
}

TEST_F(CornerCut, SideWithCornerPiecesOnlyIsCutBeyondThePatchAndNotFilled) {
  // The left side keeps only the top-left piece: its seam covers rows 0 to 3.
  record.knownPieces.Clear();
  AddPiece(TIntRect{0, -4, 4, 0}, kSideTop);
  AddPiece(TIntRect{-4, -4, 0, 0}, kSideLeft | kSideTop);
  record.sideExtents[kExtentLeft] = TSideExtent{TIntRect{-4, -4, 0, 0}, 0};
  cut.Cut(mask, record, seed, TIntPoint{1, 1});
  for (int y = 0; y < 4; ++y) EXPECT_EQ(cut.sides[kExtentLeft].path[y], 1) << y;
  EXPECT_EQ(cut.sides[kExtentLeft].rawCost, 300);
  EXPECT_FLOAT_EQ(cut.sides[kExtentLeft].cost, 300.0f / (4 * 3.0f * 255 * 255));
  for (int y = 4; y < 8; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(mask.At(x, y), -1.0f);
  EXPECT_EQ(mask.At(3, 0), 0.0f);  // the corner still crosses both seams
  EXPECT_EQ(mask.At(3, 3), 1.0f);
}

}  // namespace
