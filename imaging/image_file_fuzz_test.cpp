// A mutation fuzzer over the loader. The sample files of every format (test_image_files.h)
// are cut, bit-flipped, overwritten with runs of bytes and with edited numbers (sizes,
// counts, offsets), cut into and spliced, then loaded one way each in turn: 8-bit from a
// file, float from a file, 8-bit from memory. No load may end or stall the test process
// or give anything but a load result, an image it gives has a size of 1 to 16384 a side,
// no descriptor is left open, and a good file loads at the end.
//
// The test command runs kMutations mutations from kSeed; QUILTORA_FUZZ_MUTATIONS and
// QUILTORA_FUZZ_SEED set others for longer runs (the counts of results are printed).
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "imaging/bitmap3.h"
#include "imaging/test_image_files.h"

namespace fs = std::filesystem;

namespace {

constexpr uint64_t kMutations = 150;
constexpr uint64_t kSeed = 20231;

uint64_t FromEnvironment(const char* name, uint64_t fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::strtoull(value, nullptr, 10) : fallback;
}

int OpenDescriptors() {
  int count = 0;
  if (DIR* folder = opendir("/proc/self/fd")) {
    while (readdir(folder) != nullptr) ++count;
    closedir(folder);
  }
  return count;
}

class TMutator {
 public:
  TMutator(uint64_t seed, const std::vector<TSampleFile>& samples) : random_(seed), samples_(samples) {}

  // A mutated sample: one to three edits of a random sample.
  TFileBytes Next(std::string& name) {
    const TSampleFile& sample = samples_[Below(samples_.size())];
    name = sample.name;
    TFileBytes bytes = sample.bytes;
    for (uint64_t edits = 1 + Below(3); edits > 0 && !bytes.empty(); --edits) Edit(bytes);
    return bytes;
  }

 private:
  uint64_t Below(uint64_t bound) { return bound == 0 ? 0 : random_() % bound; }

  // An offset, mostly among the first bytes, where headers and their numbers lie.
  size_t Offset(const TFileBytes& bytes) { return Below(2) == 0 ? Below(std::min<size_t>(bytes.size(), 256)) : Below(bytes.size()); }

  void Edit(TFileBytes& bytes) {
    switch (Below(6)) {
      case 0:  // cut
        bytes.resize(Below(2) == 0 ? Below(bytes.size()) : bytes.size() - 1 - Below(std::min<size_t>(bytes.size(), 64)));
        break;
      case 1:  // bit flips
        for (uint64_t flips = 1 + Below(8); flips > 0; --flips) bytes[Offset(bytes)] ^= static_cast<uint8_t>(1u << Below(8));
        break;
      case 2: {  // a run of one byte value
        const size_t at = Offset(bytes), length = std::min<size_t>(1 + Below(64), bytes.size() - at);
        const uint8_t values[] = {0x00, 0xFF, 0x80, static_cast<uint8_t>(random_())};
        std::fill_n(bytes.begin() + static_cast<ptrdiff_t>(at), length, values[Below(4)]);
        break;
      }
      case 3: {  // a number edited: a size, a count or an offset made absurd
        const uint32_t values[] = {0, 1, 2, 0x7F, 0x80, 0xFF, 0x100, 0x3FFF, 0x4000, 0x4001, 0x7FFF, 0x8000,
                                   0xFFFF, 0x10000, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu};
        const int width = Below(2) == 0 ? 2 : 4;
        const bool bigEndian = Below(2) == 0;
        const size_t at = Offset(bytes);
        if (at + width > bytes.size()) break;
        const uint32_t value = values[Below(std::size(values))];
        for (int i = 0; i < width; ++i)
          bytes[at + i] = static_cast<uint8_t>(value >> (8 * (bigEndian ? width - 1 - i : i)));
        break;
      }
      case 4: {  // bytes taken out or put in
        const size_t at = Offset(bytes), length = 1 + Below(16);
        if (Below(2) == 0)
          bytes.erase(bytes.begin() + static_cast<ptrdiff_t>(at), bytes.begin() + static_cast<ptrdiff_t>(std::min(at + length, bytes.size())));
        else
          bytes.insert(bytes.begin() + static_cast<ptrdiff_t>(at), length, static_cast<uint8_t>(random_()));
        break;
      }
      default: {  // a piece of another sample spliced in
        const TFileBytes& other = samples_[Below(samples_.size())].bytes;
        const size_t from = Below(other.size()), at = Offset(bytes);
        const size_t length = std::min({size_t{1} + Below(512), other.size() - from, bytes.size() - at});
        std::copy_n(other.begin() + static_cast<ptrdiff_t>(from), length, bytes.begin() + static_cast<ptrdiff_t>(at));
        break;
      }
    }
  }

  std::mt19937_64 random_;
  const std::vector<TSampleFile>& samples_;
};

TEST(ImageFileFuzz, MutatedFilesOfEveryFormatGiveLoadResults) {
  const uint64_t mutations = FromEnvironment("QUILTORA_FUZZ_MUTATIONS", kMutations);
  const uint64_t seed = FromEnvironment("QUILTORA_FUZZ_SEED", kSeed);
  const std::vector<TSampleFile> samples = SampleFilesOfEveryFormat(QUILTORA_TESTDATA_DIR);
  char pattern[] = "/tmp/quiltora_fuzz_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path folder = pattern;
  TBitmap3U8 warmUp;
  ASSERT_EQ(warmUp.LoadFromMemory(samples[0].bytes.data(), samples[0].bytes.size(), 0, nullptr), 0);
  const int descriptors = OpenDescriptors();

  TMutator mutator(seed, samples);
  std::map<int, uint64_t> results;
  for (uint64_t i = 0; i < mutations; ++i) {
    std::string name;
    const TFileBytes bytes = mutator.Next(name);
    const int way = static_cast<int>(i % 3);
    TBitmap3U8 u8;
    TBitmap3Float f;
    TBitmap3& image = way == 1 ? static_cast<TBitmap3&>(f) : u8;
    int format = -7;
    int result;
    if (way == 2) {
      result = image.LoadFromMemory(bytes.data(), bytes.size(), 0, &format);
    } else {
      const std::string path = (folder / name).string();
      std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      result = image.LoadFile(path.c_str(), 0, &format);
    }
    ++results[result];
    const bool knownResult = result == 0 || result == -1 || result == -2 || result == -3 || result == kLoadDamaged ||
                             result == kLoadTooLarge;
    ASSERT_TRUE(knownResult) << "mutation " << i << " of " << name << ": " << result;
    ASSERT_TRUE(format == -7 || (format >= kFormatJPEG && format <= kFormatGIF) || format == kFormatOther)
        << "mutation " << i << " of " << name << ": format " << format;
    if (result == 0) {
      ASSERT_GE(image.GetWidth(), 1u) << "mutation " << i << " of " << name;
      ASSERT_LE(image.GetWidth(), kMaxImageSide) << "mutation " << i << " of " << name;
      ASSERT_GE(image.GetHeight(), 1u) << "mutation " << i << " of " << name;
      ASSERT_LE(image.GetHeight(), kMaxImageSide) << "mutation " << i << " of " << name;
    }
  }
  EXPECT_EQ(OpenDescriptors(), descriptors);
  TBitmap3U8 good;
  EXPECT_EQ(good.LoadFromMemory(samples[0].bytes.data(), samples[0].bytes.size(), 0, nullptr), 0);
  std::printf("%llu mutations from seed %llu:", static_cast<unsigned long long>(mutations),
              static_cast<unsigned long long>(seed));
  for (const auto& [result, count] : results) std::printf(" %d x%llu", result, static_cast<unsigned long long>(count));
  std::printf("\n");
  fs::remove_all(folder);
}

}  // namespace
