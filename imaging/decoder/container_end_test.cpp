// Whole WebP and JP2 files followed by other bytes, which their decoders refuse, load as
// the whole files do: the decoder is handed each file up to where its container ends. A
// container that ends inside its image still leaves the image unloaded.
#include "imaging/decoder/container_end.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "imaging/decoder/decode_test_support.h"
#include "imaging/test_image_files.h"

namespace {

// The kinds of bytes that follow a whole file: a few zeros, 0xFF bytes, other bytes, the
// file again.
std::vector<std::pair<std::string, TFileBytes>> Tails(const TFileBytes& whole) {
  return {{"zeros", TFileBytes(3, 0)},
          {"0xFF bytes", TFileBytes(2, 0xFF)},
          {"other bytes", OtherBytes(1000)},
          {"the file again", whole}};
}

TEST(ContainerEnd, WholeFilesFollowedByOtherBytesLoadAsTheyDo) {
  const std::string formats = std::string(QUILTORA_TESTDATA_DIR) + "/formats/";
  const TFileBytes jp2 = ReadFileBytes(formats + "rgb_16x12.jp2");
  // A box after the codestream box: XML that says nothing of the pixels.
  const TFileBytes xmlBox = {0, 0, 0, 14, 'x', 'm', 'l', ' ', '<', 'a', '/', '>', '\n', '\n'};
  const std::vector<std::pair<std::string, TFileBytes>> wholeFiles = {
      {"lossy.webp", EncodeDib(MakeSampleDib(FIT_BITMAP, 24, 37, 23), FIF_WEBP)},
      {"lossless.webp", EncodeDib(MakeSampleDib(FIT_BITMAP, 32, 37, 23), FIF_WEBP, WEBP_LOSSLESS)},
      {"rgb.jp2", jp2},
      {"box_after.jp2", Joined({jp2, xmlBox})},
      {"tiles_layers.jp2",
       ReadFileBytes(std::string(QUILTORA_TESTDATA_DIR) + "/encodings/jp2_tiles_layers.jp2")},
  };
  for (const auto& [name, whole] : wholeFiles) {
    std::vector<uint8_t> wholePixels;
    ASSERT_EQ(DecodeToRgb8(whole, wholePixels), 0) << name;
    for (const auto& [tailName, tail] : Tails(whole)) {
      std::vector<uint8_t> pixels;
      EXPECT_EQ(DecodeToRgb8(Joined({whole, tail}), pixels), 0) << name << " and " << tailName;
      EXPECT_EQ(pixels, wholePixels) << name << " and " << tailName;
    }
  }
}

TEST(ContainerEnd, AContainerEndingInsideItsImageLoadsNoImage) {
  // The RIFF size lowered by 40: the image chunk runs past it.
  TFileBytes webp = EncodeDib(MakeSampleDib(FIT_BITMAP, 24, 37, 23), FIF_WEBP, WEBP_LOSSLESS);
  PutNumber(webp, 4, GetNumber(webp, 4, 4, false) - 40, 4, false);
  // The codestream box's length lowered by 40: the codestream ends inside its last tile-part.
  TFileBytes jp2 = ReadFileBytes(std::string(QUILTORA_TESTDATA_DIR) + "/formats/rgb_16x12.jp2");
  const size_t box = FindBytes(jp2, {'j', 'p', '2', 'c'}) - 4;
  PutNumber(jp2, box, GetNumber(jp2, box, 4, true) - 40, 4, true);
  for (const auto& [name, bytes] : {std::pair{"short_riff.webp", webp}, std::pair{"short_box.jp2", jp2}}) {
    std::vector<uint8_t> pixels;
    const int result = DecodeToRgb8(bytes, pixels);
    EXPECT_TRUE(result == kLoadDamaged || result == -2) << name << ": " << result;
  }
}

}  // namespace
