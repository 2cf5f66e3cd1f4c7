/*
 * Tests of geometric operations on three-channel bitmaps: block and rectangle copies, wrap-around
 * copies on the destination or source side, quarter turns, mirrors, cyclic roll, 2x nearest
 * expansion, free rotation, resize, quad-to-rectangle matrices and quad warps, and the numeric
 * codes of Transform. MakeU8 fills images with the coordinate pattern Value, so HoldsSource can
 * tell which source pixel an output pixel came from. Blank fills a destination, padding included,
 * with kUntouched, so pixels a call should not write can be detected. ExpectWrites joins the two:
 * a lambda maps each destination pixel either to the source pixel it must hold or to "must stay
 * untouched".
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

#include "imaging/bitmap3.h"
#include "imaging/test_images.h"

namespace {

// Channels are offset by 50 so they differ from each other, and the sum wraps modulo 256 so it
// always fits a byte.
uint8_t Value(int x, int y, int c) { return static_cast<uint8_t>((7 * x + 13 * y + 50 * c) & 255); }

// A non-zero stride asks for rows wider than 3 x width; the tests use this to add padding. Bytes
// are written through PixelPtr, so no 8-bit scaling applies.
void MakeU8(TBitmap3U8& image, uint32_t width, uint32_t height, uint32_t stride = 0) {
  ASSERT_TRUE(image.Create(width, height, 0, stride));
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      auto* p = static_cast<uint8_t*>(image.PixelPtr(int(x), int(y)));
      for (int c = 0; c < 3; ++c) p[c] = Value(int(x), int(y), c);
    }
}

// Reads the raw byte of channel c, which is only meaningful for U8 images.
uint8_t At(const TBitmap3& image, int x, int y, int c) {
  return static_cast<uint8_t*>(image.PixelPtr(x, y))[c];
}

// True when every channel of (x, y) holds Value(sx, sy, c).
::testing::AssertionResult HoldsSource(const TBitmap3& image, int x, int y, int sx, int sy) {
  // Stops at the first channel that differs and names both the destination pixel and the source
  // pixel it should have held.
  for (int c = 0; c < 3; ++c)
    if (At(image, x, y, c) != Value(sx, sy, c))
      return ::testing::AssertionFailure() << "pixel " << x << "," << y << " channel " << c << " is "
                                           << int(At(image, x, y, c)) << ", not source " << sx << "," << sy;
  return ::testing::AssertionSuccess();
}

constexpr uint8_t kUntouched = 3;

void Blank(TBitmap3U8& image, uint32_t width, uint32_t height) {
  ASSERT_TRUE(image.Create(width, height));
  // The fill covers stride x height bytes, so padding bytes hold kUntouched as well.
  std::memset(image.GetPixels(), kUntouched, size_t(image.GetStride()) * height);
}

TEST(Bitmap3Copy, CopyRectFamilyIntoAPaddedImage) {
  TBitmap3U8 src, dst;
  MakeU8(src, 6, 5);
  Blank(dst, 8, 8);
  // The 3 x 2 source rectangle at (2, 1) lands at (1, 2), so destination (x, y) holds source (x +
  // 1, y - 1).
  dst.CopyRect(TIntPoint{1, 2}, src, TIntRect{2, 1, 5, 3});
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      if (x >= 1 && x < 4 && y >= 2 && y < 4)
        EXPECT_TRUE(HoldsSource(dst, x, y, x + 1, y - 1));
      else
        EXPECT_EQ(At(dst, x, y, 0), kUntouched) << x << "," << y;
    }
  // The destination rectangle is 2 x 3 and read from source (4, 2), so its last pixel (6, 7) holds
  // source (5, 4).
  dst.CopyBlock(TIntRect{5, 5, 7, 8}, src, TIntPoint{4, 2});
  EXPECT_TRUE(HoldsSource(dst, 5, 5, 4, 2));
  EXPECT_TRUE(HoldsSource(dst, 6, 7, 5, 4));
  // The whole 6 x 5 source is placed at (2, 3), ending exactly at the 8 x 8 destination's corner
  // (7, 7).
  dst.CopyFromAt(TIntPoint{2, 3}, src);
  EXPECT_TRUE(HoldsSource(dst, 7, 7, 5, 4));
  // CopyFrom places the source at the origin, so coordinates match one to one.
  dst.CopyFrom(src);
  EXPECT_TRUE(HoldsSource(dst, 5, 4, 5, 4));
}

// The source coordinates that a wrap-around copy wrote at each destination pixel,
// compared with the expected ones; every other pixel must stay untouched.
void ExpectWrites(const TBitmap3U8& dst, const std::function<bool(int, int, int&, int&)>& expected) {
  for (int y = 0; y < int(dst.GetHeight()); ++y)
    for (int x = 0; x < int(dst.GetWidth()); ++x) {
      int sx = 0, sy = 0;
      if (expected(x, y, sx, sy))
        EXPECT_TRUE(HoldsSource(dst, x, y, sx, sy));
      else
        EXPECT_EQ(At(dst, x, y, 0), kUntouched) << "wrote " << x << "," << y;
    }
}

TEST(Bitmap3WrapCopy, CopyRectWrapDstWritesFourPiecesAcrossTheCorner) {
  TBitmap3U8 src, dst;
  MakeU8(src, 5, 5);
  Blank(dst, 10, 10);
  // From (9, 9) on a 10 x 10 image, the 3 x 3 block covers columns 9, 0, 1 and rows 9, 0, 1, which
  // splits it into four pieces.
  dst.CopyRectWrapDst(TIntPoint{9, 9}, src, TIntRect{1, 2, 4, 5});
  // Destination (9 + i) mod 10, (9 + j) mod 10 takes source (1 + i, 2 + j).
  ExpectWrites(dst, [](int x, int y, int& sx, int& sy) {
    // Adding 10 before % keeps the operand non-negative, since C++ % keeps the sign of the
    // dividend.
    const int i = (x - 9 + 10) % 10, j = (y - 9 + 10) % 10;
    if (i >= 3 || j >= 3) return false;
    sx = 1 + i;
    sy = 2 + j;
    return true;
  });
}

TEST(Bitmap3WrapCopy, CopyFromWrapDstCrossesTheLeftEdge) {
  TBitmap3U8 src, dst;
  MakeU8(src, 4, 2);
  Blank(dst, 10, 10);
  // At x = -1, source column 0 wraps to column 9 and columns 1 to 3 land on 0 to 2; rows 3 and 4
  // receive the two source rows.
  dst.CopyFromWrapDst(TIntPoint{-1, 3}, src);
  ExpectWrites(dst, [](int x, int y, int& sx, int& sy) {
    const int i = (x + 1) % 10;
    if (i >= 4 || y < 3 || y >= 5) return false;
    sx = i;
    sy = y - 3;
    return true;
  });
}

TEST(Bitmap3WrapCopy, CopyFromWrapSrcReadsCyclically) {
  TBitmap3U8 src, dst;
  MakeU8(src, 10, 10);
  Blank(dst, 4, 4);
  // Every destination pixel is written, reading from (8, 8) onwards and wrapping the 10 x 10
  // source in both directions.
  dst.CopyFromWrapSrc(src, TIntPoint{8, 8});
  ExpectWrites(dst, [](int x, int y, int& sx, int& sy) {
    sx = (8 + x) % 10;  // columns 8, 9, 0, 1
    sy = (8 + y) % 10;
    return true;
  });
}

TEST(Bitmap3WrapCopy, CopyBlockWrapSrcFillsOnlyItsRectangle) {
  TBitmap3U8 src, dst;
  MakeU8(src, 6, 6);
  Blank(dst, 8, 8);
  dst.CopyBlockWrapSrc(TIntRect{1, 2, 5, 4}, src, TIntPoint{4, 5});
  ExpectWrites(dst, [](int x, int y, int& sx, int& sy) {
    if (x < 1 || x >= 5 || y < 2 || y >= 4) return false;
    // Reading starts at source (4, 5) for the rectangle's corner (1, 2). Column 4 of the
    // destination reads source column 7 mod 6 = 1, and row 3 reads source row 6 mod 6 = 0.
    sx = (4 + x - 1) % 6;
    sy = (5 + y - 2) % 6;
    return true;
  });
}

TEST(Bitmap3WrapCopy, BlocksLargerThanTheWrappedImageCopyNothing) {
  TBitmap3U8 src, dst;
  MakeU8(src, 12, 12);
  Blank(dst, 10, 10);
  // Each of the three calls has a block wider than the image being wrapped: 11 > 10, 12 > 10 and 6
  // > 5. The expected result is that nothing at all is written, not a clipped copy.
  dst.CopyRectWrapDst(TIntPoint{2, 2}, src, TIntRect{0, 0, 11, 3});
  dst.CopyFromWrapDst(TIntPoint{0, 0}, src);
  TBitmap3U8 small;
  MakeU8(small, 5, 5);
  dst.CopyBlockWrapSrc(TIntRect{0, 0, 6, 2}, small, TIntPoint{0, 0});
  ExpectWrites(dst, [](int, int, int&, int&) { return false; });
}

TEST(Bitmap3QuarterTurn, MatchesTheSingleChannelDefinitionAcrossTiles) {
  TBitmap3U8 src;
  MakeU8(src, 100, 3, 320);  // 100 > one 96-pixel tile; padded stride
  const int w = 100, h = 3;
  struct Case {
    int angle;
    std::function<void(int, int, int&, int&)> source;
  };
  const Case cases[] = {
      {0, [](int x, int y, int& sx, int& sy) { sx = x, sy = y; }},
      {90, [&](int x, int y, int& sx, int& sy) { sx = w - 1 - y, sy = x; }},
      {180, [&](int x, int y, int& sx, int& sy) { sx = w - 1 - x, sy = h - 1 - y; }},
      {270, [&](int x, int y, int& sx, int& sy) { sx = y, sy = h - 1 - x; }},
  };
  for (const Case& c : cases) {
    TBitmap3U8 dst;
    ASSERT_TRUE(dst.RotateQuarter(c.angle, src));
    const bool swapped = c.angle == 90 || c.angle == 270;
    ASSERT_EQ(int(dst.GetWidth()), swapped ? h : w);
    // The source has 20 bytes of padding per row, but every turned image is expected without row
    // padding.
    EXPECT_EQ(dst.GetRowPadding(), 0);
    for (int y = 0; y < int(dst.GetHeight()); ++y)
      for (int x = 0; x < int(dst.GetWidth()); ++x) {
        int sx = 0, sy = 0;
        c.source(x, y, sx, sy);
        ASSERT_TRUE(HoldsSource(dst, x, y, sx, sy)) << c.angle;
      }
  }
  TBitmap3Float f;
  std::unique_ptr<TBitmap3> fsrc(NewBitmap3(kPixelFloat));
  ASSERT_TRUE(fsrc->Create(5, 4, 7));
  // 45 degrees is refused. The test still expects f to carry the source's width 5 and maximum 7
  // afterwards.
  EXPECT_FALSE(f.RotateQuarter(45, *fsrc));
  EXPECT_EQ(f.GetWidth(), 5u);
  EXPECT_EQ(f.GetMaxValue(), 7);
}

TEST(Bitmap3Mirror, BothDirections) {
  TBitmap3U8 src, dst;
  MakeU8(src, 5, 4, 16);
  // true mirrors top to bottom: row 0 takes row 3 and columns stay put. false mirrors left to
  // right.
  ASSERT_TRUE(dst.Mirror(true, src));
  EXPECT_TRUE(HoldsSource(dst, 1, 0, 1, 3));
  EXPECT_TRUE(HoldsSource(dst, 4, 3, 4, 0));
  ASSERT_TRUE(dst.Mirror(false, src));
  EXPECT_TRUE(HoldsSource(dst, 0, 2, 4, 2));
  EXPECT_TRUE(HoldsSource(dst, 3, 1, 1, 1));
}

TEST(Bitmap3Roll, ShiftsCyclicallyAndLeavesPaddingAlone) {
  const int w = 6, h = 4;
  const TIntPoint offsets[] = {{0, 0}, {1, 0}, {5, 0}, {0, 1}, {0, 3}, {2, 2}, {3, 1}, {5, 3}};
  for (TIntPoint offset : offsets) {
    TBitmap3U8 image;
    // Stride 20 holds 18 bytes of pixels, so byte 18 of each row is the first padding byte. It is
    // marked with 77 and must survive the roll.
    MakeU8(image, w, h, 20);
    for (int y = 0; y < h; ++y) static_cast<uint8_t*>(image.RowPtr(y))[18] = 77;
    ASSERT_TRUE(image.Roll(offset));
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x)
        ASSERT_TRUE(HoldsSource(image, (x + offset.x) % w, (y + offset.y) % h, x, y))
            << offset.x << "," << offset.y;
      EXPECT_EQ(static_cast<uint8_t*>(image.RowPtr(y))[18], 77);
    }
  }
  // Roll by (W - 1, 0) is a shift left by one pixel.
  TBitmap3U8 image;
  MakeU8(image, w, h);
  // Pixel 1 moves to (1 + 5) mod 6 = 0 and pixel 0 moves to the last column, which amounts to a
  // left shift that wraps.
  ASSERT_TRUE(image.Roll(TIntPoint{w - 1, 0}));
  EXPECT_TRUE(HoldsSource(image, 0, 0, 1, 0));
  EXPECT_TRUE(HoldsSource(image, w - 1, 0, 0, 0));
}

TEST(Bitmap3Expand2x, DoublesPixels) {
  TBitmap3U8 src, dst;
  MakeU8(src, 3, 2);
  Blank(dst, 6, 4);
  // Each source pixel fills a 2 x 2 block, so destination (x, y) reads source (x / 2, y / 2).
  dst.Expand2xNearest(src);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_TRUE(HoldsSource(dst, x, y, x / 2, y / 2));
  Blank(dst, 6, 4);
  // The test expects destination column 1 to take source column 0 and both columns 2 and 3 to take
  // column 1. Column 4 is outside the rectangle, which is exclusive on the right.
  dst.Expand2xNearestRect(TIntRect{1, 1, 4, 2}, src, TIntPoint{0, 1});
  EXPECT_TRUE(HoldsSource(dst, 1, 1, 0, 1));
  EXPECT_TRUE(HoldsSource(dst, 2, 1, 1, 1));
  EXPECT_TRUE(HoldsSource(dst, 3, 1, 1, 1));
  EXPECT_EQ(At(dst, 4, 1, 0), kUntouched);
}

TEST(Bitmap3Rotate, U8OnlyAndZeroTurnsCopy) {
  TBitmap3U8 src, dst;
  MakeU8(src, 7, 5, 24);
  // Whole turns of either sign copy the pixels exactly and drop the source's row padding of 3
  // bytes.
  ASSERT_TRUE(dst.RotateBilinear(-360.0f, src));
  EXPECT_TRUE(SamePixels(dst, src));
  ASSERT_TRUE(dst.RotateNearest(720.0f, src));
  EXPECT_TRUE(SamePixels(dst, src));
  EXPECT_EQ(dst.GetRowPadding(), 0);

  TBitmap3S16 s16, s16src;
  ASSERT_TRUE(s16src.Create(4, 4));
  // Free rotation supports only U8, so S16 returns false for both samplers.
  EXPECT_FALSE(s16.RotateBilinear(10.0f, s16src));
  EXPECT_FALSE(s16.RotateNearest(10.0f, s16src));
}

TEST(Bitmap3Rotate, NearestAndBilinearAgreeWithTheQuarterTurnOnAnOddSquare) {
  TBitmap3U8 src;
  // An odd square has an exact centre pixel, so quarter turns map pixels onto pixels. Neighbours
  // differ by 20 in channels 0 and 1, which sets the tolerance for the nearest sampler.
  ASSERT_TRUE(src.Create(9, 9));
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) src.SetPixelValue(x, y, float(20 * x), float(20 * y), float(5 * x + 5 * y));
  for (int angle : {90, 180, 270}) {
    TBitmap3U8 exact, bilinear, nearest;
    ASSERT_TRUE(exact.RotateQuarter(angle, src));
    ASSERT_TRUE(bilinear.RotateBilinear(float(angle), src));
    ASSERT_TRUE(nearest.RotateNearest(float(angle), src));
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 9; ++x)
        for (int c = 0; c < 3; ++c) {
          EXPECT_NEAR(At(bilinear, x, y, c), At(exact, x, y, c), 3) << angle;
          // The 16.16 steps fall just short of whole pixels: nearest may land one
          // pixel (20 units) short.
          EXPECT_NEAR(At(nearest, x, y, c), At(exact, x, y, c), 20) << angle;
        }
  }
}

TEST(Bitmap3Resize, EdgeRulesAndHalfSteps) {
  TBitmap3U8 src, dst;
  MakeU8(src, 6, 4);
  ASSERT_TRUE(dst.Create(6, 4));
  // At the same size, Resize must copy the pixels exactly.
  ASSERT_TRUE(dst.Resize(6, 4, src));
  EXPECT_TRUE(SamePixels(dst, src));

  TBitmap3U8 one;
  MakeU8(one, 1, 1);
  ASSERT_TRUE(dst.Create(3, 2));
  // A 1 x 1 source stretches to every target pixel.
  ASSERT_TRUE(dst.Resize(3, 2, one));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_TRUE(HoldsSource(dst, x, y, 0, 0));

  // 5 x 5 to 8 x 8: steps of half a pixel, so odd pixels are the rounded mean of two.
  TBitmap3U8 ramp;
  ASSERT_TRUE(ramp.Create(5, 5));
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) ramp.SetPixelValue(x, y, float(9 * x), float(10 * y), 100.0f);
  ASSERT_TRUE(dst.Create(8, 8));
  // Destination column 7 sits halfway between source columns 3 and 4, so it gives (27 + 36 + 1) /
  // 2 = 32. Green steps of 10 halve to an exact 5 with no rounding.
  ASSERT_TRUE(dst.Resize(8, 8, ramp));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(At(dst, x, y, 0), (9 * x + 1) / 2) << x;  // halves round up: (9k + 9k + 9 + 1) / 2
      EXPECT_EQ(At(dst, x, y, 1), 5 * y);
      EXPECT_EQ(At(dst, x, y, 2), 100);
    }

  EXPECT_TRUE(dst.Resize(0, 8, ramp));  // an empty target writes nothing

  TBitmap3Float f, fsrc;
  ASSERT_TRUE(fsrc.Create(4, 4));
  ASSERT_TRUE(f.Create(2, 2));
  // Resize supports only U8, so float returns false.
  EXPECT_FALSE(f.Resize(2, 2, fsrc));
}

// The corners are ordered to match the rectangle's (0, 0), (w, 0), (0, h) and (w, h) in the test
// below.
struct TQuad {
  TIntPoint p[4];
};

TEST(QuadToRectMatrix, MapsTheFourCornersOntoTheQuad) {
  const TQuad quads[] = {
      {{{0, 0}, {40, 0}, {0, 30}, {40, 30}}},    // the rectangle itself
      {{{5, 2}, {45, 7}, {1, 30}, {41, 35}}},    // parallelogram
      {{{10, 0}, {30, 0}, {0, 40}, {40, 40}}},   // trapezoid
      {{{3, 4}, {57, 9}, {-8, 61}, {70, 50}}},   // general quad
      {{{100, 100}, {90, 5}, {5, 80}, {0, 0}}},  // turned around
  };
  const uint32_t w = 40, h = 30;
  for (const TQuad& q : quads) {
    float m[9];
    QuadToRectMatrix(m, q.p[0], q.p[1], q.p[2], q.p[3], w, h);
    const float corners[4][2] = {{0, 0}, {float(w), 0}, {0, float(h)}, {float(w), float(h)}};
    for (int k = 0; k < 4; ++k) {
      const float x = corners[k][0], y = corners[k][1];
      // m is a 3 x 3 row-major projective matrix from rectangle coordinates to quad coordinates; d
      // is the divisor from its last row.
      const float d = m[6] * x + m[7] * y + m[8];
      EXPECT_NEAR((m[0] * x + m[1] * y + m[2]) / d, q.p[k].x, 1e-3) << "corner " << k;
      EXPECT_NEAR((m[3] * x + m[4] * y + m[5]) / d, q.p[k].y, 1e-3) << "corner " << k;
    }
  }
  float m[9];
  QuadToRectMatrix(m, TIntPoint{5, 2}, TIntPoint{45, 7}, TIntPoint{1, 30}, TIntPoint{41, 35}, w, h);
  EXPECT_EQ(m[6], 0.0f);  // a parallelogram takes the affine path
  EXPECT_EQ(m[7], 0.0f);
}

TEST(WarpQuad, TheSourceRectangleCopiesTheSource) {
  TBitmap3U8 src, dst;
  MakeU8(src, 12, 9);
  ASSERT_TRUE(dst.Create(12, 9));
  const TIntPoint p0{0, 0}, p1{12, 0}, p2{0, 9}, p3{12, 9};
  // With the source rectangle's own corners as the quad, the warp must reproduce the source
  // exactly.
  dst.WarpQuad(p0, p1, p2, p3, src);
  EXPECT_TRUE(SamePixels(dst, src));
  // The bilinear form may differ from the source by 1 level per channel.
  dst.WarpQuadBilinear(p0, p1, p2, p3, src);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 12; ++x)
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(At(dst, x, y, c), Value(x, y, c), 1) << x << "," << y;
}

TEST(WarpQuad, RectFormsWriteOnlyTheirRectangleAndOthersDoNothing) {
  TBitmap3U8 src, dst;
  MakeU8(src, 8, 8);
  Blank(dst, 10, 10);
  // The quad is the source's right half; the 4 x 8 rectangle at (3, 1) gets it.
  dst.WarpQuadRect(TIntRect{3, 1, 7, 9}, TIntPoint{4, 0}, TIntPoint{8, 0}, TIntPoint{4, 8}, TIntPoint{8, 8},
                   src);
  // The quad covers source columns 4 to 7 at the rectangle's 4 x 8 size, so the mapping is one to
  // one: destination (x, y) takes source (x + 1, y - 1).
  ExpectWrites(dst, [](int x, int y, int& sx, int& sy) {
    if (x < 3 || x >= 7 || y < 1 || y >= 9) return false;
    sx = x - 3 + 4;
    sy = y - 1;
    return true;
  });
  TBitmap3S16 s16, s16src;
  ASSERT_TRUE(s16src.Create(4, 4));
  ASSERT_TRUE(s16.Create(4, 4));
  // Every byte is set to 1. The warp on S16 must do nothing, so the first byte is still 1.
  std::memset(s16.GetPixels(), 1, s16.GetStride() * 4);
  s16.WarpQuad(TIntPoint{0, 0}, TIntPoint{4, 0}, TIntPoint{0, 4}, TIntPoint{4, 4}, s16src);
  EXPECT_EQ(static_cast<uint8_t*>(s16.GetPixels())[0], 1);
}

TEST(Transform, CodesThroughFreeImage) {
  TBitmap3U8 src;
  MakeU8(src, 7, 4, 24);
  TBitmap3U8 quarter;
  ASSERT_TRUE(quarter.RotateQuarter(90, src));
  TBitmap3U8 a, b;
  // Code 90 must match RotateQuarter(90), the counter-clockwise turn.
  ASSERT_TRUE(src.Transform(90, &a));  // counter-clockwise, like the quarter turn
  EXPECT_TRUE(SamePixels(a, quarter));
  // -90 and 270 are the same turn.
  ASSERT_TRUE(src.Transform(-90, &a));
  ASSERT_TRUE(src.Transform(270, &b));
  EXPECT_TRUE(SamePixels(a, b));
  ASSERT_TRUE(quarter.RotateQuarter(270, src));
  EXPECT_TRUE(SamePixels(a, quarter));
  ASSERT_TRUE(src.Transform(180, &a));
  ASSERT_TRUE(quarter.RotateQuarter(180, src));
  EXPECT_TRUE(SamePixels(a, quarter));
  // -1000 matches Mirror(true), top to bottom, and -2000 on the next lines matches Mirror(false),
  // left to right.
  ASSERT_TRUE(src.Transform(-1000, &a));
  ASSERT_TRUE(quarter.Mirror(true, src));
  EXPECT_TRUE(SamePixels(a, quarter));
  ASSERT_TRUE(src.Transform(-2000, &a));
  ASSERT_TRUE(quarter.Mirror(false, src));
  EXPECT_TRUE(SamePixels(a, quarter));
  // Code 0 copies, and like the turns it drops the source's row padding.
  ASSERT_TRUE(src.Transform(0, &a));
  EXPECT_TRUE(SamePixels(a, src));
  EXPECT_EQ(a.GetRowPadding(), 0);
  ASSERT_TRUE(src.Transform(30, &a));  // any angle keeps the size
  EXPECT_EQ(a.GetWidth(), 7u);
  EXPECT_EQ(a.GetHeight(), 4u);

  TBitmap3U8 copy;
  MakeU8(copy, 7, 4, 24);
  // With a null output the image is transformed in place; 0 and 360 leave it as it was.
  EXPECT_TRUE(copy.Transform(0, nullptr));
  EXPECT_TRUE(copy.Transform(360, nullptr));
  EXPECT_TRUE(SamePixels(copy, src));
  // Each unsupported code returns false and leaves the image unchanged.
  for (int bad : {400, 360 + 90, -361, -1001, 1000}) EXPECT_FALSE(copy.Transform(bad, nullptr)) << bad;
  EXPECT_TRUE(SamePixels(copy, src));
  // -270 in place must equal the 90-degree quarter turn.
  ASSERT_TRUE(copy.Transform(-270, nullptr));  // in place
  ASSERT_TRUE(quarter.RotateQuarter(90, src));
  EXPECT_TRUE(SamePixels(copy, quarter));
}

TEST(Transform, S16OnlyCopiesAndFloatGoesThroughEightBits) {
  TBitmap3S16 s16, out;
  ASSERT_TRUE(s16.Create(3, 2));
  // S16 accepts only code 0; turns and mirrors return false.
  EXPECT_FALSE(s16.Transform(90, nullptr));
  EXPECT_FALSE(s16.Transform(-1000, &out));
  EXPECT_TRUE(s16.Transform(0, &out));
  EXPECT_EQ(out.GetWidth(), 3u);

  TBitmap3Float f, turned;
  // Maximum 2, so each float value is converted to 8 bits by value x 255 / 2, truncated and
  // limited to 0..255, then scaled back by 2 / 255.
  ASSERT_TRUE(f.Create(2, 1, 2));  // max 2
  f.SetPixelValue(0, 0, -1.0f, 1.0f, 2.0f);
  f.SetPixelValue(1, 0, 0.5f, 5.0f, std::nanf(""));
  // The 180-degree turn of a 2 x 1 image swaps its pixels, so turned (0, 0) holds the original (1,
  // 0).
  ASSERT_TRUE(f.Transform(180, &turned));
  EXPECT_EQ(turned.GetMaxValue(), 2);
  const float* p = static_cast<const float*>(turned.PixelPtr(0, 0));
  EXPECT_FLOAT_EQ(p[0], 63.0f / 255.0f * 2.0f);  // trunc(0.5 * 255 / 2) = 63
  EXPECT_FLOAT_EQ(p[1], 2.0f);                   // above max: 255
  EXPECT_FLOAT_EQ(p[2], 0.0f);                   // not a number: 0
  p = static_cast<const float*>(turned.PixelPtr(1, 0));
  EXPECT_FLOAT_EQ(p[0], 0.0f);  // negative: 0
  // Original green 1.0 becomes trunc(127.5) = 127, and 127 x 2 / 255 comes back.
  EXPECT_FLOAT_EQ(p[1], 127.0f / 255.0f * 2.0f);
  EXPECT_FLOAT_EQ(p[2], 2.0f);
}

}  // namespace
