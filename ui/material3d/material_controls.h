#pragma once
// The material controls of the 3D tab as data: the eleven sliders (name label, slider and
// value label ids, range, default), what each passes to the material engine and the text
// of its value label, and the size the preview engine works at. Slider values are whole
// numbers kept as floats; every formula runs in single precision, left to right.

#include <cstdint>

#include <wx/string.h>

enum class TSliderLabelKind { kPercent, kSignedPercent };

struct TMaterialSliderRow {
  int nameId;
  const char* name;
  int sliderId;
  int minimum;
  int maximum;
  int defaultValue;
  int valueLabelId;
  TSliderLabelKind labelKind;
  // Map bit whose reset restores the slider; 0 for the surface box's detail sliders.
  uint32_t mapBit;
};

// Rows in the order of the pages: Normals, Displacement, Specular (4), Diffuse, then the
// four detail rows of the "Common Surface Settings" box.
constexpr int kMaterialSliderCount = 11;
extern const TMaterialSliderRow kMaterialSliderRows[kMaterialSliderCount];

// Index into kMaterialSliderRows of the row with this slider or name-label id, else -1.
int FindMaterialSliderBySliderId(int sliderId);
int FindMaterialSliderByNameId(int nameId);

// Slider ids in the order the engine setters and the value labels are updated.
constexpr int kMaterialSliderUpdateOrder[kMaterialSliderCount] = {726, 806, 921, 931, 941, 951,
                                                                   1021, 710, 713, 716, 719};

// The value passed to the engine for slider value v.
float PercentToEngine(float v);              // v x 0.01
float SpecularIntensityToEngine(float v);    // v x 0.005 x 1.8 - 0.9
float SpecularContrastToEngine(float v);     // v x 2 x 0.005
float MetallicnessToEngine(float v);         // v x 0.005 x 2.5 - 1.25

// "50%" for percent rows; "+25%", "-40%" or "0%" for signed rows.
wxString MaterialSliderLabelText(TSliderLabelKind kind, float v);

// The size the preview engine works at for a w x h source: the source's own size when its
// area is within `limitPixels`, else about that many pixels with the source's aspect ratio
// (no side below 1).
struct TPreviewSize {
  uint32_t width;
  uint32_t height;
  bool resampled;
};
TPreviewSize CalcPreviewSize(uint32_t width, uint32_t height, uint64_t limitPixels);
