#include "synthesis/patch_paster.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "synthesis/depth_work.h"

namespace {

int NeighbourOf(uint32_t sides) {
  switch (sides) {
    case kSideLeft: return kNeighbourLeft;
    case kSideLeft | kSideTop: return kNeighbourTopLeft;
    case kSideTop: return kNeighbourTop;
    case kSideTop | kSideRight: return kNeighbourTopRight;
    case kSideRight: return kNeighbourRight;
    case kSideRight | kSideBottom: return kNeighbourBottomRight;
    case kSideBottom: return kNeighbourBottom;
    default: return kNeighbourBottomLeft;
  }
}

struct Piece {
  TIntRect relative;
  uint32_t sides;
};

// Fills a patch record as the engine would for pieces that need no wrapping: the
// context bounds the patch and the pieces and holds the output's pixels (grey
// elsewhere).
void BuildRecord(TDepthWork& record, const TBitmap3& output, TIntPoint at, int32_t w, int32_t h,
                 const std::vector<Piece>& pieces) {
  record.knownPieces.Clear();
  for (TSideExtent& e : record.sideExtents) e = TSideExtent{TIntRect{kEmptyExtent, 0, kEmptyExtent, 0}, 0};
  std::memset(record.neighbourKnown, 0, sizeof record.neighbourKnown);
  TIntRect box{0, 0, w, h};
  for (const Piece& p : pieces) {
    const TIntRect& r = p.relative;
    const TIntRect out{r.left + at.x, r.top + at.y, r.right + at.x, r.bottom + at.y};
    ASSERT_GE(record.knownPieces.Append(TWrapPiece{out, r, r.Width() * r.Height(), p.sides}), 0);
    box = TIntRect{std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
                   std::max(box.bottom, r.bottom)};
    record.neighbourKnown[NeighbourOf(p.sides)] = 1;
    for (int side = 0; side < 4; ++side) {
      if ((p.sides & (1u << side)) == 0) continue;
      TSideExtent& e = record.sideExtents[side];
      if (record.SideExtentEmpty(side)) e.rect = r;
      else
        e.rect = TIntRect{std::min(e.rect.left, r.left), std::min(e.rect.top, r.top),
                          std::max(e.rect.right, r.right), std::max(e.rect.bottom, r.bottom)};
      if (p.sides == (1u << side)) e.pure = 1;
    }
  }
  record.contextLeft = box.left;
  record.contextTop = box.top;
  record.contextRight = box.right;
  record.contextBottom = box.bottom;
  record.margins = TIntRect{-box.left, -box.top, box.right - w, box.bottom - h};
  record.patchRect = TIntRect{-box.left, -box.top, -box.left + w, -box.top + h};
  if (record.contextImage == nullptr || record.contextImage->GetType() != output.GetType()) {
    delete record.contextImage;
    record.contextImage = NewBitmap3(output.GetType());
  }
  ASSERT_TRUE(record.contextImage->Create(static_cast<uint32_t>(box.Width()), static_cast<uint32_t>(box.Height()),
                                          static_cast<uint32_t>(output.GetMaxValue())));
  record.contextImage->Fill(128, 128, 128);
  for (uint64_t i = 0; i < record.knownPieces.count; ++i) {
    const TWrapPiece& p = record.knownPieces[i];
    record.contextImage->CopyRect(TIntPoint{p.relativeRect.left - box.left, p.relativeRect.top - box.top}, output,
                                  p.outputRect);
  }
}

void Paint(TBitmap3& image, int seed) {
  for (int y = 0; y < static_cast<int>(image.GetHeight()); ++y)
    for (int x = 0; x < static_cast<int>(image.GetWidth()); ++x)
      image.SetPixel(x, y, (x * 37 + y * 11 + seed) & 255, (x * 5 + y * 29 + 3 * seed) & 255, (x * y + seed) & 255);
}

bool SamePixel(const TBitmap3& a, int ax, int ay, const TBitmap3& b, int bx, int by) {
  int r0, g0, b0, r1, g1, b1;
  a.GetPixel(ax, ay, r0, g0, b0);
  b.GetPixel(bx, by, r1, g1, b1);
  return r0 == r1 && g0 == g1 && b0 == b1;
}

TEST(PatchPaster, BlendLevelsFollowTheRingTable) {
  TPatchPaster paster(nullptr);
  struct Case {
    int32_t size, overlap;
    uint32_t maxLevels;
    int32_t levels;
    uint32_t ring;
  };
  for (const Case& c : {Case{26, 13, 3, 3, 9}, Case{10, 5, 3, 1, 3}, Case{34, 17, 3, 3, 9}, Case{40, 40, 5, 3, 9},
                        Case{400, 200, 5, 5, 100}, Case{400, 200, 9, 9, 100}, Case{6, 3, 3, 0, 0},
                        Case{26, 13, 0, 0, 0}}) {
    paster.maxBlendLevels = c.maxLevels;
    uint32_t ring = 77;
    EXPECT_EQ(paster.ChooseBlendLevels(ring, c.size, c.size, c.overlap, c.overlap), c.levels) << c.size;
    EXPECT_EQ(ring, c.ring) << c.size;
  }
  // The smaller side and the smaller overlap set the limit.
  uint32_t ring = 0;
  paster.maxBlendLevels = 3;
  EXPECT_EQ(paster.ChooseBlendLevels(ring, 40, 12, 20, 20), 2);
  EXPECT_EQ(paster.ChooseBlendLevels(ring, 40, 40, 20, 4), 1);
}

TEST(ExtendEdges, ReplicatesBorderAndCornersRingByRing) {
  TBitmap3U8 image;
  ASSERT_TRUE(image.Create(6, 5));
  image.Fill(0, 0, 0);
  image.SetPixel(2, 2, 10, 20, 30);
  image.SetPixel(3, 2, 40, 50, 60);
  ExtendEdges(image, TIntRect{2, 2, 4, 3}, 1);
  int r, g, b;
  image.GetPixel(1, 1, r, g, b);  // corner, diagonally
  EXPECT_EQ(r, 10);
  image.GetPixel(4, 3, r, g, b);
  EXPECT_EQ(r, 40);
  image.GetPixel(0, 2, r, g, b);  // beyond the first ring
  EXPECT_EQ(r, 0);
  ExtendEdges(image, TIntRect{1, 1, 5, 4}, 5);  // stops once the image is covered
  for (int y = 0; y < 5; ++y) {
    image.GetPixel(0, y, r, g, b);
    EXPECT_EQ(r, 10);
    image.GetPixel(5, y, r, g, b);
    EXPECT_EQ(r, 40);
  }
}

TEST(PatchPaster, FillRectFromOutsideCopiesInwardInEdgeOrder) {
  TPatchPaster paster(nullptr);
  TBitmap1Core<float>& m = paster.cutMask;
  ASSERT_TRUE(m.Create(5, 5, 1.0f));
  auto reset = [&] {
    m.Fill(0.9f);
    for (int i = 0; i < 5; ++i) {
      m.At(0, i) = 0.1f;
      m.At(i, 0) = 0.2f;
      m.At(4, i) = 0.3f;
      m.At(i, 4) = 0.4f;
    }
  };
  reset();
  paster.FillRectFromOutside(TIntRect{1, 1, 4, 4}, 1);
  EXPECT_EQ(m.At(1, 2), 0.1f);
  EXPECT_EQ(m.At(1, 1), 0.2f);  // the top copy follows the left one
  EXPECT_EQ(m.At(3, 1), 0.3f);  // then the right one
  EXPECT_EQ(m.At(1, 3), 0.4f);  // and the bottom one last
  EXPECT_EQ(m.At(2, 2), 0.9f);  // one ring only

  reset();
  paster.FillRectFromOutside(TIntRect{1, 1, 4, 4}, 2);
  EXPECT_EQ(m.At(2, 2), 0.4f);

  // Edges on the image's border take nothing from beyond it.
  reset();
  m.At(2, 0) = 0.5f;
  m.At(0, 2) = 0.6f;
  paster.FillRectFromOutside(TIntRect{0, 0, 2, 2}, 1);
  EXPECT_EQ(m.At(0, 0), 0.2f);
  EXPECT_EQ(m.At(1, 0), 0.5f);  // column 2 copied into column 1
  EXPECT_EQ(m.At(0, 1), 0.6f);  // row 2 copied into row 1
}

// The paster's state for CompleteCutMask over an 8 x 8 context with a 4 x 4 patch
// at (4, 4), the left and top bands known and a pattern in the cut mask.
class CompleteMask : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(output.Create(16, 16));
    Paint(output, 1);
    paster.patch = &record;
    paster.border = 3;
  }
  void Build(const std::vector<Piece>& pieces) {
    BuildRecord(record, output, TIntPoint{8, 8}, 4, 4, pieces);
    paster.patchRect = record.patchRect;
    paster.margins = record.margins;
    paster.marginLeft = -record.contextLeft;
    paster.marginTop = -record.contextTop;
    paster.contextWidth = static_cast<int32_t>(record.contextImage->GetWidth());
    paster.contextHeight = static_cast<int32_t>(record.contextImage->GetHeight());
    ASSERT_TRUE(paster.cutMask.Create(static_cast<uint32_t>(paster.contextWidth),
                                      static_cast<uint32_t>(paster.contextHeight), 1.0f));
    for (int y = 0; y < paster.contextHeight; ++y)
      for (int x = 0; x < paster.contextWidth; ++x) paster.cutMask.At(x, y) = static_cast<float>(x * 10 + y);
  }

  TBitmap3U8 output;
  TDepthWork record;
  TPatchPaster paster{nullptr};
};

TEST_F(CompleteMask, UncoveredCornerSquareIsFilledFromItsSurroundings) {
  Build({{TIntRect{-4, 0, 0, 4}, kSideLeft}, {TIntRect{0, -4, 4, 0}, kSideTop}});
  paster.CompleteCutMask();
  // Both sides pure: the square alone, filled from column 4 and row 4 for 3 rings.
  EXPECT_EQ(paster.cutMask.At(3, 0), 40.0f);
  EXPECT_EQ(paster.cutMask.At(2, 1), 41.0f);
  EXPECT_EQ(paster.cutMask.At(0, 3), 4.0f);
  EXPECT_EQ(paster.cutMask.At(1, 2), 4.0f + 10.0f);
  EXPECT_EQ(paster.cutMask.At(0, 0), 0.0f);  // beyond the third ring
  // The bands keep their seams; the patch takes the new pixels.
  EXPECT_EQ(paster.cutMask.At(5, 2), 52.0f);
  EXPECT_EQ(paster.cutMask.At(2, 5), 25.0f);
  for (int y = 4; y < 8; ++y)
    for (int x = 4; x < 8; ++x) EXPECT_EQ(paster.cutMask.At(x, y), 1.0f);
}

TEST_F(CompleteMask, CoveredCornerKeepsTheSeamValues) {
  Build({{TIntRect{-4, 0, 0, 4}, kSideLeft},
         {TIntRect{0, -4, 4, 0}, kSideTop},
         {TIntRect{-4, -4, 0, 0}, kSideLeft | kSideTop}});
  paster.CompleteCutMask();
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(paster.cutMask.At(x, y), static_cast<float>(x * 10 + y));
}

TEST_F(CompleteMask, SideWithCornerPiecesOnlyStretchesTheCornerAndFillsItsBand) {
  // The left side knows only its top-left corner: the corner square is covered by
  // the top side, the left band (rows 4 to 7) is filled down from row 3, at most
  // three rows, and the interior from column 0 becomes 1.
  Build({{TIntRect{0, -4, 4, 0}, kSideTop}, {TIntRect{-4, -4, 0, 0}, kSideLeft | kSideTop}});
  paster.CompleteCutMask();
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(paster.cutMask.At(x, 4), static_cast<float>(x * 10 + 3));
    EXPECT_EQ(paster.cutMask.At(x, 6), static_cast<float>(x * 10 + 3));
    EXPECT_EQ(paster.cutMask.At(x, 7), 1.0f);  // beyond three steps
  }
}

TEST_F(CompleteMask, StretchedCornerFollowsTheBandWithoutOwnPieces) {
  // Left pure, top known only in its top-right corner: the top-left square is not
  // covered and is stretched to the right along the top band by min(border, w).
  Build({{TIntRect{-4, 0, 0, 4}, kSideLeft}, {TIntRect{4, -4, 6, 0}, kSideTop | kSideRight},
         {TIntRect{4, 0, 6, 4}, kSideRight}});
  // Context 10 x 8, patch at (4, 4); the top band has no piece of its own.
  paster.CompleteCutMask();
  // The filled rectangle (0, 0, 7, 4) takes column 7 and row 4 inward, so column 3
  // keeps its top value (an unstretched square would take column 4's).
  EXPECT_EQ(paster.cutMask.At(3, 0), 30.0f);
  EXPECT_EQ(paster.cutMask.At(3, 1), 34.0f);
  EXPECT_EQ(paster.cutMask.At(0, 3), 4.0f);
  EXPECT_EQ(paster.cutMask.At(0, 0), 0.0f);
  // The top band is then filled from both ends: column 3 on the left, column 8 on
  // the right.
  EXPECT_EQ(paster.cutMask.At(5, 0), 30.0f);
  EXPECT_EQ(paster.cutMask.At(6, 0), 80.0f);
  EXPECT_EQ(paster.cutMask.At(7, 2), 82.0f);
}

// A 16 x 16 patch at (8, 8) of a 48 x 40 output with its left, top and top-left
// neighbours known, so the context touches the output's left and top edges.
class PasteScene : public ::testing::Test {
 protected:
  void SetUp() override { Make(kPixelU8); }
  void Make(TPixelType type) {
    output.reset(NewBitmap3(type));
    seed.reset(NewBitmap3(type));
    ASSERT_TRUE(output->Create(48, 40));
    ASSERT_TRUE(seed->Create(64, 64));
    Paint(*output, 0);
    Paint(*seed, 90);
    original.reset(output->Clone(true));
    paster = std::make_unique<TPatchPaster>(nullptr);
    ASSERT_TRUE(paster->Prepare(output.get()));
    BuildRecord(record, *output, point, 16, 16,
                {{TIntRect{-8, 0, 0, 16}, kSideLeft},
                 {TIntRect{0, -8, 16, 0}, kSideTop},
                 {TIntRect{-8, -8, 0, 0}, kSideLeft | kSideTop}});
  }
  bool Unchanged(int x, int y) const { return SamePixel(*output, x, y, *original, x, y); }

  std::unique_ptr<TBitmap3> output, seed, original;
  std::unique_ptr<TPatchPaster> paster;
  TDepthWork record;
  const TIntPoint point{8, 8};
  const TIntRect seedRect{20, 20, 36, 36};
};

TEST_F(PasteScene, PatchWithoutKnownPiecesIsAPlainCopy) {
  BuildRecord(record, *output, point, 16, 16, {});
  ASSERT_TRUE(paster->PastePatch(point, *seed, seedRect, record));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_TRUE(SamePixel(*output, 8 + x, 8 + y, *seed, 20 + x, 20 + y));
  EXPECT_EQ(paster->cutMask.GetPixels(), nullptr);  // the cut mask is not touched
  EXPECT_TRUE(Unchanged(7, 7));
}

TEST_F(PasteScene, SingleLevelPasteTakesSeedOrExistingPixelsByTheCutMask) {
  paster->maxBlendLevels = 0;
  ASSERT_TRUE(paster->PastePatch(point, *seed, seedRect, record));
  EXPECT_EQ(paster->border, 0);
  const TBitmap1Core<float>& m = paster->cutMask;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) {
      const float v = m.At(x, y);
      if (v == 1.0f) {
        ASSERT_TRUE(SamePixel(*output, x, y, *seed, 12 + x, 12 + y)) << x << "," << y;
      } else if (v == 0.0f) {
        ASSERT_TRUE(Unchanged(x, y)) << x << "," << y;
      }
    }
  for (int y = 8; y < 24; ++y)
    for (int x = 8; x < 24; ++x) ASSERT_EQ(m.At(x, y), 1.0f);
  EXPECT_TRUE(Unchanged(24, 24));
}

TEST_F(PasteScene, RingOnAnAxisThatDoesNotTileKeepsReplicatedEdges) {
  paster->tiling = 0;
  ASSERT_TRUE(paster->PastePatch(point, *seed, seedRect, record));
  ASSERT_EQ(paster->blendLevels, 2);
  ASSERT_EQ(paster->border, 5);
  // The ring left of and above the context repeats the context's edge pixels...
  const TBitmap3& ext = *paster->extendedContext;
  EXPECT_TRUE(SamePixel(ext, 0, 20, *original, 0, 15));
  EXPECT_TRUE(SamePixel(ext, 20, 0, *original, 15, 0));
  EXPECT_TRUE(SamePixel(ext, 0, 0, *original, 0, 0));
  // ...and only the patch and its known neighbours are written: nothing at the
  // output's opposite edges, nothing right of or below the patch.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 48; ++x) {
      if (x < 24 && y < 24) continue;
      ASSERT_TRUE(Unchanged(x, y)) << x << "," << y;
    }
}

TEST_F(PasteScene, RingOnATilingAxisReadsAcrossTheOppositeEdge) {
  paster->tiling = 3;
  ASSERT_TRUE(paster->PastePatch(point, *seed, seedRect, record));
  const TBitmap3& ext = *paster->extendedContext;
  // Extended (0, 20) lies 5 columns left of output column 0, on row 15.
  EXPECT_TRUE(SamePixel(ext, 0, 20, *original, 43, 15));
  EXPECT_TRUE(SamePixel(ext, 20, 0, *original, 15, 35));
  EXPECT_TRUE(SamePixel(ext, 0, 0, *original, 43, 35));
}

TEST(PatchPaster, BlendedCellsWrapIntoANarrowOutputInTheirWriteOrder) {
  // The 29 x 29 extended area (5-pixel ring left and above) is wider than the 26 x 26
  // tiling output, so cells overlap after wrapping: the later cell must win, sides
  // before corners and the patch last.
  TBitmap3U8 output, seed;
  ASSERT_TRUE(output.Create(26, 26));
  ASSERT_TRUE(seed.Create(64, 64));
  Paint(output, 0);
  Paint(seed, 90);
  TDepthWork record;
  BuildRecord(record, output, TIntPoint{8, 8}, 16, 16,
              {{TIntRect{-8, 0, 0, 16}, kSideLeft},
               {TIntRect{0, -8, 16, 0}, kSideTop},
               {TIntRect{-8, -8, 0, 0}, kSideLeft | kSideTop}});
  TPatchPaster paster(nullptr);
  ASSERT_TRUE(paster.Prepare(&output));
  paster.tiling = 3;
  std::unique_ptr<TBitmap3> expected(output.Clone(true));
  const TIntPoint point{8, 8};
  ASSERT_TRUE(paster.PastePatch(point, seed, TIntRect{20, 20, 36, 36}, record));
  ASSERT_EQ(paster.border, 5);

  // Cells of the extended area in write order: left, top, top-left, then the patch.
  const TIntRect cells[4] = {{0, 13, 13, 29}, {13, 0, 29, 13}, {0, 0, 13, 13}, {13, 13, 29, 29}};
  for (const TIntRect& cell : cells)
    for (int y = cell.top; y < cell.bottom; ++y)
      for (int x = cell.left; x < cell.right; ++x) {
        int r, g, b;
        paster.work->GetPixel(x, y, r, g, b);
        expected->SetPixel((x - 5 + 26) % 26, (y - 5 + 26) % 26, r, g, b);
      }
  for (int y = 0; y < 26; ++y)
    for (int x = 0; x < 26; ++x) ASSERT_TRUE(SamePixel(output, x, y, *expected, x, y)) << x << "," << y;
}

TEST_F(PasteScene, FailedPyramidFallsBackToTheSingleLevelPaste) {
  // Float images have no pyramid kernels: the multi-level paste must give exactly
  // what the one-step paste gives, never the unblended seed.
  Make(kPixelFloat);
  paster->maxBlendLevels = 0;
  ASSERT_TRUE(paster->PastePatch(point, *seed, seedRect, record));
  std::unique_ptr<TBitmap3> expected(output->Clone(true));

  Make(kPixelFloat);
  paster->maxBlendLevels = 3;
  ASSERT_TRUE(paster->PastePatch(point, *seed, seedRect, record));
  EXPECT_EQ(paster->border, 5);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 48; ++x) ASSERT_TRUE(SamePixel(*output, x, y, *expected, x, y)) << x << "," << y;
}

}  // namespace
