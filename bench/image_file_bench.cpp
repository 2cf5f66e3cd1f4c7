// Image file loading benchmark: loads one file again and again through the public loader,
// as the program loads a seed or a texture. Prints one JSON line of figures as the last line
// of standard output.
//
//   quiltora-image_file-bench --file FILE [--type u8|float] [--from file|memory] [--repeat N]
//       [--pause MS]
//
// first_ms is the first load in the process; median_ms the median of the repeats after it,
// each after a pause of MS milliseconds (0 by default), as a user loads one file after
// another. A memory load reads the file into memory once, before any timing.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_arguments.h"
#include "bench/bench_timing.h"
#include "imaging/bitmap3.h"

namespace {

struct TBenchOptions {
  std::string file;
  TPixelType type = kPixelU8;
  bool fromMemory = false;
  int repeat = 5;
  int pause = 0;
};

bool ParseOptions(int argc, char** argv, TBenchOptions& options, std::string& error) {
  int64_t repeat = options.repeat, pause = options.pause;
  const auto handle = [&](const std::string& name, const char* value) {
    const std::string text = value;
    if (name == "--repeat") return TakeNumber(value, 1, 1000000, repeat);
    if (name == "--pause") return TakeNumber(value, 0, 60000, pause);
    if (name == "--file") {
      options.file = text;
    } else if (name == "--type") {
      if (text != "u8" && text != "float") return TOptionResult::kBadValue;
      options.type = text == "u8" ? kPixelU8 : kPixelFloat;
    } else if (name == "--from") {
      if (text != "file" && text != "memory") return TOptionResult::kBadValue;
      options.fromMemory = text == "memory";
    } else {
      return TOptionResult::kUnknown;
    }
    return TOptionResult::kTaken;
  };
  if (!ParseOptionPairs(argc, argv, handle, error)) return false;
  options.repeat = static_cast<int>(repeat);
  options.pause = static_cast<int>(pause);
  if (options.file.empty()) error = "--file is needed";
  return error.empty();
}

}  // namespace

int main(int argc, char** argv) {
  TBenchOptions options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error))
    return RefuseCommandLine("quiltora-image_file-bench", error,
                             "quiltora-image_file-bench --file FILE [--type u8|float] [--from file|memory] "
                             "[--repeat N] [--pause MS]");
  std::vector<char> bytes;
  if (options.fromMemory) {
    std::ifstream in(options.file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
      std::fprintf(stderr, "cannot read %s\n", options.file.c_str());
      return 1;
    }
  }
  uint32_t width = 0, height = 0;
  int failed = 0;
  const auto load = [&] {
    const std::unique_ptr<TBitmap3> image(NewBitmap3(options.type));
    const int result = options.fromMemory ? image->LoadFromMemory(bytes.data(), bytes.size(), 0, nullptr)
                                          : image->LoadFile(options.file.c_str(), 0, nullptr);
    if (result != 0) failed = result;
    width = image->GetWidth();
    height = image->GetHeight();
  };
  const double first = Milliseconds(load);
  std::vector<double> times;
  for (int i = 0; i < options.repeat && failed == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(options.pause));
    times.push_back(Milliseconds(load));
  }
  if (failed != 0) {
    std::fprintf(stderr, "cannot load %s: %s\n", options.file.c_str(), LoadResultText(failed));
    return 1;
  }
  std::printf("{\"file\": \"%s\", \"type\": \"%s\", \"from\": \"%s\", \"width\": %u, \"height\": %u, "
              "\"first_ms\": %.1f, \"median_ms\": %.1f, \"repeat\": %d, \"pause_ms\": %d}\n",
              JsonEscaped(options.file).c_str(), options.type == kPixelU8 ? "u8" : "float",
              options.fromMemory ? "memory" : "file", width, height, first, Median(times), options.repeat, options.pause);
  return 0;
}
