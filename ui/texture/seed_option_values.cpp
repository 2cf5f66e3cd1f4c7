/*
 * Implements the slider mappings, the label and pattern texts and the flip bits as free functions
 * without state. Each mapping handles NaN and out-of-range input first, then picks a slope by
 * which side of 100 % (or position 140) the value lies, and clamps the result once more.
 */
#include "ui/texture/seed_option_values.h"

#include <cmath>

#include "imaging/image_types.h"
#include "imaging/utilities.h"

float ScalePercentToSlider(float percent) {
  float position;
  if (std::isnan(percent) || percent < kMinSeedScale) {
    position = 0;
  } else if (percent > kMaxSeedScale) {
    position = kScaleSliderMax;
  } else if (percent >= 100) {
    // Above 100 % one slider step is one percent, so 150 % maps to 150 - 100 + 140 = 190.
    position = percent - 100 + kScaleSliderHundred;
  } else {
    // The factor is about 1/60, giving 140 steps for the 60 percent between 40 and 100; 70 % maps
    // to 30 * 140 / 60 = 70.
    position = (percent - kMinSeedScale) * kScaleSliderHundred * 0.016666668f;
  }
  return std::fmin(std::fmax(position, 0.0f), static_cast<float>(kScaleSliderMax));
}

float SliderToScalePercent(float position) {
  float percent;
  if (std::isnan(position) || position < 0) {
    percent = kMinSeedScale;
  } else if (position > kScaleSliderMax) {
    percent = kMaxSeedScale;
  } else if (position >= kScaleSliderHundred) {
    percent = position - kScaleSliderHundred + 100;
  } else {
    // The factor is about 1/140, giving 60 percent over 140 steps; position 70 maps to 70 * 60 /
    // 140 + 40 = 70 %.
    percent = position * 0.007142857f * 60 + kMinSeedScale;
  }
  return std::fmin(std::fmax(percent, kMinSeedScale), kMaxSeedScale);
}

wxString ScaleLabelText(float sliderPosition) {
  // The cast is to unsigned because the percentage is never below 40; position 2 gives 40.857,
  // which rounds to 41.
  return wxString::Format(L"%u%%", static_cast<unsigned>(RoundAwayFromZero(SliderToScalePercent(sliderPosition))));
}

bool HasHorizontalRepeat(const SeedRecord& seed) {
  // Equal left and right edges mean the seed has no horizontal repeat.
  return std::fabs(seed.RepeatRight - seed.RepeatLeft) > kFloatEpsilon;
}

bool HasVerticalRepeat(const SeedRecord& seed) {
  return std::fabs(seed.RepeatBottom - seed.RepeatTop) > kFloatEpsilon;
}

wxString PatternStateText(const SeedRecord* seed) {
  if (seed == nullptr) return wxString();
  const bool width = HasHorizontalRepeat(*seed);
  const bool height = HasVerticalRepeat(*seed);
  if (!width && !height) return L"[no pattern]";
  if (!width) return L"[height only]";
  if (!height) return L"[width only]";
  // Both axes repeating needs no note, so the text is the same empty string as for no seed.
  return wxString();
}

int32_t FlipMaskFromBoxes(bool horizontal, bool vertical, bool rotate180) {
  // Each box adds its own bit; the tests expect 2 for Horizontal alone, 1 for Vertical alone and 7
  // for all three.
  return (horizontal ? kFlipHorizontal : 0) | (vertical ? kFlipVertical : 0) | (rotate180 ? kFlipRotate180 : 0);
}
