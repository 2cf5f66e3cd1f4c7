// Texture generation benchmark: loads seed images, generates a texture through the
// generation thread exactly as the texture tab starts it, writes the texture and
// prints one JSON line of figures as the last line of standard output.
//
//   quiltora-synth-bench --seed FILE [--seed FILE ...] (--size WxH | --texture FILE)
//       [--target L,T,R,B] [--tiling 0-3] [--random-seed N] [--flip-mask N]
//       [--workers N] [--no-sse2] [--repeat N] [--analyse | --analyse-only] --out FILE
//
// Seeds are used as loaded (scale 100 %, every pixel usable, no repeat pattern).
// With --analyse each seed first goes through the seed analysis as when it is added
// (pattern detection, straightening, scale snapping against the texture size), and the
// generation uses the straightened seed at the snapped scales with the detected repeat
// as its period; the figures line gains a "seeds" list. --analyse-only stops after the
// analysis (no --out needed; "seconds" is then the analysis time).
// With --texture the pixels outside the target count as known; every repeat starts
// again from the loaded texture. The time is the median over the repeats.
#include <sys/resource.h>
#include <wx/init.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_arguments.h"
#include "imaging/bitmap1.h"
#include "imaging/bitmap3.h"
#include "synthesis/grow_array.h"
#include "synthesis/kel_gen_worker.h"
#include "synthesis/processing_context.h"
#include "seed_analysis/seed_analysis_host.h"
#include "seed_analysis/seed_repeat.h"
#include "synthesis/seed_record.h"
#include "synthesis/synthesis_engine.h"

namespace {

// The texture tab's generation settings.
constexpr float kThreshold = 0.02f;
constexpr uint32_t kMaxBlendLevels = 3;

struct TBenchOptions {
  std::vector<std::string> seeds;
  uint32_t width = 0;
  uint32_t height = 0;
  std::string texture;
  bool hasTarget = false;
  TIntRect target;
  uint32_t tiling = 3;
  uint32_t randomSeed = 1;
  int32_t flipMask = 0;
  int32_t workers = -1;  // -1: as many as the machine's pool would start
  bool noSse2 = false;
  int32_t repeat = 1;
  bool analyse = false;
  bool analyseOnly = false;
  std::string out;
};

// One command-line option: its name, whether it takes a value, and what it does
// with the value (false when the value is not valid).
struct TOption {
  const char* name;
  bool takesValue;
  std::function<bool(const char*)> apply;
};

bool ParseUnsigned(const char* text, uint32_t& value, int64_t min = 0, int64_t max = UINT32_MAX) {
  int64_t v = 0;
  if (!ParseNumber(text, min, max, v)) return false;
  value = static_cast<uint32_t>(v);
  return true;
}

std::vector<TOption> BenchOptionTable(TBenchOptions& o) {
  return {
      {"--seed", true, [&o](const char* v) { o.seeds.emplace_back(v); return true; }},
      {"--size", true,
       [&o](const char* v) {
         int64_t wh[2];
         if (!ParseNumbers(v, 'x', 2, 1, kBenchMaxSide, wh)) return false;
         o.width = static_cast<uint32_t>(wh[0]);
         o.height = static_cast<uint32_t>(wh[1]);
         return true;
       }},
      {"--texture", true, [&o](const char* v) { o.texture = v; return true; }},
      {"--target", true,
       [&o](const char* v) {
         int64_t r[4];
         if (!ParseNumbers(v, ',', 4, 0, kBenchMaxSide, r) || r[0] >= r[2] || r[1] >= r[3]) return false;
         o.target = TIntRect{static_cast<int32_t>(r[0]), static_cast<int32_t>(r[1]), static_cast<int32_t>(r[2]),
                             static_cast<int32_t>(r[3])};
         o.hasTarget = true;
         return true;
       }},
      {"--tiling", true, [&o](const char* v) { return ParseUnsigned(v, o.tiling) && o.tiling <= 3; }},
      {"--random-seed", true, [&o](const char* v) { return ParseUnsigned(v, o.randomSeed); }},
      {"--flip-mask", true,
       [&o](const char* v) {
         uint32_t f;
         if (!ParseUnsigned(v, f) || f > 7) return false;
         o.flipMask = static_cast<int32_t>(f);
         return true;
       }},
      {"--workers", true,
       [&o](const char* v) {
         uint32_t n;
         if (!ParseUnsigned(v, n) || n > 16) return false;
         o.workers = static_cast<int32_t>(n);
         return true;
       }},
      {"--no-sse2", false, [&o](const char*) { o.noSse2 = true; return true; }},
      {"--repeat", true,
       [&o](const char* v) {
         uint32_t n;
         if (!ParseUnsigned(v, n, 1, INT32_MAX)) return false;
         o.repeat = static_cast<int32_t>(n);
         return true;
       }},
      {"--analyse", false, [&o](const char*) { o.analyse = true; return true; }},
      {"--analyse-only", false, [&o](const char*) { o.analyse = o.analyseOnly = true; return true; }},
      {"--out", true, [&o](const char* v) { o.out = v; return true; }},
  };
}

bool ParseArguments(int argc, char** argv, const std::vector<TOption>& table, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const TOption* option = nullptr;
    for (const TOption& candidate : table)
      if (std::strcmp(argv[i], candidate.name) == 0) option = &candidate;
    if (option == nullptr) {
      error = std::string("unknown option ") + argv[i];
      return false;
    }
    const char* value = "";
    if (option->takesValue) {
      if (i + 1 >= argc) {
        error = std::string(option->name) + " needs a value";
        return false;
      }
      value = argv[++i];
    }
    if (!option->apply(value)) {
      error = std::string("bad value for ") + option->name + ": " + value;
      return false;
    }
  }
  return true;
}

bool CheckOptions(const TBenchOptions& o, std::string& error) {
  if (o.seeds.empty()) error = "at least one --seed is needed";
  else if ((o.width == 0) == o.texture.empty()) error = "give exactly one of --size and --texture";
  else if (o.out.empty() && !o.analyseOnly) error = "--out is needed";
  return error.empty();
}

TImageFileFormat FormatForName(const std::string& name) {
  const size_t dot = name.rfind('.');
  std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == "png") return kFormatPNG;
  if (ext == "bmp") return kFormatBMP;
  if (ext == "tif" || ext == "tiff") return kFormatTIFF;
  if (ext == "tga") return kFormatTGA;
  return kFormatJPEG;
}

double PeakRssMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// The seed records the generation reads. Each seed image serves as loaded,
// straightened, processed and scaled image at once, so the records are never
// freed as seeds: the images are owned by `images`.
struct TBenchSeeds {
  std::vector<std::unique_ptr<TBitmap3U8>> images;
  TGrowArray<SeedRecord> records{48};
};

bool LoadSeeds(const TBenchOptions& o, TBenchSeeds& seeds) {
  for (const std::string& path : o.seeds) {
    auto image = std::make_unique<TBitmap3U8>();
    const int loaded = image->LoadFile(path.c_str(), 255, nullptr);
    if (loaded != 0) {
      std::fprintf(stderr, "cannot load seed %s: %s\n", path.c_str(), LoadResultText(loaded));
      return false;
    }
    SeedRecord record;
    record.loaded = record.straightened = record.processed = record.scaled = image.get();
    record.FlipMask = o.flipMask;
    const int32_t w = static_cast<int32_t>(image->GetWidth());
    const int32_t h = static_cast<int32_t>(image->GetHeight());
    record.Q[0] = TIntPoint{0, 0};
    record.Q[1] = TIntPoint{w, 0};
    record.Q[2] = TIntPoint{0, h};
    record.Q[3] = TIntPoint{w, h};
    if (seeds.records.Append(record) < 0) return false;
    seeds.images.push_back(std::move(image));
  }
  return true;
}

// The texture size for the seed analysis; no cursor, and the seeds are prepared here.
class TBenchAnalysisHost : public TSeedAnalysisHost {
 public:
  TBenchAnalysisHost(uint32_t width, uint32_t height) : width_(width), height_(height) {}
  void GetTextureSize(uint32_t& width, uint32_t& height) const override {
    width = width_;
    height = height_;
  }
  void BeginBusyCursor() override {}
  void EndBusyCursor() override {}
  void SetRescalePending() override {}

 private:
  uint32_t width_;
  uint32_t height_;
};

// Analyses every seed as the texture tab does when it is added, then makes the image
// the engine reads: the straightened seed resized by the snapped scales. Returns the
// "seeds" list of the figures line in `json`.
bool AnalyseSeeds(TBenchSeeds& seeds, uint32_t textureWidth, uint32_t textureHeight, std::string& json) {
  TBenchAnalysisHost host(textureWidth, textureHeight);
  json = "[";
  for (uint64_t i = 0; i < seeds.records.count; ++i) {
    SeedRecord& record = seeds.records[i];
    record.straightened = record.processed = record.scaled = nullptr;
    TSeedPatternStats stats;
    const bool straightened = AnalyseNewSeed(host, record, &stats);
    if (record.straightened != nullptr) seeds.images.emplace_back(record.straightened);
    if (!straightened) return false;
    record.processed = record.straightened;
    uint32_t refWidth;
    uint32_t refHeight;
    CalcSeedReferenceSize(refWidth, refHeight, record.straightened->GetWidth(), record.straightened->GetHeight(),
                          textureWidth, textureHeight);
    const auto scaledWidth = std::max(1u, static_cast<uint32_t>(static_cast<float>(refWidth) * record.HScale * 0.01f));
    const auto scaledHeight =
        std::max(1u, static_cast<uint32_t>(static_cast<float>(refHeight) * record.VScale * 0.01f));
    auto scaled = std::make_unique<TBitmap3U8>();
    if (!scaled->Create(scaledWidth, scaledHeight, 255) || !scaled->Resize(scaledWidth, scaledHeight, *record.processed))
      return false;
    record.scaled = scaled.get();
    seeds.images.push_back(std::move(scaled));

    char entry[640];
    std::snprintf(entry, sizeof entry,
                  "%s{\"base1\": [%.3f, %.3f], \"base2\": [%.3f, %.3f], \"angle\": %.3f, \"confidence\": %.4f, "
                  "\"repeat\": [%.3f, %.3f, %.3f, %.3f], \"needsGrid\": %s, \"straightened\": [%u, %u], "
                  "\"scales\": [%.3f, %.3f]}",
                  i == 0 ? "" : ", ", static_cast<double>(stats.base1[0]), static_cast<double>(stats.base1[1]),
                  static_cast<double>(stats.base2[0]), static_cast<double>(stats.base2[1]),
                  static_cast<double>(stats.angle), static_cast<double>(stats.confidence),
                  static_cast<double>(record.RepeatLeft), static_cast<double>(record.RepeatTop),
                  static_cast<double>(record.RepeatRight), static_cast<double>(record.RepeatBottom),
                  record.needsGrid ? "true" : "false", record.straightened->GetWidth(),
                  record.straightened->GetHeight(), static_cast<double>(record.HScale),
                  static_cast<double>(record.VScale));
    json += entry;
  }
  json += "]";
  return true;
}

struct TRunFigures {
  TGenerateResult result = 0;
  double seconds = 0;
};

// One generation on the generation thread, as the texture tab runs it.
TRunFigures RunGeneration(TSynthesisEngine& engine, TBenchSeeds& seeds, const TBenchOptions& o,
                          const TIntRect& target) {
  TRunFigures figures;
  auto* worker = new TKelGenWorker(&engine, &seeds.records.data);
  worker->targetRect = target;
  worker->tiling = o.tiling;
  worker->threshold = kThreshold;
  worker->maxBlendLevels = kMaxBlendLevels;
  worker->randomSeed = o.randomSeed;
  worker->firstSeed = 0;
  worker->seedCount = static_cast<int32_t>(seeds.records.count);
  engine.abortRequested = 0;
  const auto start = std::chrono::steady_clock::now();
  if (worker->Create() != wxTHREAD_NO_ERROR || worker->Run() != wxTHREAD_NO_ERROR) {
    delete worker;
    figures.result = kGenerateFailed;
    return figures;
  }
  worker->Wait();
  figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  figures.result = worker->result;
  delete worker;
  engine.ClearSeeds();
  return figures;
}

int Run(const TBenchOptions& o) {
  TBenchSeeds seeds;
  if (!LoadSeeds(o, seeds)) return 2;

  // The starting texture, kept to restart every repeat from it.
  TBitmap3U8 start;
  if (!o.texture.empty()) {
    const int loaded = start.LoadFile(o.texture.c_str(), 255, nullptr);
    if (loaded != 0) {
      std::fprintf(stderr, "cannot load texture %s: %s\n", o.texture.c_str(), LoadResultText(loaded));
      return 2;
    }
  } else if (!start.Create(o.width, o.height)) {
    std::fprintf(stderr, "cannot make a %ux%u texture\n", o.width, o.height);
    return 2;
  } else {
    start.Fill(0, 0, 0);
  }
  const uint32_t width = start.GetWidth();
  const uint32_t height = start.GetHeight();
  const TIntRect target = o.hasTarget ? o.target : WholeRect(width, height);
  if (target.right > static_cast<int32_t>(width) || target.bottom > static_cast<int32_t>(height)) {
    std::fprintf(stderr, "--target %d,%d,%d,%d lies outside the %ux%u texture\n", target.left, target.top,
                 target.right, target.bottom, width, height);
    return 2;
  }

  std::string seedsJson;
  if (o.analyse) {
    const auto analysisStart = std::chrono::steady_clock::now();
    if (!AnalyseSeeds(seeds, width, height, seedsJson)) {
      std::fprintf(stderr, "seed analysis failed\n");
      return 2;
    }
    if (o.analyseOnly) {
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - analysisStart).count();
      std::printf("{\"seeds\": %s, \"seconds\": %.4f, \"peak_rss_mb\": %.1f}\n", seedsJson.c_str(), seconds,
                  PeakRssMegabytes());
      return 0;
    }
    seedsJson = ", \"seeds\": " + seedsJson;
  }

  // With a texture every pixel outside the target is known; a new texture knows none.
  TBitmap1Core<unsigned char> known;
  if (!o.texture.empty()) {
    if (!known.Create(width, height, 255)) return 2;
    known.Fill(255);
  }

  TProcessingContext context;
  if (o.noSse2) context.hasSse2 = 0;
  const uint32_t workers =
      o.workers >= 0 ? static_cast<uint32_t>(o.workers) : PoolWorkerCount(context.physicalCoreCount);
  if (workers > 0 && !context.workerPool.Start(workers)) {
    std::fprintf(stderr, "cannot start %u pool workers\n", workers);
    return 2;
  }

  TSynthesisEngine engine(&context);
  TBitmap3U8 output;
  if (!output.Create(width, height)) return 2;
  std::vector<double> times;
  TGenerateResult result = 0;
  for (int32_t i = 0; i < o.repeat; ++i) {
    output.CopyFrom(start);
    if (!engine.SetOutput(&output, o.texture.empty() ? nullptr : &known)) {
      result = kGenerateFailed;
      break;
    }
    const TRunFigures figures = RunGeneration(engine, seeds, o, target);
    result = figures.result;
    times.push_back(figures.seconds);
    if (result != kGenerateDone) break;
  }
  if (result == kGenerateDone && !output.Save(o.out.c_str(), FormatForName(o.out), 95)) {
    std::fprintf(stderr, "cannot write %s: %s\n", o.out.c_str(), std::strerror(errno));
    return 2;
  }
  std::sort(times.begin(), times.end());
  const double seconds = times.empty() ? 0 : times[times.size() / 2];
  const int32_t patch = engine.patchGrids.count > 0 ? engine.patchGrids[0].cellWidth : 0;
  std::printf(
      "{\"result\": %d, \"width\": %u, \"height\": %u, \"patch\": %d, \"overlap\": %u, \"cells\": %u, "
      "\"retries\": %u, \"mean_error\": %.6f, \"seconds\": %.4f, \"peak_rss_mb\": %.1f%s}\n",
      result, width, height, patch, engine.overlapX, engine.progressCells, engine.retryCount,
      static_cast<double>(engine.lastMeanError), seconds, PeakRssMegabytes(), seedsJson.c_str());
  return result == kGenerateDone ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  TBenchOptions options;
  const std::vector<TOption> table = BenchOptionTable(options);
  std::string error;
  if (!ParseArguments(argc, argv, table, error) || !CheckOptions(options, error)) {
    std::fprintf(stderr, "quiltora-synth-bench: %s\n", error.c_str());
    return 2;
  }
  wxInitializer toolkit;  // the generation thread is a toolkit thread
  if (!toolkit.IsOk()) return 2;
  return Run(options);
}
