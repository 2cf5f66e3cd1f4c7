/*
 * Tests the preview-size rule against a four-megapixel limit, the slider-to-engine formulas and
 * value-label texts, and the slider-table lookups. The table-driven tests stream each case's input
 * into its failure message, so a failing row names itself.
 */
#include "ui/material3d/material_controls.h"

#include <gtest/gtest.h>

namespace {

// 4 << 20 is 4,194,304 pixels, exactly 2048 x 2048, so that source keeps its size.
constexpr uint64_t kPluginPreviewLimit = uint64_t{4} << 20;

TEST(PreviewSize, FourMegapixelLimit) {
  const struct {
    uint32_t width, height, previewWidth, previewHeight;
    bool resampled;
  } cases[] = {
      {2048, 2048, 2048, 2048, false},   // exactly the limit
      {2049, 2048, 2047, 2047, true},    // one column more
      {4096, 2048, 2896, 1448, true},
      {4096, 4096, 2048, 2048, true},
      {16384, 16384, 2048, 2048, true},
      {16384, 64, 16384, 64, false},     // 1 MP: not resampled however thin
      {248, 86, 248, 86, false},
  };
  for (const auto& c : cases) {
    const TPreviewSize size = CalcPreviewSize(c.width, c.height, kPluginPreviewLimit);
    EXPECT_EQ(size.width, c.previewWidth) << c.width << "x" << c.height;
    EXPECT_EQ(size.height, c.previewHeight) << c.width << "x" << c.height;
    EXPECT_EQ(size.resampled, c.resampled) << c.width << "x" << c.height;
  }
}

// At a limit of 100, a 512:1 source at full aspect would be about 226 x 0.44, so the height only
// stays valid through the floor of one.
TEST(PreviewSize, ThinSourceOverTheLimitKeepsBothSidesAtLeastOne) {
  const TPreviewSize wide = CalcPreviewSize(16384, 32, 100);
  EXPECT_TRUE(wide.resampled);
  EXPECT_GE(wide.width, 1u);
  EXPECT_GE(wide.height, 1u);
  const TPreviewSize tall = CalcPreviewSize(32, 16384, 100);
  EXPECT_GE(tall.width, 1u);
  EXPECT_GE(tall.height, 1u);
}

// The end and middle values are compared exactly: 100 x 0.005 x 1.8 - 0.9 gives 0 in single
// precision. 50 x 0.01 is not exact, hence EXPECT_FLOAT_EQ.
TEST(MaterialSliders, EngineValuesAndLabels) {
  EXPECT_EQ(SpecularIntensityToEngine(100), 0.0f);
  EXPECT_EQ(SpecularIntensityToEngine(0), -0.9f);
  EXPECT_EQ(SpecularIntensityToEngine(200), 0.9f);
  EXPECT_EQ(MetallicnessToEngine(0), -1.25f);
  EXPECT_EQ(MetallicnessToEngine(100), 0.0f);
  EXPECT_EQ(MetallicnessToEngine(200), 1.25f);
  EXPECT_EQ(SpecularContrastToEngine(200), 2.0f);
  EXPECT_EQ(SpecularContrastToEngine(100), 1.0f);
  EXPECT_FLOAT_EQ(PercentToEngine(50), 0.5f);

  const struct {
    TSliderLabelKind kind;
    float value;
    const char* text;
  } labels[] = {
      {TSliderLabelKind::kPercent, 50, "50%"},         {TSliderLabelKind::kPercent, 0, "0%"},
      {TSliderLabelKind::kPercent, 100, "100%"},       {TSliderLabelKind::kSignedPercent, 100, "0%"},
      {TSliderLabelKind::kSignedPercent, 0, "-100%"},  {TSliderLabelKind::kSignedPercent, 200, "+100%"},
      {TSliderLabelKind::kSignedPercent, 125, "+25%"}, {TSliderLabelKind::kSignedPercent, 60, "-40%"},
  };
  for (const auto& l : labels) EXPECT_EQ(MaterialSliderLabelText(l.kind, l.value), l.text) << l.value;
}

TEST(MaterialSliders, TableLookups) {
  const int depth = FindMaterialSliderByNameId(805);
  ASSERT_GE(depth, 0);
  EXPECT_EQ(kMaterialSliderRows[depth].sliderId, 806);
  EXPECT_EQ(kMaterialSliderRows[depth].defaultValue, 100);
  EXPECT_EQ(FindMaterialSliderBySliderId(951), FindMaterialSliderByNameId(950));
  EXPECT_EQ(FindMaterialSliderByNameId(703), -1);  // "Relief:" resets nothing
  EXPECT_EQ(FindMaterialSliderBySliderId(650), -1);  // the light slider is no material control
  // Every id in the update order must resolve to a table row, or the label and engine updates
  // would index with -1.
  for (int id : kMaterialSliderUpdateOrder) EXPECT_GE(FindMaterialSliderBySliderId(id), 0) << id;
}

}  // namespace
