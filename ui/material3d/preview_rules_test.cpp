/*
 * Checks the preview rules against fixed inputs and expected outputs, including clamping at each
 * limit and the odd-size, empty and not-a-number cases.
 */
#include "ui/material3d/preview_rules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(PreviewRules, MipMapsFallWithTheMapArea) {
  struct TCase {
    uint64_t width, height;
    int mipMaps;
  };
  // 2048 x 2559 is 5240832 pixels, just under 5 megapixels, so it still gets 1 mip-map. 2560 x
  // 2048 is exactly 5242880 pixels and gets 0.
  for (const TCase& c : {TCase{1024, 1024, 3}, TCase{2048, 1024, 3}, TCase{2048, 1536, 2}, TCase{2048, 2048, 1},
                         TCase{2048, 2559, 1}, TCase{2560, 2048, 0}, TCase{4096, 2048, 0}}) {
    EXPECT_EQ(MipMapCountForArea(c.width * c.height), c.mipMaps) << c.width << " x " << c.height;
  }
}

TEST(PreviewRules, AntiAliasingLevelIsTheFirstRunOfDigits) {
  EXPECT_EQ(FirstDigitRun("Level 8"), "8");
  // Only the first run of digits counts, so the trailing 4 is ignored.
  EXPECT_EQ(FirstDigitRun("16x CSAA 4"), "16");
  EXPECT_EQ(FirstDigitRun("None"), "");
  EXPECT_EQ(FirstDigitRun(""), "");
}

TEST(PreviewRules, LightFollowsThePointerWithinTwoUnits) {
  EXPECT_FLOAT_EQ(LightXForPointer(250, 500), 0.0f);
  EXPECT_FLOAT_EQ(LightXForPointer(500, 500), 2.0f);
  EXPECT_FLOAT_EQ(LightXForPointer(9999, 500), 2.0f);
  EXPECT_FLOAT_EQ(LightXForPointer(-50, 500), -2.0f);
  // Half the width is 250, so (375 - 250) / 250 * 2 = 1.
  EXPECT_FLOAT_EQ(LightXForPointer(375, 500), 1.0f);
  // Odd sizes: the half is an integer, the division is not.
  EXPECT_FLOAT_EQ(LightXForPointer(3, 5), 1.0f);
  EXPECT_FLOAT_EQ(LightYForPointer(0, 400), 2.0f);
  EXPECT_FLOAT_EQ(LightYForPointer(400, 400), -2.0f);
  EXPECT_FLOAT_EQ(LightYForPointer(300, 400), -1.0f);
}

TEST(PreviewRules, WheelAndDoubleClickKeepTheCameraBetweenItsLimits) {
  EXPECT_NEAR(WheelCameraDistance(2.0f, -1.0f), 1.8153846f, 1e-6);
  EXPECT_NEAR(WheelCameraDistance(2.0f, 1.0f), 2.1846154f, 1e-6);
  // The step is about -0.0287, which would give 0.6913, so the clamp returns the near limit.
  EXPECT_FLOAT_EQ(WheelCameraDistance(0.72f, -1.0f), 0.71f);
  EXPECT_FLOAT_EQ(WheelCameraDistance(4.9f, 1.0f), 5.0f);
  EXPECT_FLOAT_EQ(DoubleClickCameraDistance(2.0f), 0.71f);
  EXPECT_FLOAT_EQ(DoubleClickCameraDistance(0.71f), 2.0f);
  // Exactly 1.355 is not farther than 1.355, so the far view of 2.0 is chosen.
  EXPECT_FLOAT_EQ(DoubleClickCameraDistance(1.355f), 2.0f);
}

TEST(PreviewRules, PitchFlickSmoothingAndLightLevel) {
  EXPECT_FLOAT_EQ(LimitPitchDelta(80.0f, 20.0f), 10.0f);
  EXPECT_FLOAT_EQ(LimitPitchDelta(-80.0f, -20.0f), -10.0f);
  EXPECT_FLOAT_EQ(LimitPitchDelta(10.0f, 20.0f), 20.0f);
  // 50 / 500 * 96 = 9.6 degrees per second.
  EXPECT_NEAR(FlickSpinSpeed(50, 500), 9.6f, 1e-6);
  EXPECT_FLOAT_EQ(FlickSpinSpeed(-5000, 500), -32.0f);
  EXPECT_FLOAT_EQ(FlickSpinSpeed(5000, 500), 32.0f);
  EXPECT_FLOAT_EQ(SmoothFrameTime(-1.0f, 40.0f), 40.0f);
  EXPECT_FLOAT_EQ(SmoothFrameTime(40.0f, 20.0f), 36.0f);
  EXPECT_FLOAT_EQ(ClampLightLevel(1.5f), 1.0f);
  EXPECT_FLOAT_EQ(ClampLightLevel(-0.2f), 0.0f);
  EXPECT_FLOAT_EQ(ClampLightLevel(std::nanf("")), 0.0f);
  EXPECT_FLOAT_EQ(ClampLightLevel(0.4f), 0.4f);
}

}  // namespace
