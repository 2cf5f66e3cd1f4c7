/*
 * Unit tests for the seed option mappings. They check round trips at points on both slopes,
 * clamping of out-of-range and NaN input, label rounding, the pattern text as repeat edges are set
 * and cleared, and the flip bits.
 */
#include "ui/texture/seed_option_values.h"

#include <gtest/gtest.h>

#include <cmath>

#include "imaging/utilities.h"

TEST(SeedOptionValues, ScaleAndSliderMapBothHalvesOfTheRange) {
  struct Case {
    float percent;
    float slider;
  };
  // The cases take both ends of the range and 100 %, where the slopes meet, plus one point inside
  // each slope.
  const Case cases[] = {{40, 0}, {70, 70}, {100, 140}, {150, 190}, {240, 280}};
  for (const Case& c : cases) {
    EXPECT_NEAR(ScalePercentToSlider(c.percent), c.slider, 1e-3) << c.percent;
    EXPECT_NEAR(SliderToScalePercent(c.slider), c.percent, 1e-3) << c.slider;
    // Going to the slider and back, then rounding, must give the exact starting percentage.
    EXPECT_EQ(RoundAwayFromZero(SliderToScalePercent(ScalePercentToSlider(c.percent))), c.percent);
  }
}

TEST(SeedOptionValues, OutOfRangeAndNotANumberAreClamped) {
  // 39.9 lies just under the minimum, so it falls in the below-range branch rather than on the
  // lower slope.
  EXPECT_EQ(ScalePercentToSlider(39.9f), 0);
  EXPECT_EQ(ScalePercentToSlider(1000), 280);
  EXPECT_EQ(ScalePercentToSlider(NAN), 0);
  EXPECT_EQ(SliderToScalePercent(-1), 40);
  EXPECT_EQ(SliderToScalePercent(281), 240);
  EXPECT_EQ(SliderToScalePercent(NAN), 40);
}

TEST(SeedOptionValues, LabelsRoundThePercentage) {
  EXPECT_EQ(ScaleLabelText(70), "70%");
  EXPECT_EQ(ScaleLabelText(140), "100%");
  EXPECT_EQ(ScaleLabelText(0), "40%");
  EXPECT_EQ(ScaleLabelText(280), "240%");
  EXPECT_EQ(ScaleLabelText(1), "40%");  // 40.43 %
  EXPECT_EQ(ScaleLabelText(2), "41%");  // 40.86 %
}

TEST(SeedOptionValues, PatternStateNamesTheAxesWithARepeat) {
  SeedRecord seed;
  EXPECT_EQ(PatternStateText(nullptr), "");
  EXPECT_EQ(PatternStateText(&seed), "[no pattern]");
  EXPECT_FALSE(HasRepeatAxis(seed));
  seed.RepeatTop = 10;
  seed.RepeatBottom = 30;
  EXPECT_EQ(PatternStateText(&seed), "[height only]");
  seed.RepeatLeft = 5;
  seed.RepeatRight = 25;
  EXPECT_EQ(PatternStateText(&seed), "");
  // Setting bottom equal to top removes the vertical repeat while the horizontal one stays.
  seed.RepeatBottom = seed.RepeatTop;
  EXPECT_EQ(PatternStateText(&seed), "[width only]");
  EXPECT_TRUE(HasRepeatAxis(seed));
}

TEST(SeedOptionValues, SymmetryBoxesGiveTheFlipBits) {
  EXPECT_EQ(FlipMaskFromBoxes(false, false, false), 0);
  EXPECT_EQ(FlipMaskFromBoxes(true, false, false), 2);
  EXPECT_EQ(FlipMaskFromBoxes(false, true, false), 1);
  EXPECT_EQ(FlipMaskFromBoxes(true, true, true), 7);
}
