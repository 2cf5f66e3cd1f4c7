/*
 * Tests straightening geometry and StraightenSeed. It checks vanishing points, aspect ratios and
 * sizes of plain, clamped and degenerate quads, and that the exact full quad copies while a
 * mirrored one warps. It checks StraightenSeed against a fixture host that counts busy scopes and
 * rescale requests, and the warp of a sheared image back to its four coloured quarters.
 */
#include "seed_analysis/seed_straighten.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "seed_analysis/seed_test_fixtures.h"
#include "imaging/test_images.h"

namespace {

using seed_fixtures::TOwnedSeed;
using seed_fixtures::TTestHost;

struct TQuad {
  TIntPoint p[4];
};

TEST(SeedStraighten, VanishingPointsOfTrapezoidAndRectangle) {
  float vp1[2], vp2[2];
  CalcVanishingPoints(vp1, vp2, {25, 0}, {75, 0}, {0, 100}, {100, 100});
  EXPECT_EQ(vp1[0], kVanishingAtInfinity);  // top and bottom are parallel
  // The left edge runs from (0,100) to (25,0); extended 100 rows further up it reaches x = 50,
  // where the right edge meets it.
  EXPECT_NEAR(vp2[0], 50.0f, 1e-3f);        // left and right meet above the top
  EXPECT_NEAR(vp2[1], -100.0f, 1e-3f);
  CalcVanishingPoints(vp1, vp2, {10, 10}, {110, 10}, {10, 60}, {110, 60});
  EXPECT_EQ(vp1[1], kVanishingAtInfinity);
  EXPECT_EQ(vp2[1], kVanishingAtInfinity);
}

// Rectangle: equal 100-pixel top and bottom keep w = 100 and h = 50. Flat: 0.05 is clamped to 0.2,
// so h = 1000 x 0.2. Equal corners: ratio 1, and h = round(sqrt(25^2 + 35^2)) = 43 on both sides.
// A 10 x 20 quad is not raised to 32 here.
TEST(SeedStraighten, AspectRatioAndSizeOfQuads) {
  struct Case {
    TQuad quad;
    float ratio;
    uint32_t width, height;
  };
  const Case cases[] = {
      {{{{10, 10}, {110, 10}, {10, 60}, {110, 60}}}, 0.5f, 100, 50},              // rectangle
      {{{{25, 0}, {75, 0}, {0, 100}, {100, 100}}}, 100.0f / 37.5f, 39, 103},      // trapezoid
      {{{{0, 0}, {1000, 0}, {0, 50}, {1000, 50}}}, 0.05f, 1000, 200},             // flat: clamped to 0.2
      {{{{5, 5}, {5, 5}, {5, 40}, {30, 40}}}, 1.0f, 43, 43},                      // two equal corners
      {{{{3, 3}, {13, 3}, {3, 23}, {13, 23}}}, 2.0f, 10, 20},                     // under 32: sized by StraightenSeed
  };
  for (const Case& c : cases) {
    const TIntPoint* p = c.quad.p;
    // The top-right x tells which case failed.
    EXPECT_NEAR(CalcQuadAspectRatio(p[0], p[1], p[2], p[3]), c.ratio, 1e-4f) << p[1].x;
    uint32_t w = 0, h = 0;
    CalcStraightenedSize(w, h, 5.0f, p[0], p[1], p[2], p[3]);
    EXPECT_EQ(w, c.width) << p[1].x;
    EXPECT_EQ(h, c.height) << p[1].x;
  }
}

TEST(SeedStraighten, CollapsedQuadGetsAFiniteSize) {
  uint32_t w = 0, h = 0;
  // The mid-lines have zero length, so the ratio falls back to 1 and both sides take the 100-pixel
  // length of the side edges.
  CalcStraightenedSize(w, h, 5.0f, {0, 0}, {100, 0}, {100, 0}, {0, 0});
  EXPECT_EQ(w, 100u);
  EXPECT_EQ(h, 100u);
  // Four equal corners hit the early ratio of 1, but every edge is 0 long, so the size is 0 x 0.
  CalcStraightenedSize(w, h, 5.0f, {7, 7}, {7, 7}, {7, 7}, {7, 7});
  EXPECT_EQ(w, 0u);
  EXPECT_EQ(h, 0u);
}

// Each channel varies differently with x and y, so a mirrored or shifted copy cannot match the
// source.
void FillGradient(TBitmap3U8& image, uint32_t w, uint32_t h) {
  image.Create(w, h, 255);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x)
      image.SetPixelValue(static_cast<int>(x), static_cast<int>(y), static_cast<float>(x * 3 % 256),
                          static_cast<float>(y * 5 % 256), static_cast<float>((x + y) % 256));
}

const uint8_t* At(const TBitmap3U8& image, int x, int y) {
  return static_cast<const uint8_t*>(image.PixelPtr(x, y));
}

TEST(SeedStraighten, OnlyTheExactFullRectangleIsCopied) {
  TBitmap3U8 source;
  FillGradient(source, 40, 30);
  TBitmap3U8 copy;
  copy.Create(40, 30, 255);
  WarpQuadToBitmap(copy, true, {0, 0}, {40, 0}, {0, 30}, {40, 30}, source);
  EXPECT_TRUE(SamePixels(copy, source));

  // Left and right swapped: same edge lengths, but the seed must come out mirrored.
  TBitmap3U8 mirrored;
  mirrored.Create(40, 30, 255);
  // Low-quality path; x starts at 1 so the mirrored source column 40 - x stays inside the 40-pixel
  // width.
  WarpQuadToBitmap(mirrored, false, {40, 0}, {0, 0}, {40, 30}, {0, 30}, source);
  EXPECT_FALSE(SamePixels(mirrored, source));
  for (int y = 0; y < 30; y += 7)
    for (int x = 1; x < 40; x += 5) EXPECT_EQ(At(mirrored, x, y)[0], At(source, 40 - x, y)[0]) << x << "," << y;
}

TEST(SeedStraighten, FullRectangleQuadCopiesTheSeed) {
  TTestHost host(256, 256);
  TOwnedSeed seed;
  SeedRecord& record = seed.record;
  record.loaded = new TBitmap3U8();
  FillGradient(*record.loaded, 50, 37);
  const TIntPoint full[4] = {{0, 0}, {50, 0}, {0, 37}, {50, 37}};
  std::memcpy(record.Q, full, sizeof(full));
  // Q equal to the loaded image's full corners takes the copy path, so the result matches pixel
  // for pixel.
  ASSERT_TRUE(StraightenSeed(host, record));
  ASSERT_NE(record.straightened, nullptr);
  EXPECT_TRUE(SamePixels(*record.straightened, *record.loaded));
  EXPECT_TRUE(host.rescalePending);
  // The fixture's counters show exactly one busy scope, released on return.
  EXPECT_EQ(host.busyDepth, 0);
  EXPECT_EQ(host.busyCalls, 1);
}

TEST(SeedStraighten, SmallQuadGivesAtLeast32PixelsASide) {
  TTestHost host(256, 256);
  TOwnedSeed seed;
  SeedRecord& record = seed.record;
  record.loaded = new TBitmap3U8();
  FillGradient(*record.loaded, 60, 60);
  const TQuad quads[] = {{{{3, 3}, {13, 3}, {3, 23}, {13, 23}}}, {{{0, 0}, {100, 0}, {100, 0}, {0, 0}}},
                         {{{7, 7}, {7, 7}, {7, 7}, {7, 7}}}};
  // 10 x 20 is raised to 32 x 32; the collapsed quad keeps its 100 x 100; the single point's 0 x 0
  // becomes 32 x 32. The same straightened bitmap is reused across the three calls.
  const uint32_t expected[][2] = {{32, 32}, {100, 100}, {32, 32}};
  for (int i = 0; i < 3; ++i) {
    std::memcpy(record.Q, quads[i].p, sizeof(record.Q));
    ASSERT_TRUE(StraightenSeed(host, record)) << i;
    EXPECT_EQ(record.straightened->GetWidth(), expected[i][0]) << i;
    EXPECT_EQ(record.straightened->GetHeight(), expected[i][1]) << i;
  }
  EXPECT_EQ(host.busyDepth, 0);
}

TEST(SeedStraighten, ShearedRectangleStraightensBack) {
  // Four coloured quarters of a 120 x 60 rectangle, sheared by 30 pixels over its height.
  const int shear = 30;
  TBitmap3U8 loaded;
  loaded.Create(160, 70, 255);
  for (int y = 0; y < 70; ++y)
    for (int x = 0; x < 160; ++x) {
      // u undoes the shear: row y is shifted right by 30 x y / 60 pixels.
      const float u = static_cast<float>(x) - shear * static_cast<float>(y) / 60.0f;
      const int quarter = (u < 60 ? 0 : 1) + (y < 30 ? 0 : 2);
      const int colours[4][3] = {{250, 0, 0}, {0, 250, 0}, {0, 0, 250}, {250, 250, 0}};
      loaded.SetPixelValue(x, y, colours[quarter][0], colours[quarter][1], colours[quarter][2]);
    }
  const TIntPoint p0{0, 0}, p1{120, 0}, p2{shear, 60}, p3{120 + shear, 60};
  uint32_t w, h;
  CalcStraightenedSize(w, h, 5.0f, p0, p1, p2, p3);
  // The edges keep their lengths: 120 across, the slanted side sqrt(30^2 + 60^2) down.
  EXPECT_EQ(w, 120u);
  // The ratio comes from the mid-lines: 120 across, sqrt(30^2 + 60^2) down, about 0.559. It is
  // under 1, so w = 120 and h = round(120 x 0.559) = 67.
  EXPECT_EQ(h, 67u);
  TBitmap3U8 straight;
  straight.Create(w, h, 255);
  WarpQuadToBitmap(straight, true, p0, p1, p2, p3, loaded);
  // Each quarter of the result holds one colour up to a band of two pixels at the seams.
  int wrong = 0;
  for (int y = 0; y < static_cast<int>(h); ++y)
    for (int x = 0; x < static_cast<int>(w); ++x) {
      // Result row y maps to source row y x 60 / h, so the horizontal seam sits where that is 30.
      if (std::abs(x - 60) <= 2 || std::abs(y * 60 / static_cast<int>(h) - 30) <= 2) continue;
      const uint8_t* p = At(straight, x, y);
      const bool right = x >= 60;
      const bool lower = y * 60 / static_cast<int>(h) >= 30;
      const bool red = p[0] > 200, green = p[1] > 200, blue = p[2] > 200;
      // Top-left red, top-right green, bottom-left blue, bottom-right red and green.
      const bool expected = !lower ? (right ? green && !red : red && !green) : (right ? red && green : blue);
      if (!expected) ++wrong;
    }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
