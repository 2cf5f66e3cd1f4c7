#include <gtest/gtest.h>

#include <vector>

#include "synthesis/processing_context.h"
#include "synthesis/synthesis_engine.h"

namespace {

constexpr int32_t kSize = 64;
constexpr int32_t kPatch = 16;
constexpr int32_t kOverlap = 10;

// An output whose every pixel is distinct, with a mask that knows every pixel except
// the given holes; tiling and target are set as a generation would set them.
class PatchContextTest : public ::testing::Test {
 protected:
  PatchContextTest() : engine(&context) {
    image.Create(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) image.SetPixel(x, y, x * 4, y * 4, (x * 7 + y * 3) & 255);
    mask.Create(kSize, kSize, 255);
    mask.Fill(255);
    work.contextImage = NewBitmap3(kPixelU8);
  }

  void Unknown(const TIntRect& r) { mask.FillRect(r, 0); }

  bool Build(int32_t x, int32_t y, uint32_t tiling, TIntRect target = {0, 0, 0, 0}) {
    EXPECT_TRUE(engine.SetOutput(&image, &mask));
    engine.tiling = tiling;
    engine.targetRect = target.IsEmpty() ? TIntRect{x, y, x + kPatch, y + kPatch} : target;
    return engine.BuildPatchContext(work, TIntRect{x, y, x + kPatch, y + kPatch}, kOverlap, kOverlap);
  }

  // Relative rectangles of the pieces, in order.
  std::vector<TIntRect> Relative() const {
    std::vector<TIntRect> out;
    for (uint64_t i = 0; i < work.knownPieces.count; ++i) out.push_back(work.knownPieces[i].relativeRect);
    return out;
  }

  // Every piece's pixels sit in the context where its relative rectangle says, and
  // equal the output at its (wrapped) output rectangle.
  void ExpectPiecesCopied() const {
    const TBitmap3& c = *work.contextImage;
    uint32_t area = 0;
    for (uint64_t i = 0; i < work.knownPieces.count; ++i) {
      const TWrapPiece& p = work.knownPieces[i];
      ASSERT_EQ(p.outputRect.Width(), p.relativeRect.Width());
      ASSERT_EQ(p.outputRect.Height(), p.relativeRect.Height());
      area += static_cast<uint32_t>(p.area);
      for (int y = 0; y < p.outputRect.Height(); ++y)
        for (int x = 0; x < p.outputRect.Width(); ++x) {
          int r0, g0, b0, r1, g1, b1;
          image.GetPixel(p.outputRect.left + x, p.outputRect.top + y, r0, g0, b0);
          c.GetPixel(p.relativeRect.left - work.contextLeft + x, p.relativeRect.top - work.contextTop + y, r1, g1,
                     b1);
          ASSERT_EQ(r0 * 65536 + g0 * 256 + b0, r1 * 65536 + g1 * 256 + b1) << "piece " << i;
        }
    }
    EXPECT_EQ(area, work.knownPixelCount);
  }

  TProcessingContext context;
  TSynthesisEngine engine;
  TBitmap3U8 image;
  TBitmap1Core<unsigned char> mask;
  TDepthWork work;
};

bool Same(const TIntRect& a, const TIntRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

#define EXPECT_RECT(actual, l, t, r, b) EXPECT_PRED2(Same, actual, (TIntRect{l, t, r, b}))

TEST_F(PatchContextTest, PatchInTheMiddleSeesAllEightRegions) {
  Unknown(TIntRect{24, 24, 24 + kPatch, 24 + kPatch});
  ASSERT_TRUE(Build(24, 24, 0));
  EXPECT_EQ(work.knownPieces.count, 8u);
  for (uint8_t k : work.neighbourKnown) EXPECT_EQ(k, 1);
  EXPECT_EQ(work.knownPixelCount, 36u * 36u - 16u * 16u);
  EXPECT_EQ(work.contextImage->GetWidth(), 36u);
  EXPECT_EQ(work.contextImage->GetHeight(), 36u);
  EXPECT_RECT(work.patchRect, 10, 10, 26, 26);
  EXPECT_RECT(work.margins, 10, 10, 10, 10);
  ASSERT_EQ(work.matchRegions.count, 4u);  // above, left, right, below, with the corners
  EXPECT_RECT(work.matchRegions[0], 0, 0, 36, 10);
  EXPECT_RECT(work.matchRegions[1], 0, 10, 10, 26);
  EXPECT_RECT(work.matchRegions[2], 26, 10, 36, 26);
  EXPECT_RECT(work.matchRegions[3], 0, 26, 36, 36);
  EXPECT_RECT(work.sideExtents[kExtentLeft].rect, -10, -10, 0, 26);
  EXPECT_EQ(work.sideExtents[kExtentLeft].pure, 1);
  EXPECT_RECT(work.sideExtents[kExtentBottom].rect, -10, 16, 26, 26);
  ExpectPiecesCopied();
}

TEST_F(PatchContextTest, FirstPatchOfAnEmptyOutputHasNoContext) {
  mask.Fill(0);
  ASSERT_TRUE(Build(24, 24, 3));
  EXPECT_EQ(work.knownPieces.count, 0u);
  EXPECT_EQ(work.knownPixelCount, 0u);
  EXPECT_EQ(work.matchRegions.count, 0u);
  EXPECT_EQ(work.contextImage->GetWidth(), static_cast<uint32_t>(kPatch));
  EXPECT_RECT(work.patchRect, 0, 0, kPatch, kPatch);
  EXPECT_TRUE(work.SideExtentEmpty(kExtentLeft));
}

TEST_F(PatchContextTest, FailsWithoutAContextImage) {
  delete work.contextImage;
  work.contextImage = nullptr;
  EXPECT_FALSE(Build(24, 24, 0));
}

// A patch at each border: with tiling the band beyond it comes from the opposite
// edge; without, that band and its corners are not known.
TEST_F(PatchContextTest, PatchAtEachBorder) {
  const struct {
    int32_t x, y;
    int beyond;        // the neighbour region beyond the border
    int32_t expectedLeft, expectedTop, expectedRight, expectedBottom;  // context edges without tiling
  } cases[] = {
      {0, 24, kNeighbourLeft, 0, -10, 26, 26},
      {24, 0, kNeighbourTop, -10, 0, 26, 26},
      {kSize - kPatch, 24, kNeighbourRight, -10, -10, 16, 26},
      {24, kSize - kPatch, kNeighbourBottom, -10, -10, 26, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "patch at " << c.x << "," << c.y);
    mask.Fill(255);
    Unknown(TIntRect{c.x, c.y, c.x + kPatch, c.y + kPatch});
    ASSERT_TRUE(Build(c.x, c.y, 3));
    EXPECT_EQ(work.knownPieces.count, 8u);
    EXPECT_EQ(work.neighbourKnown[c.beyond], 1);
    EXPECT_EQ(work.contextImage->GetWidth(), 36u);
    EXPECT_EQ(work.contextImage->GetHeight(), 36u);
    ExpectPiecesCopied();

    ASSERT_TRUE(Build(c.x, c.y, 0));
    EXPECT_EQ(work.knownPieces.count, 5u);
    EXPECT_EQ(work.neighbourKnown[c.beyond], 0);
    EXPECT_EQ(work.contextLeft, c.expectedLeft);
    EXPECT_EQ(work.contextTop, c.expectedTop);
    EXPECT_EQ(work.contextRight, c.expectedRight);
    EXPECT_EQ(work.contextBottom, c.expectedBottom);
    ExpectPiecesCopied();
  }
}

TEST_F(PatchContextTest, LeftBandSplitsAtTheOutputEdge) {
  Unknown(TIntRect{2, 20, 2 + kPatch, 20 + kPatch});
  ASSERT_TRUE(Build(2, 20, 2));
  std::vector<TIntRect> left;
  for (const TIntRect& r : Relative())
    if (r.top == 0 && r.bottom == kPatch && r.right <= 0) left.push_back(r);
  ASSERT_EQ(left.size(), 2u);
  EXPECT_RECT(left[0], -2, 0, 0, kPatch);
  EXPECT_RECT(left[1], -10, 0, -2, kPatch);
  EXPECT_EQ(work.contextLeft, -10);
  ExpectPiecesCopied();

  // Without tiling only the part inside the output is known.
  ASSERT_TRUE(Build(2, 20, 0));
  left.clear();
  for (const TIntRect& r : Relative())
    if (r.top == 0 && r.bottom == kPatch && r.right <= 0) left.push_back(r);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_RECT(left[0], -2, 0, 0, kPatch);
  EXPECT_EQ(work.contextLeft, -2);
  ExpectPiecesCopied();
}

TEST_F(PatchContextTest, WrappedLayerStaysOnlyWhenItCoversTheWholeHeight) {
  Unknown(TIntRect{2, 20, 2 + kPatch, 20 + kPatch});
  // The left corner regions are unknown on both sides of the wrap.
  Unknown(TIntRect{0, 10, 2, 20});
  Unknown(TIntRect{0, 36, 2, 46});
  Unknown(TIntRect{56, 10, 64, 20});
  Unknown(TIntRect{56, 36, 64, 46});
  ASSERT_TRUE(Build(2, 20, 2));
  EXPECT_EQ(work.neighbourKnown[kNeighbourLeft], 1);
  EXPECT_EQ(work.neighbourKnown[kNeighbourTopLeft], 0);
  EXPECT_EQ(work.neighbourKnown[kNeighbourBottomLeft], 0);
  for (const TIntRect& r : Relative()) EXPECT_GE(r.left, -2);
  EXPECT_EQ(work.contextLeft, -2);
  ExpectPiecesCopied();
}

TEST_F(PatchContextTest, CornerRegionAcrossTheWrapCorner) {
  Unknown(TIntRect{2, 2, 2 + kPatch, 2 + kPatch});
  ASSERT_TRUE(Build(2, 2, 3));
  EXPECT_EQ(work.neighbourKnown[kNeighbourTopLeft], 1);
  int cornerPieces = 0;
  for (uint64_t i = 0; i < work.knownPieces.count; ++i)
    if (work.knownPieces[i].sides == (kSideLeft | kSideTop)) ++cornerPieces;
  EXPECT_EQ(cornerPieces, 4);
  EXPECT_EQ(work.contextLeft, -10);
  EXPECT_EQ(work.contextTop, -10);
  ExpectPiecesCopied();

  // Without tiling a corner across both borders never counts.
  ASSERT_TRUE(Build(2, 2, 0));
  EXPECT_EQ(work.neighbourKnown[kNeighbourTopLeft], 0);
  EXPECT_EQ(work.contextLeft, -2);
  EXPECT_EQ(work.contextTop, -2);
  ExpectPiecesCopied();
}

TEST_F(PatchContextTest, TargetSpanningANonTilingAxisKeepsItsBandsInside) {
  Unknown(TIntRect{0, 0, kSize, kSize});
  Unknown(TIntRect{2, 20, 2 + kPatch, 20 + kPatch});
  mask.FillRect(TIntRect{0, 0, kSize, 20}, 255);  // the rows above are known
  ASSERT_TRUE(Build(2, 20, 0, TIntRect{0, 20, kSize, kSize}));
  // Left band cut to the target's edge: the top-left region is 2 wide.
  EXPECT_EQ(work.neighbourKnown[kNeighbourTopLeft], 1);
  EXPECT_EQ(work.contextLeft, -2);
  EXPECT_EQ(work.contextTop, -10);
  EXPECT_EQ(work.neighbourKnown[kNeighbourLeft], 0);
}

TEST_F(PatchContextTest, UnknownNeighboursAreFilledFromTheKnownPixels) {
  // Only the band above is known: the patch and the other bands are filled from it.
  Unknown(TIntRect{0, 0, kSize, kSize});
  mask.FillRect(TIntRect{24, 14, 24 + kPatch, 24}, 255);
  ASSERT_TRUE(Build(24, 24, 0));
  EXPECT_EQ(work.knownPieces.count, 1u);
  ASSERT_EQ(work.matchRegions.count, 1u);
  EXPECT_RECT(work.matchRegions[0], 0, 0, kPatch, kOverlap);
  const TBitmap3& c = *work.contextImage;
  ASSERT_EQ(c.GetHeight(), static_cast<uint32_t>(kPatch + kOverlap));
  // Each column of the patch repeats the known row just above it.
  for (int x = 0; x < kPatch; ++x) {
    int r0, g0, b0;
    c.GetPixel(x, kOverlap - 1, r0, g0, b0);
    for (int y = kOverlap; y < kOverlap + kPatch; ++y) {
      int r, g, b;
      c.GetPixel(x, y, r, g, b);
      ASSERT_EQ(r * 65536 + g * 256 + b, r0 * 65536 + g0 * 256 + b0) << x << "," << y;
    }
  }
}

TEST_F(PatchContextTest, UnknownCornerBesideTwoKnownBandsStaysGrey) {
  Unknown(TIntRect{24, 24, 24 + kPatch, 24 + kPatch});
  Unknown(TIntRect{14, 14, 24, 24});  // top-left square
  ASSERT_TRUE(Build(24, 24, 0));
  EXPECT_EQ(work.neighbourKnown[kNeighbourTopLeft], 0);
  EXPECT_EQ(work.neighbourKnown[kNeighbourLeft], 1);
  EXPECT_EQ(work.neighbourKnown[kNeighbourTop], 1);
  EXPECT_TRUE(work.contextImage->IsRectUniform(TIntRect{0, 0, kOverlap, kOverlap}, 128, 128, 128));
  ExpectPiecesCopied();
}

}  // namespace
