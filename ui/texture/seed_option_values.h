// Pure mappings behind the texture tab's seed option controls: the scale sliders'
// two-slope mapping between slider positions and scale percentages, the texts of the
// value labels and of the pattern state, and the symmetry bits of the check boxes.
//
// The Width and Height sliders run from 0 to 280; position 140 is 100 %. Positions
// 0..140 cover 40..100 % and 140..280 cover 100..240 %.
#pragma once

#include <cstdint>

#include <wx/string.h>

#include "synthesis/seed_record.h"

constexpr int kScaleSliderMax = 280;
constexpr int kScaleSliderHundred = 140;
constexpr float kMinSeedScale = 40;
constexpr float kMaxSeedScale = 240;

// Slider position of a scale percentage (NaN gives 0), clamped to 0..280.
float ScalePercentToSlider(float percent);
// Scale percentage of a slider position (NaN gives 40), clamped to 40..240.
float SliderToScalePercent(float position);
// "70%": the percentage of a slider position, rounded half away from zero.
wxString ScaleLabelText(float sliderPosition);

// The axes of the seed's repeat rectangle whose extent is above kFloatEpsilon.
bool HasHorizontalRepeat(const SeedRecord& seed);
bool HasVerticalRepeat(const SeedRecord& seed);
inline bool HasRepeatAxis(const SeedRecord& seed) { return HasHorizontalRepeat(seed) || HasVerticalRepeat(seed); }

// "[no pattern]", "[height only]", "[width only]", or empty for a full pattern or no seed.
wxString PatternStateText(const SeedRecord* seed);

// FlipMask from the Horizontal, Vertical and 180° boxes, and back.
int32_t FlipMaskFromBoxes(bool horizontal, bool vertical, bool rotate180);
