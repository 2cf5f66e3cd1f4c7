/*
 * Checks the zoom arithmetic against hand-worked numbers: maximum and fit zooms, including sizes
 * whose products pass 32 bits, code handling and step limits for both zoom forms, button bits at
 * their boundaries, and wrapped rolls. Each test compares exact results, so a change to any
 * rounding, truncation or bound shows up as a failed expectation.
 */
#include "ui/canvas/canvas_zoom.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

TEST(CanvasZoom, MaxZoomKeepsTheDisplayNearItsPixelBound) {
  struct Case {
    uint32_t width, height;
    int32_t maxZoom;
  };
  // 5120 x 5120 is exactly kMaxDisplayPixels and keeps 100 %; 65536 x 65536 gives side 5120 and
  // 5120 x kZoom100 / 65536 = 20480.
  for (const Case c : {Case{32, 32, kZoom100}, Case{5120, 5120, kZoom100}, Case{16384, 1024, kZoom100},
                       Case{8000, 4000, 237240}, Case{4000, 8000, 237240},
                       // 14481 x 262144 needs more than 32 bits on the way.
                       Case{2048, 16384, 231696}, Case{65536, 65536, 20480}}) {
    const int32_t zoom = MaxZoomFor(c.width, c.height);
    EXPECT_EQ(zoom, c.maxZoom) << c.width << " x " << c.height;
    // Whatever the expected zoom, the zoomed width times the zoomed height must stay within the
    // bound.
    EXPECT_LE(int64_t{ToDisplay(c.width, zoom)} * ToDisplay(c.height, zoom), kMaxDisplayPixels);
  }
}

TEST(CanvasZoom, FitZoomCountsTheTiledMarginsAndStaysInRange) {
  // 1024 tiled both ways spans 1364; a 800 x 600 window leaves 584 pixels of height.
  EXPECT_EQ(FitZoomFor(1024, 1024, true, true, 800, 600, kZoom100), 584 * kZoom100 / 1364);
  // Without tiling the span is 1024, and the 584 pixels of height still limit the fit.
  EXPECT_EQ(FitZoomFor(1024, 1024, false, false, 800, 600, kZoom100), 584 * kZoom100 / 1024);
  // A tiny texture would be magnified: held at the maximum.
  EXPECT_EQ(FitZoomFor(32, 32, true, true, 800, 600, kZoom100), kZoom100);
  // A 29984-pixel room asks for a zoom far above 237240, so maxZoom caps it.
  EXPECT_EQ(FitZoomFor(8000, 4000, true, true, 30000, 30000, 237240), 237240);
  // Windows of 16 pixels or less fall back to 100 %, whatever the texture.
  EXPECT_EQ(FitZoomFor(8000, 4000, true, true, 16, 600, 237240), kZoom100);
  EXPECT_EQ(FitZoomFor(8000, 4000, true, true, 600, 10, 237240), kZoom100);
  // Never 0, even for a texture far wider than the window.
  EXPECT_EQ(FitZoomFor(2000000000u, 1, false, false, 17, 17, 1000), 1);
  // Wide and tall extremes (spans 21844 x 1364 and 2730 x 21844; 784 x 2730 / 21844 is 97).
  EXPECT_EQ(FitZoomFor(16384, 1024, true, true, 1000, 800, kZoom100), 984LL * kZoom100 / 21844);
  EXPECT_EQ(FitZoomFor(2048, 16384, true, true, 1000, 800, 231696), 97LL * kZoom100 / 2730);
}

TEST(CanvasZoom, CodesAndSteps) {
  const int32_t fit = 100000, maxZoom = 237240;
  // kZoom100 exceeds maxZoom and is capped; on the next line, 2000 is below the fit and raised to
  // it.
  EXPECT_EQ(NextZoom(kZoom100, 1, 50000, fit, maxZoom), maxZoom);
  EXPECT_EQ(NextZoom(2000, 1, 50000, fit, maxZoom), fit);
  EXPECT_EQ(NextZoom(150000, 1, 50000, fit, maxZoom), 150000);
  EXPECT_EQ(NextZoom(kZoomFit, 1, 50000, fit, maxZoom), fit);
  EXPECT_EQ(NextZoom(kZoomBelowFit, 1, 50000, fit, maxZoom), 89000);
  // An unknown negative code leaves the zoom as it was.
  EXPECT_EQ(NextZoom(-5, 1, 50000, fit, maxZoom), 50000);
  EXPECT_EQ(NextZoom(kZoomStepIn, 1, fit, fit, maxZoom), static_cast<int32_t>(1.1235955 * fit));
  EXPECT_EQ(NextZoom(kZoomStepOut, 1, fit, fit, maxZoom), 89000);
  // Powers are clamped to 0.1 .. 20; not a number counts as 0.1.
  EXPECT_EQ(NextZoom(kZoomStepOut, 50, 8000000, fit, maxZoom), NextZoom(kZoomStepOut, 20, 8000000, fit, maxZoom));
  EXPECT_EQ(NextZoom(kZoomStepIn, 0.01f, fit, fit, maxZoom), NextZoom(kZoomStepIn, 0.1f, fit, fit, maxZoom));
  EXPECT_EQ(NextZoom(kZoomStepIn, NAN, fit, fit, maxZoom), NextZoom(kZoomStepIn, 0.1f, fit, fit, maxZoom));
  // The smallest power still moves: 1.1235955^0.1 is about 1.0117, giving about 101172.
  EXPECT_GT(NextZoom(kZoomStepIn, 0.1f, fit, fit, maxZoom), fit);
}

TEST(CanvasZoom, WheelStepsStopAtHalfTheFitAndAtTheMaximum) {
  const int32_t fit = 100000, maxZoom = 237240;
  int32_t zoom = fit;
  // Truncated steps give 89000, 79210, 70496, 62741 and 55839; the next one, 49696, is below 50000
  // and is refused, so the zoom stays at 55839.
  for (int i = 0; i < 40; ++i) zoom = NextZoom(kZoomStepOut, 1, zoom, fit, maxZoom);
  EXPECT_GE(zoom, fit / 2);
  EXPECT_LT(static_cast<int64_t>(zoom * 0.89), fit / 2);  // one more step would pass half the fit
  // Power 50 clamps to 20, and 0.89^20 x 100000 is about 9727, well below 50000.
  EXPECT_EQ(NextZoom(kZoomStepOut, 50, fit, fit, maxZoom), fit);  // too far at once: stays
  zoom = fit;
  for (int i = 0; i < 40; ++i) zoom = NextZoom(kZoomStepIn, 1, zoom, fit, maxZoom);
  EXPECT_EQ(zoom, maxZoom);
  EXPECT_EQ(NextZoom(kZoomStepIn, 50, fit, fit, maxZoom), maxZoom);
}

TEST(CanvasZoom, StandaloneStepsInIntegers) {
  const int32_t fit = 100000, maxZoom = kZoom100;
  EXPECT_EQ(NextZoomStandalone(kStandaloneZoomIn, fit, fit, maxZoom), 110000);
  EXPECT_EQ(NextZoomStandalone(kStandaloneZoomOut, fit, fit, maxZoom), 90000);
  // Near fit ignores the current zoom: 100000 x 9 / 10.
  EXPECT_EQ(NextZoomStandalone(kStandaloneZoomNearFit, 70000, fit, maxZoom), 90000);
  EXPECT_EQ(NextZoomStandalone(kZoomFit, 70000, fit, maxZoom), fit);
  EXPECT_EQ(NextZoomStandalone(kZoom100 * 2, fit, fit, maxZoom), kZoom100);
  EXPECT_EQ(NextZoomStandalone(kStandaloneZoomIn, 250000, fit, maxZoom), kZoom100);
  // 52000 x 9 / 10 = 46800 is raised to half the fit.
  EXPECT_EQ(NextZoomStandalone(kStandaloneZoomOut, 52000, fit, maxZoom), fit / 2);
  // Code 0 is an explicit zoom and gets the same floor.
  EXPECT_EQ(NextZoomStandalone(0, 52000, fit, maxZoom), fit / 2);
  EXPECT_EQ(NextZoomStandalone(-77, 52000, fit, maxZoom), 52000);
}

TEST(CanvasZoom, StateBitsEnableTheOwnersButtons) {
  struct Case {
    int32_t zoom, fit, maxZoom, bits;
  };
  // With zoom, fit and maximum all 100 %, the zoom is neither below the maximum nor away from it
  // nor from the fit; only "above half the fit" holds.
  for (const Case c : {Case{kZoom100, kZoom100, kZoom100, 4},            // fit is 100 %: nothing but zoom out
                       Case{100000, 100000, kZoom100, 8 | 4 | 2},        // at fit
                       Case{101310, 100000, kZoom100, 8 | 4 | 2},        // within 1310 of fit
                       Case{101311, 100000, kZoom100, 8 | 4 | 2 | 1},    // beyond
                       Case{kZoom100, 100000, kZoom100, 4 | 1},          // at the maximum
                       Case{50000, 100000, kZoom100, 8 | 2 | 1},         // at half the fit
                       Case{50001, 100000, kZoom100, 8 | 4 | 2 | 1}}) {
    EXPECT_EQ(ZoomStateBits(c.zoom, c.fit, c.maxZoom), c.bits) << c.zoom << " " << c.fit;
  }
}

TEST(CanvasZoom, DisplayShiftsBecomeWrappedRolls) {
  struct Case {
    int32_t dx, dy, zoom;
    uint32_t width, height;
    int32_t rollX, rollY;
  };
  // -250 % 100 is -50, wrapped to 50; 3 at quarter zoom is 12.
  for (const Case c : {Case{7, -3, kZoom100, 100, 50, 7, 47}, Case{-250, 0, kZoom100, 100, 50, 50, 0},
                       Case{3, 3, kZoom100 / 4, 100, 50, 12, 12}, Case{5, 0, 100000, 100, 50, 13, 0},
                       // 9000 x 0x40000 needs more than 32 bits.
                       Case{9000, -9000, kZoom100, 16384, 1024, 9000, 1024 - 9000 % 1024}}) {
    const TIntPoint roll = DisplayShiftToRoll(c.dx, c.dy, c.zoom, c.width, c.height);
    EXPECT_EQ(roll.x, c.rollX) << c.dx << " at " << c.zoom;
    EXPECT_EQ(roll.y, c.rollY) << c.dy << " at " << c.zoom;
  }
  // 90 + 30 = 120 wraps to 20, and 1 + 48 = 49 stays below 50.
  const TIntPoint sum = AddRolls({90, 1}, {30, 48}, 100, 50);
  EXPECT_EQ(sum.x, 20);
  EXPECT_EQ(sum.y, 49);
}

TEST(CanvasZoom, ConversionsBetweenTextureAndDisplay) {
  EXPECT_EQ(ToDisplay(16384, kZoom100), 16384);  // 16384 x 0x40000 is 2^32
  // -7 at half zoom is -3.5, and integer division truncates toward zero.
  EXPECT_EQ(ToDisplay(-7, kZoom100 / 2), -3);    // toward zero
  // 7 x 0x20000 + 0x20000 = 1048576, and divided by 0x40000 that gives 4.
  EXPECT_EQ(ToDisplayRounded(7, kZoom100 / 2), 4);
  EXPECT_EQ(ToTexture(9000, kZoom100), 9000);
  EXPECT_EQ(ToTexture(3, kZoom100 / 4), 12);
}

}  // namespace
