// What FreeImage's decoders get wrong about a picture, decoded in the test's own process:
// a PFM's rows, and JPEG 2000 samples of 9 to 15 bits (testdata/jpeg2000/, written by
// OpenJPEG's compressor from 12-bit ramps).
#include "imaging/decoder/picture_corrections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "imaging/decoder/decode_test_support.h"
#include "imaging/test_image_files.h"

namespace {

// A PFM file holds its rows bottom first: grey 2 x 2, the bottom row 0.25, 0.5, the top row
// 0.75, 1, little-endian (a negative scale).
TEST(PictureCorrections, PfmRowsAreShownTheRightWayUp) {
  TFileBytes pfm = {'P', 'f', '\n', '2', ' ', '2', '\n', '-', '1', '\n'};
  for (const float value : {0.25F, 0.5F, 0.75F, 1.0F}) {
    uint8_t bytes[4];
    std::memcpy(bytes, &value, sizeof bytes);
    pfm.insert(pfm.end(), bytes, bytes + 4);
  }
  std::vector<uint8_t> pixels;
  ASSERT_EQ(DecodeToRgb8(pfm, pixels), 0);
  EXPECT_EQ(pixels, std::vector<uint8_t>({191, 191, 191, 255, 255, 255, 64, 64, 64, 128, 128, 128}));
}

// 12-bit samples v show as v * 255 / 4095, as the codestream's precision makes them, in a
// bare codestream and in a JP2 file; FreeImage keeps them unscaled, 16 times too dark.
TEST(PictureCorrections, JpegTwoThousandSamplesAreScaledByTheirPrecision) {
  const auto grey = [](int x, int y, int) { return (x + 16 * y) * 21; };
  const auto colour = [](int x, int y, int c) { return c == 0 ? 273 * x : c == 1 ? 372 * y : 4095 - 16 * (x + y); };
  const struct {
    const char* name;
    std::function<int(int, int, int)> sample;
  } cases[] = {{"grey12_16x12.j2k", grey}, {"rgb12_16x12.jp2", colour}};
  for (const auto& [name, sample] : cases) {
    std::vector<uint8_t> pixels;
    ASSERT_EQ(DecodeToRgb8(ReadFileBytes(std::string(QUILTORA_TESTDATA_DIR) + "/jpeg2000/" + name), pixels), 0)
        << name;
    ASSERT_EQ(pixels.size(), 16u * 12 * 3) << name;
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 16; ++x)
        for (int c = 0; c < 3; ++c) {
          const long expected = std::lround(sample(x, y, c) * 255.0 / 4095.0);
          ASSERT_LE(std::labs(pixels[(y * 16 + x) * 3 + c] - expected), 1) << name << " at " << x << "," << y;
        }
  }
}

}  // namespace
