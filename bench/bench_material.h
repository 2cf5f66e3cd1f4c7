// The 3D tab's material settings, as the benchmark programs apply them.
#pragma once

#include <cstdint>

#include "material/material_engine.h"

// The 3D tab's controls at their defaults, passed as the tab passes them (tiling bit 1
// horizontal, bit 0 vertical).
inline void ApplyTabDefaults(TMaterialEngine& engine, uint32_t tiling) {
  engine.SetTiling((tiling & 2) != 0, (tiling & 1) != 0);
  engine.SetInvert(false);
  engine.SetEqualize(false);
  engine.SetDetail(0.05f, 0.15f, 0.30f, 0.85f);
  engine.SetNormalIntensity(0.5f);
  engine.SetDisplacementDepth(1.0f);
  engine.SetSpecularIntensity(0.0f);
  engine.SetSpecularContrast(1.0f);
  engine.SetSpecularNoise(0.0f);
  engine.SetMetallicness(0.0f);
  engine.SetLightingEqualization(0.0f);
}
