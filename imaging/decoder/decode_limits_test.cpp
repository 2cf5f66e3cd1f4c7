// The limits of a decode: the file's share while the image's size is unknown, and the
// image's share for its target once known, whatever the file's size.
#include "imaging/decoder/decode_limits.h"

#include <gtest/gtest.h>

namespace {

TEST(DecodeLimits, FollowTheFileThenTheImageAndItsTarget) {
  struct Case {
    uint64_t fileBytes;
    uint64_t pixels;  // 0: not known
    TDecodeTarget target;
    uint32_t seconds;
  };
  constexpr uint64_t kMiB = uint64_t{1} << 20;
  constexpr uint64_t kLargest = uint64_t{16384} * 16384;
  const Case cases[] = {
      // A file that declares nothing: 5 seconds, 10 more per MiB beyond the first 4.
      {0, 0, kDecodeRgb8, 5},
      {4 * kMiB, 0, kDecodeRgbFloat, 5},
      {4 * kMiB + 1, 0, kDecodeRgb8, 15},
      {74 * kMiB, 0, kDecodeRgb8, 705},
      {uint64_t{1} << 50, 0, kDecodeRgb8, 86400},
      // A small file of the largest size gets that size's time, twice as much for float.
      {70, kLargest, kDecodeRgb8, 5 + 64},
      {70, kLargest, kDecodeOnly, 5 + 64},
      {70, kLargest, kDecodeRgbFloat, 5 + 128},
      {833 * 1024, kLargest, kDecodeRgbFloat, 5 + 128},
      // Both shares for a large file of the largest size.
      {74 * kMiB, kLargest, kDecodeRgbFloat, 705 + 128},
      // Sizes beyond the largest count as the largest.
      {70, uint64_t{30000} * 30000, kDecodeRgbFloat, 5 + 128},
      // Small images: a second at least, once known.
      {70, 1, kDecodeRgb8, 6},
      {70, 1024 * 1024, kDecodeRgbFloat, 6},
      {70, 8192 * 8192, kDecodeRgb8, 5 + 16},
  };
  for (const Case& c : cases) {
    const uint32_t seconds =
        FileDecodeSeconds(c.fileBytes) + (c.pixels != 0 ? ImageDecodeSeconds(c.pixels, c.target) : 0);
    EXPECT_EQ(seconds, c.seconds) << c.fileBytes << " bytes, " << c.pixels << " pixels, target " << c.target;
    EXPECT_EQ(DecodeWallSeconds(seconds), 4 * c.seconds + 10);
  }
}

}  // namespace
