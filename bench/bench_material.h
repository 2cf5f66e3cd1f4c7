// The 3D tab's material settings and slider changes, as the benchmark programs apply them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_timing.h"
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

// One slider: its name, the setter, and the moved and default values.
struct TBenchSlider {
  const char* name;
  void (*set)(TMaterialEngine&, float);
  float moved;
  float standard;
};

inline constexpr TBenchSlider kBenchSliders[] = {
    {"normal_intensity", [](TMaterialEngine& e, float v) { e.SetNormalIntensity(v); }, 0.6f, 0.5f},
    {"displacement_depth", [](TMaterialEngine& e, float v) { e.SetDisplacementDepth(v); }, 0.8f, 1.0f},
    {"specular_contrast", [](TMaterialEngine& e, float v) { e.SetSpecularContrast(v); }, 1.2f, 1.0f},
    {"lighting_equalization", [](TMaterialEngine& e, float v) { e.SetLightingEqualization(v); }, 0.3f, 0.0f},
    {"detail", [](TMaterialEngine& e, float v) { e.SetDetail(v, -1.0f, -1.0f, -1.0f); }, 0.10f, 0.05f},
};

// Moves each slider and back `repeat` times on an engine whose maps are made, timing the
// update after each move: figures gets "name": median seconds for every slider. An update
// that makes no map stops the loop: false, with the slider's name in failedSlider.
inline bool TimeSliderUpdates(TMaterialEngine& engine, int repeat, std::string& figures, std::string& failedSlider) {
  figures.clear();
  for (const TBenchSlider& slider : kBenchSliders) {
    std::vector<double> times;
    for (int i = 0; i < repeat; ++i) {
      slider.set(engine, slider.moved);
      uint32_t made = 0;
      times.push_back(Milliseconds([&] { made = engine.Update(0); }) / 1000.0);
      slider.set(engine, slider.standard);
      if (made == 0 || engine.Update(0) == 0) {
        failedSlider = slider.name;
        return false;
      }
    }
    char item[96];
    std::snprintf(item, sizeof item, "%s\"%s\": %.6f", figures.empty() ? "" : ", ", slider.name, Median(times));
    figures += item;
  }
  return true;
}
