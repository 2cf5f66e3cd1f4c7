// Image load report: loads files through the public loader as the program loads a seed or a
// texture (from a file, through the decoder program), 8-bit and float, and prints one line
// per file and target, fields separated by tabs:
//
//   path  target(u8|float)  result  message  format  width  height  pixel-hash  milliseconds
//
// The hash is PixelHash (imaging/pixel_hash.h) of the loaded rows, 0 when nothing loaded;
// the loader gives no alpha or mask. The files are the arguments, or the lines of standard
// input when there are none. The decoder program is the one GetHelperProgramFolder() names:
// with QUILTORA_BASE_DIR=<build>/share/quiltora that of another build, whose decoder then
// has to speak this build's protocol (decoder_protocol.h).
//
//   quiltora-image-report [--targets u8,float|u8|float] [FILE ...]
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "imaging/bitmap3.h"
#include "imaging/pixel_hash.h"

namespace {

void Report(const std::string& path, TPixelType type) {
  const std::unique_ptr<TBitmap3> image(NewBitmap3(type));
  int format = -1;
  const auto start = std::chrono::steady_clock::now();
  const int result = image->LoadFile(path.c_str(), 0, &format);
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  const bool loaded = result == 0;
  std::printf("%s\t%s\t%d\t%s\t%d\t%u\t%u\t%016llx\t%.0f\n", path.c_str(), type == kPixelU8 ? "u8" : "float", result,
              LoadResultText(result), format, loaded ? image->GetWidth() : 0, loaded ? image->GetHeight() : 0,
              loaded ? static_cast<unsigned long long>(PixelHash(*image)) : 0ull, took.count());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<TPixelType> targets = {kPixelU8, kPixelFloat};
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--targets") == 0 && i + 1 < argc) {
      const std::string which = argv[++i];
      if (which == "u8") {
        targets = {kPixelU8};
      } else if (which == "float") {
        targets = {kPixelFloat};
      } else if (which != "u8,float") {
        std::fprintf(stderr, "quiltora-image-report: bad value for --targets: %s\n", which.c_str());
        return 2;
      }
    } else {
      files.push_back(argv[i]);
    }
  }
  const auto reportFile = [&targets](const std::string& path) {
    for (const TPixelType type : targets) Report(path, type);
  };
  if (!files.empty()) {
    for (const std::string& path : files) reportFile(path);
    return 0;
  }
  for (std::string path; std::getline(std::cin, path);)
    if (!path.empty()) reportFile(path);
  return 0;
}
