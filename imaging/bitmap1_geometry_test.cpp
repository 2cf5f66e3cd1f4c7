#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "imaging/bitmap1.h"

namespace {

// Fills the image with value(x, y); stride may be padded.
template <class T>
void Make(TBitmap1Core<T>& image, uint32_t width, uint32_t height, const std::function<T(int, int)>& value,
          uint32_t stride = 0) {
  ASSERT_TRUE(image.Create(width, height, T(255), stride));
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) image.At(int(x), int(y)) = value(int(x), int(y));
}

unsigned char Pattern(int x, int y) { return static_cast<unsigned char>((7 * x + 13 * y) & 255); }

TEST(Bitmap1Rotate, ZeroTurnsAndThinSourcesCopy) {
  TBitmap1U8 src;
  Make<unsigned char>(src, 6, 4, Pattern, 8);
  const float angles[] = {0.0f, 360.0f, -720.0f};
  for (float angle : angles) {
    TBitmap1U8 dst;
    ASSERT_TRUE(dst.RotateBilinear(angle, src));
    ASSERT_EQ(dst.GetWidth(), 6u);
    EXPECT_EQ(dst.GetStride(), 6u);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x) EXPECT_EQ(dst.At(x, y), Pattern(x, y)) << angle;
  }
  TBitmap1U8 nan;
  ASSERT_TRUE(nan.RotateBilinear(std::nanf(""), src));  // no undefined conversion (UBSan)
  EXPECT_EQ(nan.GetWidth(), 6u);

  TBitmap1U8 row;
  Make<unsigned char>(row, 7, 1, Pattern);
  TBitmap1U8 dst;
  ASSERT_TRUE(dst.RotateBilinear(90.0f, row));
  for (int x = 0; x < 7; ++x) EXPECT_EQ(dst.At(x, 0), Pattern(x, 0));
}

TEST(Bitmap1Rotate, UniformImagesStayUniformAndFloatCarriesItsHalfUnitBias) {
  TBitmap1U8 u8;
  Make<unsigned char>(u8, 9, 7, [](int, int) { return (unsigned char)200; });
  TBitmap1Float f;
  Make<float>(f, 9, 7, [](int, int) { return 0.25f; });
  for (float angle : {10.0f, 45.0f, 90.0f, 137.5f, 200.0f, -30.0f}) {
    TBitmap1U8 du8;
    TBitmap1Float df;
    ASSERT_TRUE(du8.RotateBilinear(angle, u8));
    ASSERT_TRUE(df.RotateBilinear(angle, f));
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 9; ++x) {
        EXPECT_EQ(du8.At(x, y), 200) << angle;
        // (sum + 128) / 256 of a float sum is the value plus half a unit.
        EXPECT_FLOAT_EQ(df.At(x, y), 0.75f) << angle;
      }
  }
}

TEST(Bitmap1Rotate, QuarterAnglesFollowTheQuarterTurnsOnAnOddSquare) {
  // About the centre of an odd square, 90 turns counter-clockwise like RotateQuarter(90).
  TBitmap1U8 src;
  Make<unsigned char>(src, 9, 9, [](int x, int y) { return (unsigned char)(10 * x + 3 * y); });
  for (int angle : {90, 180, 270}) {
    TBitmap1U8 turned, exact;
    ASSERT_TRUE(turned.RotateBilinear(float(angle), src));
    ASSERT_TRUE(exact.RotateQuarter(angle, src));
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 9; ++x)
        EXPECT_NEAR(turned.At(x, y), exact.At(x, y), 2) << angle << " " << x << "," << y;
  }
  // One value worked by hand: 3 x 3 at 90 degrees, C = 0 and S = 65535, so pixel (0, 0)
  // reads x = 131071 (pixel 1, fraction 15/16), y = 1 (row 0, fraction 0):
  // ((16 * 1 + 32 * 15) * 16 + 128) >> 8 = 31.
  TBitmap1U8 small;
  Make<unsigned char>(small, 3, 3, [](int x, int) { return (unsigned char)(16 * x); });
  TBitmap1U8 dst;
  ASSERT_TRUE(dst.RotateBilinear(90.0f, small));
  EXPECT_EQ(dst.At(0, 0), 31);
}

TEST(Bitmap1Rotate, AnyAngleTurnsAboutTheCentre) {
  // A linear ramp is reproduced exactly by bilinear sampling, so wherever the source
  // position lies inside the image the result is the ramp there (up to the 4-bit
  // fractions). Destination pixel (X, Y) reads (c + C (X - c) - S (Y - c),
  // c + S (X - c) + C (Y - c)) with c = 10. Between 90 and 180 degrees the start
  // position lies inside or beyond the right or lower edge; a start left of or above
  // the image is first wrapped onto the period and then folded at the far edge, which
  // moves the whole result by one pixel on that axis.
  TBitmap1U8 src;
  Make<unsigned char>(src, 21, 21, [](int x, int y) { return (unsigned char)(5 * x + 3 * y); });
  for (float angle : {100.0f, 120.0f, 150.0f, 170.0f, -200.0f}) {
    TBitmap1U8 dst;
    ASSERT_TRUE(dst.RotateBilinear(angle, src));
    const double r = angle * 3.14159265358979 / 180.0, c = std::cos(r), s = std::sin(r);
    int compared = 0;
    for (int y = 0; y < 21; ++y)
      for (int x = 0; x < 21; ++x) {
        const double sx = 10 + c * (x - 10) - s * (y - 10), sy = 10 + s * (x - 10) + c * (y - 10);
        if (sx < 0 || sx > 19 || sy < 0 || sy > 19) continue;
        EXPECT_NEAR(dst.At(x, y), 5 * sx + 3 * sy, 2.0) << angle << " at " << x << "," << y;
        ++compared;
      }
    EXPECT_GT(compared, 200) << angle;
  }
}

TEST(Bitmap1Resize, NearestEdgeRules) {
  TBitmap1U8 column;
  Make<unsigned char>(column, 1, 5, [](int, int y) { return (unsigned char)(50 + y); });
  TBitmap1U8 dst;
  ASSERT_TRUE(dst.ResizeNearest(4, 4, column));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.At(x, y), 50);

  TBitmap1S16 src;
  Make<short>(src, 5, 3, [](int x, int y) { return short(10 * y + x); });
  TBitmap1S16 same;
  ASSERT_TRUE(same.ResizeNearest(5, 3, src));
  EXPECT_EQ(same.At(4, 2), 24);
  // Steps (4 << 16) / 8 and (2 << 16) / 4: source columns x / 2, rows y / 2.
  TBitmap1S16 big;
  ASSERT_TRUE(big.ResizeNearest(8, 4, src));
  EXPECT_EQ(big.GetMaxValue(), 255);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(big.At(x, y), 10 * (y / 2) + x / 2) << x << "," << y;
}

TEST(Bitmap1Resize, BilinearHalvesAStepExactly) {
  TBitmap1Float src;
  Make<float>(src, 5, 5, [](int x, int y) { return float(x + 10 * y); });
  TBitmap1Float dst;
  ASSERT_TRUE(dst.Create(8, 8, 1.0f));
  ASSERT_TRUE(dst.ResizeBilinear(8, 8, src));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_FLOAT_EQ(dst.At(x, y), 0.5f * x + 5.0f * y);

  // The aligned form maps corner onto corner: 9 x 9 from 5 x 5, the last column and
  // row land on the source's last ones.
  TBitmap1Float aligned;
  ASSERT_TRUE(aligned.Create(9, 9, 1.0f));
  ASSERT_TRUE(aligned.ResizeBilinearAligned(9, 9, src));
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) EXPECT_FLOAT_EQ(aligned.At(x, y), 0.5f * x + 5.0f * y) << x << "," << y;
}

TEST(Bitmap1Resize, BilinearEdgeRules) {
  TBitmap1Float narrow;
  Make<float>(narrow, 2, 6, [](int x, int y) { return float(3 + x + y); });
  TBitmap1Float dst;
  ASSERT_TRUE(dst.Create(4, 4, 1.0f));
  ASSERT_TRUE(dst.ResizeBilinear(4, 4, narrow));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.At(x, y), 3.0f);
  TBitmap1Float src;
  Make<float>(src, 5, 5, [](int x, int) { return float(x); });
  ASSERT_TRUE(dst.ResizeBilinearAligned(1, 4, src));  // a target one pixel wide
  for (int y = 0; y < 4; ++y) EXPECT_EQ(dst.At(0, y), 0.0f);

  // An empty target writes nothing.
  EXPECT_TRUE(dst.ResizeBilinear(0, 4, src));
  TBitmap1Float nearest;
  EXPECT_TRUE(nearest.ResizeNearest(3, 0, src));
  EXPECT_EQ(nearest.GetHeight(), 0u);

  TBitmap1U8 u8, out;
  Make<unsigned char>(u8, 5, 5, Pattern);
  ASSERT_TRUE(out.Create(3, 3, 255));
  EXPECT_FALSE(out.ResizeBilinear(3, 3, u8));
  EXPECT_FALSE(out.ResizeBilinearAligned(3, 3, u8));
}

TEST(Bitmap1Expand2x, OddRectangleEdgesStartWithTheSecondCopy) {
  TBitmap1U8 src;
  Make<unsigned char>(src, 3, 3, Pattern);
  TBitmap1U8 dst;
  ASSERT_TRUE(dst.Create(6, 6, 255));
  dst.Fill(0);
  dst.Expand2xNearestRect(TIntRect{1, 0, 4, 1}, src, TIntPoint{0, 0});
  EXPECT_EQ(dst.At(0, 0), 0);
  EXPECT_EQ(dst.At(1, 0), Pattern(0, 0));
  EXPECT_EQ(dst.At(2, 0), Pattern(1, 0));
  EXPECT_EQ(dst.At(3, 0), Pattern(1, 0));
  EXPECT_EQ(dst.At(4, 0), 0);
  dst.Expand2xNearest(src);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(dst.At(x, y), Pattern(x / 2, y / 2));
  // An odd top edge and a source point.
  dst.Fill(0);
  dst.Expand2xNearestRect(TIntRect{0, 3, 2, 5}, src, TIntPoint{1, 1});
  EXPECT_EQ(dst.At(0, 3), Pattern(1, 1));
  EXPECT_EQ(dst.At(1, 4), Pattern(1, 2));
}

TEST(Bitmap1QuarterTurn, EveryAngleAcrossTiles) {
  // 130 pixels wide: the turned image spans two 128-pixel tiles.
  TBitmap1U8 src;
  Make<unsigned char>(src, 130, 3, Pattern, 132);
  const int w = 130, h = 3;
  struct Case {
    int angle;
    int width;
    std::function<unsigned char(int, int)> expected;
  };
  const Case cases[] = {
      {0, w, [](int x, int y) { return Pattern(x, y); }},
      {90, h, [&](int x, int y) { return Pattern(w - 1 - y, x); }},
      {180, w, [&](int x, int y) { return Pattern(w - 1 - x, h - 1 - y); }},
      {270, h, [&](int x, int y) { return Pattern(y, h - 1 - x); }},
  };
  for (const Case& c : cases) {
    TBitmap1U8 dst;
    ASSERT_TRUE(dst.RotateQuarter(c.angle, src));
    ASSERT_EQ(int(dst.GetWidth()), c.width);
    EXPECT_EQ(dst.GetStride(), dst.GetWidth());
    for (int y = 0; y < int(dst.GetHeight()); ++y)
      for (int x = 0; x < int(dst.GetWidth()); ++x)
        ASSERT_EQ(dst.At(x, y), c.expected(x, y)) << c.angle << " at " << x << "," << y;
  }
  TBitmap1U8 dst;
  EXPECT_FALSE(dst.RotateQuarter(45, src));
  EXPECT_EQ(dst.GetWidth(), 130u);
  EXPECT_EQ(dst.GetHeight(), 3u);
}

TEST(Bitmap1Mirror, BothDirections) {
  TBitmap1U8 src;
  Make<unsigned char>(src, 5, 3, Pattern, 7);
  TBitmap1U8 dst;
  ASSERT_TRUE(dst.Mirror(true, src));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(dst.At(x, y), Pattern(x, 2 - y));
  ASSERT_TRUE(dst.Mirror(false, src));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(dst.At(x, y), Pattern(4 - x, y));
}

TEST(Bitmap1Roll, EveryOffsetIsACyclicShift) {
  const int w = 7, h = 5;
  for (int oy = 0; oy < h; ++oy)
    for (int ox = 0; ox < w; ++ox) {
      TBitmap1U8 image;
      Make<unsigned char>(image, w, h, Pattern, 9);
      for (int y = 0; y < h; ++y) image.RowPtr(y)[7] = image.RowPtr(y)[8] = 99;  // padding
      ASSERT_TRUE(image.Roll(TIntPoint{ox, oy}));
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
          ASSERT_EQ(image.At((x + ox) % w, (y + oy) % h), Pattern(x, y)) << ox << "," << oy;
        EXPECT_EQ(image.RowPtr(y)[7], 99);
        EXPECT_EQ(image.RowPtr(y)[8], 99);
      }
    }
}

TEST(TransformMask, CodesMirrorsAndTurns) {
  TBitmap1U8 src;
  Make<unsigned char>(src, 4, 3, Pattern);
  struct Case {
    int code;
    int otherCode;  // the same transform by another code
  };
  const Case same[] = {{-90, 270}, {-270, 90}, {-180, 180}, {360, 0}, {-360, 0}};
  for (const Case& c : same) {
    TBitmap1U8 a, b;
    ASSERT_TRUE(TransformMask(c.code, src, &a));
    ASSERT_TRUE(TransformMask(c.otherCode, src, &b));
    ASSERT_EQ(a.GetWidth(), b.GetWidth());
    for (int y = 0; y < int(a.GetHeight()); ++y)
      for (int x = 0; x < int(a.GetWidth()); ++x) EXPECT_EQ(a.At(x, y), b.At(x, y)) << c.code;
  }
  TBitmap1U8 mirrored;
  ASSERT_TRUE(TransformMask(-1000, src, &mirrored));
  EXPECT_EQ(mirrored.At(1, 0), Pattern(1, 2));
  ASSERT_TRUE(TransformMask(-2000, src, &mirrored));
  EXPECT_EQ(mirrored.At(0, 1), Pattern(3, 1));

  // In place (no dst, or dst = src): the mask takes the turned size.
  TBitmap1U8 inPlace;
  Make<unsigned char>(inPlace, 4, 3, Pattern);
  ASSERT_TRUE(TransformMask(-90, inPlace, nullptr));
  EXPECT_EQ(inPlace.GetWidth(), 3u);
  EXPECT_EQ(inPlace.GetHeight(), 4u);
  EXPECT_EQ(inPlace.At(0, 0), Pattern(0, 2));  // 270: dst(X, Y) = src(Y, H - 1 - X)
  ASSERT_TRUE(TransformMask(90, inPlace, &inPlace));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(inPlace.At(x, y), Pattern(x, y));
  EXPECT_TRUE(TransformMask(0, inPlace, nullptr));
}

TEST(TransformMask, UnknownCodesFailAndLeaveTheMaskAlone) {
  for (int code : {45, 450, -1, 1000, -3000}) {
    TBitmap1U8 mask;
    Make<unsigned char>(mask, 4, 3, Pattern);
    EXPECT_FALSE(TransformMask(code, mask, nullptr)) << code;
    ASSERT_EQ(mask.GetWidth(), 4u);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(mask.At(x, y), Pattern(x, y));
  }
}

}  // namespace
