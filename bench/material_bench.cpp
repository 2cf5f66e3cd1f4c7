// Material map benchmark: loads a texture, computes its four material maps with the
// 3D tab's default settings, optionally writes them, then times one change of each
// slider; or, with --save, runs only the full-size save of the four maps. Prints one
// JSON line of figures as the last line of standard output.
//
//   quiltora-material-bench --texture FILE [--tiling 0-3] [--variant plugin|standalone]
//       [--normal-preview float|8bit] [--work WxH] [--repeat N] [--out-prefix PATH]
//   quiltora-material-bench --texture FILE [--tiling 0-3] [--variant plugin|standalone]
//       --save PATH
//
// Tiling bit 1 is horizontal, bit 0 vertical; the variant is the engine's (plug-in by
// default). --normal-preview 8bit makes the normal map from the 8-bit height, as the
// standalone program's preview does by default (float: from the float height). The work
// size defaults to the texture's. full_seconds is the median over the repeats of taking
// the texture and computing every map; each update figure is the median time of the
// update that follows one change of that slider.
//
// --save computes the maps as the 3D tab does when it saves them at the texture's size:
// an engine of its own takes the texture, then each map (normal, displacement,
// specular, diffuse) is computed alone and written to PATH_<map>.png before the next,
// the engine holding no more than the maps still to come need.
// save_seconds is its time, rss_before_mb the resident memory when it starts (the
// texture loaded) and save_peak_mb the peak of resident memory during the save.
#include <sys/resource.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_arguments.h"
#include "bench/bench_material.h"
#include "bench/bench_memory.h"
#include "bench/bench_timing.h"
#include "imaging/bitmap1.h"
#include "imaging/bitmap3.h"
#include "material/material_engine.h"

namespace {

struct TBenchOptions {
  std::string texture;
  uint32_t tiling = 0;
  TMaterialEngineVariant variant = TMaterialEngineVariant::kPlugin;
  bool normalFloatingPoint = true;
  uint32_t workWidth = 0;
  uint32_t workHeight = 0;
  int repeat = 5;
  std::string outPrefix;
  std::string savePrefix;
};

// Reads the options; false with a message naming the option and value that are wrong.
bool ParseOptions(int argc, char** argv, TBenchOptions& options, std::string& error) {
  int64_t tiling = options.tiling, workWidth = 0, workHeight = 0, repeat = options.repeat;
  const auto handle = [&](const std::string& name, const char* value) {
    if (name == "--tiling") return TakeNumber(value, 0, 3, tiling);
    if (name == "--work") return TakeSize(value, workWidth, workHeight);
    if (name == "--repeat") return TakeNumber(value, 1, 1000000, repeat);
    if (name == "--variant") {
      const std::string text = value;
      if (text != "plugin" && text != "standalone") return TOptionResult::kBadValue;
      options.variant = text == "plugin" ? TMaterialEngineVariant::kPlugin : TMaterialEngineVariant::kStandalone;
    } else if (name == "--normal-preview") {
      const std::string text = value;
      if (text != "float" && text != "8bit") return TOptionResult::kBadValue;
      options.normalFloatingPoint = text == "float";
    } else if (name == "--texture") {
      options.texture = value;
    } else if (name == "--out-prefix") {
      options.outPrefix = value;
    } else if (name == "--save") {
      options.savePrefix = value;
    } else {
      return TOptionResult::kUnknown;
    }
    return TOptionResult::kTaken;
  };
  if (!ParseOptionPairs(argc, argv, handle, error)) return false;
  options.tiling = static_cast<uint32_t>(tiling);
  options.workWidth = static_cast<uint32_t>(workWidth);
  options.workHeight = static_cast<uint32_t>(workHeight);
  options.repeat = static_cast<int>(repeat);
  if (options.texture.empty()) error = "--texture is needed";
  else if (!options.savePrefix.empty() &&
           (workWidth != 0 || !options.outPrefix.empty() || !options.normalFloatingPoint))
    error = "--save works at the texture's size and writes its own maps (no --work, --out-prefix, --normal-preview)";
  return error.empty();
}

const char* VariantName(TMaterialEngineVariant variant) {
  return variant == TMaterialEngineVariant::kPlugin ? "plugin" : "standalone";
}

// Writes a map the engine lends read-only (saving only reads the image).
bool WriteMap(const TBitmap3U8& map, const std::string& path) {
  return const_cast<TBitmap3U8&>(map).Save(path.c_str(), kFormatPNG, 0);
}

// The displacement map goes out as grey RGB, as the 3D tab hands it to the save.
bool WriteGreyMap(const TBitmap1Core<unsigned char>& plane, const std::string& path) {
  TBitmap3U8 grey;
  if (!grey.Create(plane.GetWidth(), plane.GetHeight(), 255)) return false;
  grey.SetFromGrey(plane);
  return grey.Save(path.c_str(), kFormatPNG, 0);
}

bool SaveMaps(const TMaterialEngine& engine, const std::string& prefix) {
  return WriteMap(engine.GetNormalMap(), prefix + "_normal.png") &&
         WriteGreyMap(engine.GetDisplacementMap(), prefix + "_displacement.png") &&
         WriteMap(engine.GetSpecularMap(), prefix + "_specular.png") &&
         WriteMap(engine.GetDiffuseMap(), prefix + "_diffuse.png");
}

// The full-size save; the exit code (1 with a message when a map cannot be computed or
// written).
int SaveFullSize(const TBenchOptions& options, const TBitmap3U8& texture, double& seconds) {
  TMaterialEngine engine(nullptr, options.variant);
  engine.SetMapsToCome(15);
  ApplyTabDefaults(engine, options.tiling);
  const struct {
    int type;
    uint32_t bit;
    const char* suffix;
  } maps[] = {{3, 2, "_normal.png"}, {4, 4, "_displacement.png"}, {5, 8, "_specular.png"}, {6, 1, "_diffuse.png"}};
  int result = 0;
  seconds = Milliseconds([&] {
    if (!engine.SetSource(texture, 0, 0)) {
      result = 1;
      return;
    }
    for (const auto& map : maps) {
      if ((engine.Update(map.type) & map.bit) == 0) {
        std::fprintf(stderr, "the %s map could not be computed\n", map.suffix + 1);
        result = 1;
        return;
      }
      const std::string path = options.savePrefix + map.suffix;
      const bool written = map.bit == 4 ? WriteGreyMap(engine.GetDisplacementMap(), path)
                           : map.bit == 2 ? WriteMap(engine.GetNormalMap(), path)
                           : map.bit == 8 ? WriteMap(engine.GetSpecularMap(), path)
                                          : WriteMap(engine.GetDiffuseMap(), path);
      if (!written) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        result = 1;
        return;
      }
    }
  }) / 1000.0;
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  TBenchOptions options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error))
    return RefuseCommandLine("quiltora-material-bench", error,
                             "quiltora-material-bench --texture FILE [--tiling 0-3] [--variant plugin|standalone] "
                             "[--normal-preview float|8bit] [--work WxH] [--repeat N] [--out-prefix PATH]\n"
                             "       quiltora-material-bench --texture FILE [--tiling 0-3] "
                             "[--variant plugin|standalone] --save PATH");
  TBitmap3U8 texture;
  const int loaded = texture.LoadFile(options.texture.c_str(), 255, nullptr);
  if (loaded != 0) {
    std::fprintf(stderr, "cannot load %s: %s\n", options.texture.c_str(), LoadResultText(loaded));
    return 2;
  }
  const std::string head = "{\"texture\": \"" + JsonEscaped(options.texture) + "\", \"width\": " +
                           std::to_string(texture.GetWidth()) + ", \"height\": " + std::to_string(texture.GetHeight()) +
                           ", \"tiling\": " + std::to_string(options.tiling) + ", \"variant\": \"" +
                           VariantName(options.variant) + "\", \"normal_preview\": \"" +
                           (options.normalFloatingPoint ? "float" : "8bit") + "\"";

  if (!options.savePrefix.empty()) {
    const double before = ResidentMegabytes("VmRSS");
    const bool peakReset = ResetResidentPeak();
    double seconds = 0;
    const int result = SaveFullSize(options, texture, seconds);
    if (result != 0) return result;
    std::printf("%s, \"save_seconds\": %.6f, \"rss_before_mb\": %.1f, \"save_peak_mb\": %.1f}\n", head.c_str(), seconds,
                before, peakReset ? ResidentMegabytes("VmHWM") : -1.0);
    return 0;
  }

  TMaterialEngine engine(nullptr, options.variant);
  ApplyTabDefaults(engine, options.tiling);
  engine.SetNormalMapFloatingPoint(options.normalFloatingPoint);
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

  std::string updates, failedSlider;
  if (!TimeSliderUpdates(engine, options.repeat, updates, failedSlider)) {
    std::fprintf(stderr, "the maps could not be computed after a change of %s\n", failedSlider.c_str());
    return 1;
  }

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf(
      "%s, \"work_width\": %u, \"work_height\": %u, \"repeat\": %d, \"full_seconds\": %.6f, "
      "\"update_seconds\": {%s}, \"peak_rss_mb\": %.1f}\n",
      head.c_str(), engine.GetWorkWidth(), engine.GetWorkHeight(), options.repeat, Median(full), updates.c_str(),
      usage.ru_maxrss / 1024.0);
  return 0;
}
