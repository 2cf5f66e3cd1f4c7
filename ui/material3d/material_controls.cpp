/*
 * Holds the table of material slider rows with lookups by slider or name id, converts slider
 * positions into engine values, formats the label text, and sizes previews. Lookups scan the table
 * in order and return -1 when no row matches. CalcPreviewSize keeps the aspect ratio while
 * bringing the pixel count under a limit.
 */
#include "ui/material3d/material_controls.h"

#include <cmath>

#include "imaging/utilities.h"

namespace {
constexpr auto kPercent = TSliderLabelKind::kPercent;
constexpr auto kSigned = TSliderLabelKind::kSignedPercent;
}  // namespace

// Lookups return the first matching row, so each sliderId and nameId needs to be unique in the
// table.
const TMaterialSliderRow kMaterialSliderRows[kMaterialSliderCount] = {
    {725, "Intensity:", 726, 0, 100, 50, 727, kPercent, 2},
    {805, "Depth:", 806, 0, 100, 100, 807, kPercent, 4},
    {930, "Intensity:", 931, 0, 200, 100, 932, kSigned, 8},
    {940, "Contrast:", 941, 0, 200, 100, 942, kSigned, 8},
    {920, "Add Noise:", 921, 0, 100, 0, 922, kPercent, 8},
    {950, "Metallicness:", 951, 0, 200, 100, 952, kSigned, 8},
    {1020, "Equalize Lighting:", 1021, 0, 100, 0, 1022, kPercent, 1},
    {709, "Fine Detail:", 710, 0, 100, 5, 711, kPercent, 0},
    {712, "Medium Detail:", 713, 0, 100, 15, 714, kPercent, 0},
    {715, "Large Detail:", 716, 0, 100, 30, 717, kPercent, 0},
    {718, "Base Surface:", 719, 0, 100, 85, 720, kPercent, 0},
};

int FindMaterialSliderBySliderId(int sliderId) {
  for (int i = 0; i < kMaterialSliderCount; ++i)
    if (kMaterialSliderRows[i].sliderId == sliderId) return i;
  return -1;
}

int FindMaterialSliderByNameId(int nameId) {
  for (int i = 0; i < kMaterialSliderCount; ++i)
    if (kMaterialSliderRows[i].nameId == nameId) return i;
  return -1;
}

float PercentToEngine(float v) { return v * 0.01f; }

// Maps 0..200 to -0.9..0.9, e.g. 100 gives 0.
float SpecularIntensityToEngine(float v) { return v * 0.005f * 1.8f - 0.9f; }

// Maps 0..200 to 0..2, e.g. 100 gives 1.
float SpecularContrastToEngine(float v) { return v * 2.0f * 0.005f; }

// Maps 0..200 to -1.25..1.25, e.g. 100 gives 0.
float MetallicnessToEngine(float v) { return v * 0.005f * 2.5f - 1.25f; }

wxString MaterialSliderLabelText(TSliderLabelKind kind, float v) {
  if (kind == TSliderLabelKind::kPercent)
    return wxString::Format("%u%%", static_cast<unsigned>(RoundAwayFromZero(v * 100.0f * 0.01f)));
  // v * 0.005 * 200 - 100 is v - 100, so 0..200 is shown as -100 % to +100 %, with a plus sign on
  // positive values and none on 0.
  const int m = static_cast<int>(RoundAwayFromZero(v * 0.005f * 200.0f - 100.0f));
  return wxString::Format(m != 0 ? "%+i%%" : "%i%%", m);
}

TPreviewSize CalcPreviewSize(uint32_t width, uint32_t height, uint64_t limitPixels) {
  // A height of 0 makes the product 0, so the early return here also keeps the division below from
  // seeing a zero height.
  if (static_cast<uint64_t>(width) * height <= limitPixels) return {width, height, false};
  const double aspect = static_cast<double>(width) / static_cast<double>(height);
  // Height is the square root of limit over aspect, rounded down; for 4000 x 2000 with a limit of
  // 2,000,000, aspect 2 gives height 1000 and width 2000.
  auto previewHeight = static_cast<uint32_t>(std::floor(std::sqrt(static_cast<double>(limitPixels) / aspect)));
  auto previewWidth = static_cast<uint32_t>(aspect * previewHeight);
  if (previewWidth == 0) previewWidth = 1;
  if (previewHeight == 0) previewHeight = 1;
  return {previewWidth, previewHeight, true};
}
