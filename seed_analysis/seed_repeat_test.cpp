#include "seed_analysis/seed_repeat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "seed_analysis/seed_pattern_analysis.h"
#include "seed_analysis/seed_test_fixtures.h"

namespace {

using namespace seed_fixtures;

TEST(SeedRepeat, RepeatableSizeOfLattices) {
  struct Case {
    int b1[2], b2[2];
    uint32_t w, h;
    int out1[2], out2[2];
  };
  const Case cases[] = {
      // The cell's hull covers the first size: returned unchanged.
      {{20, 0}, {0, 10}, 20, 10, {20, 0}, {0, 10}},
      // Vectors of length 8 or less are not refined.
      {{8, 0}, {3, 7}, 8, 56, {8, 0}, {3, 7}},
      // Half-offset bricks: nothing nearby is clearly smaller than two rows.
      {{32, 0}, {16, 16}, 32, 32, {32, 0}, {16, 16}},
      // Nearly axis-aligned: snapped to the axes.
      {{31, 1}, {1, 16}, 31, 16, {31, 0}, {0, 16}},
      // Nearly equal x magnitudes: averaged.
      {{17, 16}, {-15, 16}, 32, 32, {16, 16}, {-16, 16}},
      // One small component among large ones: set to 0 (an x, then a y component).
      {{2, 40}, {30, 5}, 240, 40, {0, 40}, {30, 5}},
      {{40, 2}, {5, 30}, 40, 240, {40, 0}, {5, 30}},
  };
  for (const Case& c : cases) {
    uint32_t w, h;
    int out1[2], out2[2];
    CalcRepeatableSize(w, h, out1, out2, c.b1, c.b2);
    EXPECT_EQ(w, c.w) << c.b1[0] << "," << c.b1[1];
    EXPECT_EQ(h, c.h) << c.b1[0] << "," << c.b1[1];
    EXPECT_EQ(out1[0], c.out1[0]);
    EXPECT_EQ(out1[1], c.out1[1]);
    EXPECT_EQ(out2[0], c.out2[0]);
    EXPECT_EQ(out2[1], c.out2[1]);
  }
}

TEST(SeedRepeat, RepeatableSizeOfLongSkewVectorsTakesTheSmallerNudgedRepeat) {
  // The first size is 287351 x 287351, an area beyond 32 bits; nudging each component
  // by a pixel gives a far smaller repeat, which must win.
  const int b1[2] = {-433, -365};
  const int b2[2] = {429, 302};
  uint32_t w, h;
  int out1[2], out2[2];
  CalcRepeatableSize(w, h, out1, out2, b1, b2);
  EXPECT_LT(static_cast<uint64_t>(w) * h, 287351ull * 287351ull / 4);
  uint32_t checkW, checkH;
  CombineLatticeBases(checkW, checkH, out1, out2);
  EXPECT_EQ(checkW, w);
  EXPECT_EQ(checkH, h);
  for (int k = 0; k < 2; ++k) {
    EXPECT_LE(std::abs(out1[k] - b1[k]), 1);
    EXPECT_LE(std::abs(out2[k] - b2[k]), 1);
  }
}

TEST(SeedRepeat, RotatedRepeatSizeUndoesTheRotation) {
  const double a = 5.0 * 3.141592653589793 / 180.0;
  const float b1[2] = {static_cast<float>(32 * std::cos(a)), static_cast<float>(-32 * std::sin(a))};
  const float b2[2] = {static_cast<float>(16 * std::sin(a)), static_cast<float>(16 * std::cos(a))};
  float w, h;
  CalcRotatedRepeatSize(w, h, -5.0f, b1, b2, 400, 300);
  EXPECT_NEAR(w, 32.0f, 1e-3f);
  EXPECT_NEAR(h, 16.0f, 1e-3f);
  // Axis-aligned vectors keep their sub-pixel period, also through the analysis size.
  const float c1[2] = {32.4f, 0}, c2[2] = {0, 16.2f};
  CalcRotatedRepeatSize(w, h, 0, c1, c2, 1000, 800);
  EXPECT_NEAR(w, 32.4f, 1e-3f);
  EXPECT_NEAR(h, 16.2f, 1e-3f);
}

SeedRecord RecordWithRepeat(float left, float top, float right, float bottom) {
  SeedRecord record;
  record.RepeatLeft = left;
  record.RepeatTop = top;
  record.RepeatRight = right;
  record.RepeatBottom = bottom;
  return record;
}

TEST(SeedRepeat, SnapPicksWholeRepeatCountsNearThePreferredScale) {
  TTestHost host(1024, 1024);  // the reference is then the seed itself
  SeedRecord record = RecordWithRepeat(0, 0, 100, 0);
  record.ScaleLocked = false;
  float h, v;
  // 1024 / 100 = 10.24 repeats at 100 %: 10 repeats at 102.4 %, 11 at 93.09 %.
  EXPECT_EQ(SnapSeedScaleToPattern(host, h, v, 100, 100, 40, 240, record, 400, 400, 1024, 1024),
            kSnapHorizontalInRange);
  EXPECT_NEAR(h, 102.4f, 1e-3f);
  EXPECT_EQ(v, 100.0f);  // no vertical repeat: the record's scale
  EXPECT_EQ(SnapSeedScaleToPattern(host, h, v, 90, 100, 40, 240, record, 400, 400, 1024, 1024),
            kSnapHorizontalInRange);
  EXPECT_NEAR(h, 93.0909f, 1e-3f);
  // Both candidates above the maximum: the lower count's scale is over, so the other is used.
  EXPECT_EQ(SnapSeedScaleToPattern(host, h, v, 100, 100, 40, 95, record, 400, 400, 1024, 1024),
            kSnapHorizontalInRange);
  EXPECT_NEAR(h, 93.0909f, 1e-3f);
  // The higher count's scale under the minimum: the lower count's scale is used although
  // the preferred scale is nearer the other.
  EXPECT_EQ(SnapSeedScaleToPattern(host, h, v, 97, 100, 95, 240, record, 400, 400, 1024, 1024),
            kSnapHorizontalInRange);
  EXPECT_NEAR(h, 102.4f, 1e-3f);
  // A repeat wider than the canvas: less than one repeat at any count, so one repeat.
  TTestHost largeHost(4096, 4096);
  const SeedRecord wide = RecordWithRepeat(0, 0, 1500, 0);
  EXPECT_EQ(SnapSeedScaleToPattern(largeHost, h, v, 100, 100, 40, 240, wide, 2000, 2000, 1024, 1024),
            kSnapHorizontalInRange);
  EXPECT_NEAR(h, 100.0f * 1024.0f / 1500.0f, 1e-3f);
}

TEST(SeedRepeat, LockedScalesArePulledTogether) {
  TTestHost host(1024, 1024);
  // Horizontal candidates 102.4 and 93.09; vertical (period 97) 105.57 and 95.970.
  SeedRecord record = RecordWithRepeat(0, 0, 100, 97);
  float h, v;
  record.ScaleLocked = false;
  EXPECT_EQ(SnapSeedScaleToPattern(host, h, v, 100, 100, 40, 240, record, 400, 400, 1024, 1024),
            kSnapHorizontalInRange | kSnapVerticalInRange);
  EXPECT_NEAR(h, 102.4f, 1e-3f);
  EXPECT_NEAR(v, 95.9700f, 1e-3f);
  record.ScaleLocked = true;
  SnapSeedScaleToPattern(host, h, v, 100, 100, 40, 240, record, 400, 400, 1024, 1024);
  EXPECT_NEAR(h, 102.4f, 1e-3f);
  EXPECT_NEAR(v, 105.567f, 1e-3f);
}

TEST(SeedRepeat, SnapWithoutRepeatKeepsTheScales) {
  TTestHost host(512, 512);
  SeedRecord record = RecordWithRepeat(0, 0, 0, 0);
  record.HScale = 80;
  record.VScale = 120;
  float h, v;
  EXPECT_EQ(SnapSeedScaleToPattern(host, h, v, 100, 100, 40, 240, record, 300, 200, 512, 512), 0);
  EXPECT_EQ(h, 80.0f);
  EXPECT_EQ(v, 120.0f);
}

TEST(SeedRepeat, SnapMeasuresTheRepeatAtTheSeedsReferenceSize) {
  // A 1000 x 500 seed for a 256 x 256 texture is prepared at 512 x 256, so its
  // 100-pixel repeat is 51.2 pixels there: 5 repeats at 100 %.
  TTestHost host(256, 256);
  SeedRecord record = RecordWithRepeat(0, 0, 100, 0);
  float h, v;
  SnapSeedScaleToPattern(host, h, v, 100, 100, 40, 240, record, 1000, 500, 256, 256);
  EXPECT_NEAR(h, 100.0f, 1e-3f);
}

// Busy cursor balanced and shown at least once.
void ExpectBusyReleased(const TTestHost& host) {
  EXPECT_EQ(host.busyDepth, 0);
  EXPECT_GT(host.busyCalls, 0);
}

TEST(SeedRepeat, DotLatticeRepeatIsPlacedAWholeNumberOfPeriodsNearTheMiddle) {
  TTestHost host(512, 512);
  TBitmap3U8 image;
  DrawDotLattice(image, 350, 250, 100, 25, 6);
  SeedRecord record;
  ASSERT_TRUE(DetectSeedPattern(host, record, image, nullptr));
  ExpectBusyReleased(host);
  EXPECT_FALSE(record.needsGrid);
  EXPECT_NEAR(record.RepeatRight - record.RepeatLeft, 100.0f, 0.5f);
  EXPECT_NEAR(record.RepeatBottom - record.RepeatTop, 25.0f, 0.5f);
  // floor(floor(350 / 100) x 0.5) = 1 period; floor(floor(250 / 25) x 0.5) = 5 periods.
  const float w = record.RepeatRight - record.RepeatLeft;
  const float h = record.RepeatBottom - record.RepeatTop;
  EXPECT_FLOAT_EQ(record.RepeatLeft, w);
  EXPECT_FLOAT_EQ(record.RepeatTop, 5 * h);
  EXPECT_EQ(record.detectedRepeat[0], record.RepeatLeft);
  EXPECT_EQ(record.detectedRepeat[3], record.RepeatBottom);
}

TEST(SeedRepeat, HalfOffsetBricksRepeatEveryTwoRows) {
  TTestHost host(512, 512);
  TBitmap3U8 image;
  DrawBricks(image, 304, 248, 32, 16, 3, 16);
  SeedRecord record;
  TSeedPatternStats stats;
  ASSERT_TRUE(DetectSeedPattern(host, record, image, nullptr, &stats));
  EXPECT_TRUE(stats.analysed);
  EXPECT_GE(stats.confidence, 0.45f);
  EXPECT_FALSE(record.needsGrid);
  EXPECT_NEAR(record.RepeatRight - record.RepeatLeft, 32.0f, 0.5f);
  EXPECT_NEAR(record.RepeatBottom - record.RepeatTop, 32.0f, 0.5f);
}

TEST(SeedRepeat, RepeatLargerThanTheSeedNeedsAGrid) {
  // Each row of bricks is shifted by a third of a brick: the pattern repeats every
  // three rows (48 pixels), more than the seed's 40. (The lattice is measured along
  // rows, so the same seed turned a quarter reads as a lattice at 32 degrees; the rule
  // for the width is the same line as for the height.)
  TTestHost host(512, 512);
  TBitmap3U8 image;
  DrawBricks(image, 315, 40, 30, 16, 3, 10);
  SeedRecord record;
  ASSERT_TRUE(DetectSeedPattern(host, record, image, nullptr));
  EXPECT_TRUE(record.needsGrid);
  EXPECT_NEAR(record.RepeatRight - record.RepeatLeft, 30.0f, 0.5f);
  EXPECT_EQ(record.RepeatBottom - record.RepeatTop, 0.0f);
  EXPECT_EQ(record.RepeatTop, 0.0f);
  // The same bricks in a taller seed have a complete repeat of three rows.
  DrawBricks(image, 315, 248, 30, 16, 3, 10);
  ASSERT_TRUE(DetectSeedPattern(host, record, image, nullptr));
  EXPECT_FALSE(record.needsGrid);
  EXPECT_NEAR(record.RepeatBottom - record.RepeatTop, 48.0f, 0.5f);
}

TEST(SeedRepeat, FailedAnalysisAndLowConfidenceLeaveNoRepeat) {
  TTestHost host(512, 512);
  SeedRecord record;
  record.RepeatRight = 5;  // stale values
  record.detectedRepeat[2] = 5;
  record.needsGrid = true;

  // A uniform seed gives no lattice: the rectangle is cleared, nothing else changes.
  TBitmap3U8 image;
  image.Create(200, 150, 255);
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x) image.SetPixelValue(x, y, 128, 128, 128);
  EXPECT_FALSE(DetectSeedPattern(host, record, image, nullptr));
  ExpectBusyReleased(host);
  EXPECT_EQ(record.RepeatRight, 0.0f);
  EXPECT_FALSE(record.needsGrid);
  EXPECT_EQ(record.detectedRepeat[2], 5.0f);

  // Noise has a lattice of low confidence: the seed needs a grid.
  uint32_t state = 12345;
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x) {
      state = state * 1103515245u + 12345u;
      const auto v = static_cast<float>((state >> 16) & 255);
      image.SetPixelValue(x, y, v, v, v);
    }
  float angle = 99;
  EXPECT_FALSE(DetectSeedPattern(host, record, image, &angle));
  EXPECT_EQ(host.busyDepth, 0);
  EXPECT_TRUE(record.needsGrid);
  EXPECT_EQ(record.RepeatRight, 0.0f);
  EXPECT_EQ(record.detectedRepeat[2], 0.0f);
  EXPECT_NE(angle, 99.0f);  // the angle is reported even without a repeat
}

TEST(SeedRepeat, NewSeedWithARotatedPatternComesOutLevel) {
  TTestHost host(1024, 1024);
  TOwnedSeed seed;
  SeedRecord& record = seed.record;
  record.loaded = new TBitmap3U8();
  DrawRotated(*record.loaded, 400, 400, 4.0, [](double u, double v) { return Dots(u, v, 40, 20, 5); });
  TSeedPatternStats stats;
  ASSERT_TRUE(AnalyseNewSeed(host, record, &stats));
  ExpectBusyReleased(host);
  EXPECT_NEAR(stats.angle, 4.0f, 0.3f);
  // The quad's top edge climbs to the right like the pattern: it starts lower on the left.
  EXPECT_GT(record.Q[0].y, 0);
  EXPECT_EQ(record.Q[1].y, 0);
  EXPECT_EQ(record.Q[2].y, 400);
  EXPECT_EQ(record.detectedQ[0].y, record.Q[0].y);
  ASSERT_NE(record.straightened, nullptr);
  EXPECT_TRUE(host.rescalePending);

  // The straightened seed has its skew removed (not doubled): analysed again it is level.
  float base1[2], base2[2], confidence, angle;
  ASSERT_TRUE(AnalyseSeedPattern(base1, base2, confidence, angle, 12, *record.straightened));
  EXPECT_NEAR(angle, 0.0f, 0.5f);
  EXPECT_NEAR(std::fabs(base1[1]), 0.0f, 0.75f);
  EXPECT_NEAR(std::fabs(base2[0]), 0.0f, 0.75f);

  // The repeat is in straightened pixels and the scales were snapped.
  EXPECT_FALSE(record.needsGrid);
  EXPECT_EQ(record.detectedRepeat[2], record.RepeatRight);
  EXPECT_GE(record.HScale, 40.0f);
  EXPECT_LE(record.HScale, 240.0f);

  // The deskew keeps the pattern's scale: the repeat is the pattern's period, as a
  // detection on the straightened seed (after the straighten dialog) confirms.
  EXPECT_NEAR(record.RepeatRight - record.RepeatLeft, 40.0f, 0.75f);
  EXPECT_NEAR(record.RepeatBottom - record.RepeatTop, 20.0f, 0.75f);
  const float width = record.RepeatRight - record.RepeatLeft;
  ASSERT_TRUE(RedetectSeedPattern(host, record));
  EXPECT_NEAR(record.RepeatRight - record.RepeatLeft, width, 0.75f);
  EXPECT_EQ(host.busyDepth, 0);
}

// Seeds of every shape reach the transform at each size the halving rule gives: no halving up
// to 512, then halvings of both sides (a thin side would run out before the long one is done),
// odd widths padded to even. Each is analysed or reported as having no pattern.
TEST(SeedRepeat, SeedsOfEveryShapeAreAnalysedOrHaveNoPattern) {
  struct Shape {
    uint32_t width, height;
  };
  const Shape shapes[] = {
      {1, 1},      {2, 1},      {1, 2},      {3, 3},      {512, 1},     {1, 512},     {513, 1},
      {1, 513},    {512, 512},  {513, 513},  {1025, 10},  {2048, 10},   {2049, 10},   {4096, 10},
      {4097, 10},  {8192, 10},  {8193, 10},  {12000, 10}, {16384, 10},  {10, 16384},  {16384, 1},
      {1, 16384},  {16383, 3},  {8192, 64},  {16384, 31}, {6000, 400},  {2000, 10},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(testing::Message() << shape.width << "x" << shape.height);
    TTestHost host(1024, 1024);
    TOwnedSeed seed;
    SeedRecord& record = seed.record;
    record.loaded = new TBitmap3U8();
    // Dots where both sides allow them, bands along a thin side: something for the analysis to find.
    DrawDotLattice(*record.loaded, shape.width, shape.height, 16, 16, 4);
    TSeedPatternStats stats;
    ASSERT_TRUE(AnalyseNewSeed(host, record, &stats));
    EXPECT_EQ(host.busyDepth, 0);
    ASSERT_NE(record.straightened, nullptr);
    EXPECT_GE(record.straightened->GetWidth(), 1u);
    EXPECT_GE(record.straightened->GetHeight(), 1u);
    EXPECT_TRUE(std::isfinite(record.HScale) && std::isfinite(record.VScale));
    EXPECT_TRUE(std::isfinite(record.RepeatRight - record.RepeatLeft));
    EXPECT_TRUE(std::isfinite(record.RepeatBottom - record.RepeatTop));
    if (stats.analysed) {
      EXPECT_TRUE(std::isfinite(stats.base1[0]) && std::isfinite(stats.base1[1]));
      EXPECT_TRUE(std::isfinite(stats.base2[0]) && std::isfinite(stats.base2[1]));
      EXPECT_TRUE(std::isfinite(stats.angle));
    }
  }
}

TEST(SeedRepeat, RealObliqueBrickPhotoIsAnalysed) {
  TTestHost host(1024, 1024);
  TOwnedSeed seed;
  SeedRecord& record = seed.record;
  record.loaded = new TBitmap3U8();
  ASSERT_EQ(record.loaded->LoadFile(QUILTORA_TESTDATA_DIR "/brick_oblique_512.png", 255, nullptr), 0);
  TSeedPatternStats stats;
  ASSERT_TRUE(AnalyseNewSeed(host, record, &stats));
  EXPECT_EQ(host.busyDepth, 0);
  ASSERT_NE(record.straightened, nullptr);
  EXPECT_GE(record.straightened->GetWidth(), 32u);
  EXPECT_TRUE(std::isfinite(record.HScale) && std::isfinite(record.VScale));
  std::printf("brick_oblique_512: analysed %d base1 %.2f,%.2f base2 %.2f,%.2f angle %.2f confidence %.3f\n"
              "  repeat %.2f,%.2f,%.2f,%.2f needsGrid %d straightened %ux%u scales %.2f %.2f\n"
              "  quad %d,%d %d,%d %d,%d %d,%d\n",
              stats.analysed, stats.base1[0], stats.base1[1], stats.base2[0], stats.base2[1], stats.angle,
              stats.confidence, record.RepeatLeft, record.RepeatTop, record.RepeatRight, record.RepeatBottom,
              record.needsGrid, record.straightened->GetWidth(), record.straightened->GetHeight(), record.HScale,
              record.VScale, record.Q[0].x, record.Q[0].y, record.Q[1].x, record.Q[1].y, record.Q[2].x,
              record.Q[2].y, record.Q[3].x, record.Q[3].y);
}

}  // namespace
