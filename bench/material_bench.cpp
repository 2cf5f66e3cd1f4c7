// Material map benchmark: loads a texture, computes its four material maps with the
// 3D tab's default settings, optionally writes them, then times one change of each
// slider. Prints one JSON line of figures as the last line of standard output.
//
//   quiltora-material-bench --texture FILE [--tiling 0-3] [--work WxH] [--repeat N]
//       [--out-prefix PATH]
//
// Tiling bit 1 is horizontal, bit 0 vertical. The work size defaults to the
// texture's. full_seconds is the median over the repeats of taking the texture and
// computing every map; each update figure is the median time of the update that
// follows one change of that slider.
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_arguments.h"
#include "bench/bench_timing.h"
#include "bench/bench_material.h"
#include "imaging/bitmap1.h"
#include "imaging/bitmap3.h"
#include "material/material_engine.h"

namespace {

struct TBenchOptions {
  std::string texture;
  uint32_t tiling = 0;
  uint32_t workWidth = 0;
  uint32_t workHeight = 0;
  int repeat = 5;
  std::string outPrefix;
};

// Reads the options; false with a message naming the option and value that are wrong.
bool ParseOptions(int argc, char** argv, TBenchOptions& options, std::string& error) {
  int64_t tiling = options.tiling, workWidth = 0, workHeight = 0, repeat = options.repeat;
  const auto handle = [&](const std::string& name, const char* value) {
    if (name == "--tiling") return TakeNumber(value, 0, 3, tiling);
    if (name == "--work") return TakeSize(value, workWidth, workHeight);
    if (name == "--repeat") return TakeNumber(value, 1, 1000000, repeat);
    if (name == "--texture") options.texture = value;
    else if (name == "--out-prefix") options.outPrefix = value;
    else return TOptionResult::kUnknown;
    return TOptionResult::kTaken;
  };
  if (!ParseOptionPairs(argc, argv, handle, error)) return false;
  options.tiling = static_cast<uint32_t>(tiling);
  options.workWidth = static_cast<uint32_t>(workWidth);
  options.workHeight = static_cast<uint32_t>(workHeight);
  options.repeat = static_cast<int>(repeat);
  if (options.texture.empty()) error = "--texture is needed";
  return error.empty();
}

// Each map is saved from a copy (the engine lends its maps read-only); the
// displacement plane goes out as grey RGB.
bool SaveMaps(const TMaterialEngine& engine, const std::string& prefix) {
  auto save = [&](const TBitmap3U8* map, const char* suffix) {
    TBitmap3U8 copy;
    const auto& plane = engine.GetDisplacementMap();
    const uint32_t width = map != nullptr ? map->GetWidth() : plane.GetWidth();
    const uint32_t height = map != nullptr ? map->GetHeight() : plane.GetHeight();
    if (!copy.Create(width, height, 255)) return false;
    if (map != nullptr) copy.CopyFrom(*map);
    else copy.SetFromGrey(plane);
    return copy.Save((prefix + suffix).c_str(), kFormatPNG, 0);
  };
  return save(&engine.GetNormalMap(), "_normal.png") && save(nullptr, "_displacement.png") &&
         save(&engine.GetSpecularMap(), "_specular.png") && save(&engine.GetDiffuseMap(), "_diffuse.png");
}

// One slider: its name, the setter, and the moved and default values.
struct TSlider {
  const char* name;
  std::function<void(TMaterialEngine&, float)> set;
  float moved;
  float standard;
};

}  // namespace

int main(int argc, char** argv) {
  TBenchOptions options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "quiltora-material-bench: %s\n", error.c_str());
    std::fprintf(stderr,
                 "usage: quiltora-material-bench --texture FILE [--tiling 0-3] [--work WxH] [--repeat N] "
                 "[--out-prefix PATH]\n");
    return 2;
  }
  TBitmap3U8 texture;
  const int loaded = texture.LoadFile(options.texture.c_str(), 255, nullptr);
  if (loaded != 0) {
    std::fprintf(stderr, "cannot load %s: %s\n", options.texture.c_str(), LoadResultText(loaded));
    return 2;
  }

  TMaterialEngine engine(nullptr);
  ApplyTabDefaults(engine, options.tiling);
  std::vector<double> full;
  bool ok = true;
  for (int i = 0; i < options.repeat && ok; ++i) {
    full.push_back(Milliseconds([&] {
      ok = engine.SetSource(texture, options.workWidth, options.workHeight) && engine.Update(0) == 15;
    }) / 1000.0);
  }
  if (!ok) {
    std::fprintf(stderr, "the maps could not be computed\n");
    return 1;
  }
  if (!options.outPrefix.empty() && !SaveMaps(engine, options.outPrefix)) {
    std::fprintf(stderr, "cannot write the maps to %s_*.png: %s\n", options.outPrefix.c_str(), std::strerror(errno));
    return 1;
  }

  const TSlider sliders[] = {
      {"normal_intensity", [](TMaterialEngine& e, float v) { e.SetNormalIntensity(v); }, 0.6f, 0.5f},
      {"displacement_depth", [](TMaterialEngine& e, float v) { e.SetDisplacementDepth(v); }, 0.8f, 1.0f},
      {"specular_contrast", [](TMaterialEngine& e, float v) { e.SetSpecularContrast(v); }, 1.2f, 1.0f},
      {"lighting_equalization", [](TMaterialEngine& e, float v) { e.SetLightingEqualization(v); }, 0.3f, 0.0f},
      {"detail", [](TMaterialEngine& e, float v) { e.SetDetail(v, -1.0f, -1.0f, -1.0f); }, 0.10f, 0.05f},
  };
  std::string updates;
  for (const auto& slider : sliders) {
    std::vector<double> times;
    for (int i = 0; i < options.repeat; ++i) {
      slider.set(engine, slider.moved);
      times.push_back(Milliseconds([&] { engine.Update(0); }) / 1000.0);
      slider.set(engine, slider.standard);
      engine.Update(0);
    }
    char item[96];
    std::snprintf(item, sizeof item, "%s\"%s\": %.6f", updates.empty() ? "" : ", ", slider.name, Median(times));
    updates += item;
  }

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf(
      "{\"texture\": \"%s\", \"width\": %u, \"height\": %u, \"work_width\": %u, \"work_height\": %u, "
      "\"tiling\": %u, \"repeat\": %d, \"full_seconds\": %.6f, \"update_seconds\": {%s}, \"peak_rss_mb\": %.1f}\n",
      JsonEscaped(options.texture).c_str(), texture.GetWidth(), texture.GetHeight(), engine.GetWorkWidth(), engine.GetWorkHeight(),
      options.tiling, options.repeat, Median(full), updates.c_str(), usage.ru_maxrss / 1024.0);
  return 0;
}
