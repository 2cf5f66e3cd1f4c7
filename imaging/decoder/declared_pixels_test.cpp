// The sizes read from the headers of formats whose FreeImage decoders cannot read a header
// alone, and what a decode of such a file reports.
#include "imaging/decoder/declared_pixels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/decoder/image_decoding.h"
#include "imaging/test_image_files.h"

namespace {

constexpr uint64_t kLargest = uint64_t{16384} * 16384;

uint64_t PixelsDeclaredBy(FREE_IMAGE_FORMAT fif, const TFileBytes& bytes) {
  TImageFileSource source;
  source.OpenMemory(bytes.data(), bytes.size());
  return DeclaredPixels(fif, source);
}

TFileBytes Resized(TFileBytes bytes, size_t at, uint32_t first, uint32_t second, int byteCount,
                   bool bigEndian) {
  PutNumber(bytes, at, first, byteCount, bigEndian);
  PutNumber(bytes, at + byteCount, second, byteCount, bigEndian);
  return bytes;
}

TEST(DeclaredPixels, ReadFromJpeg2000AndGifHeaders) {
  const std::string formats = std::string(QUILTORA_TESTDATA_DIR) + "/formats/";
  const TFileBytes j2k = ReadFileBytes(formats + "rgb_16x12.j2k");
  const TFileBytes jp2 = ReadFileBytes(formats + "rgb_16x12.jp2");
  const TFileBytes gif = EncodeDib(MakeSampleDib(FIT_BITMAP, 8, 5, 3), FIF_GIF);
  ASSERT_GT(j2k.size(), 24u);
  ASSERT_GT(jp2.size(), 56u);
  ASSERT_GT(gif.size(), 10u);
  TFileBytes shifted = Resized(j2k, 8, 16384 + 100, 16384 + 7, 4, true);  // the image area's right and bottom
  shifted = Resized(shifted, 16, 100, 7, 4, true);                        // and its left and top
  struct Case {
    const char* name;
    FREE_IMAGE_FORMAT fif;
    TFileBytes bytes;
    uint64_t pixels;
  };
  const Case cases[] = {
      {"codestream", FIF_J2K, j2k, 16 * 12},
      {"codestream of the largest size", FIF_J2K, Resized(j2k, 8, 16384, 16384, 4, true), kLargest},
      {"codestream with an offset image area", FIF_J2K, shifted, kLargest},
      {"codestream larger than the largest", FIF_J2K, Resized(j2k, 8, 30000, 40000, 4, true), kLargest},
      {"codestream cut in its header", FIF_J2K, TFileBytes(j2k.begin(), j2k.begin() + 20), 0},
      // ihdr: its height, then its width.
      {"boxed", FIF_JP2, jp2, 16 * 12},
      {"boxed, of the largest size", FIF_JP2, Resized(jp2, 0x30, 16384, 16384, 4, true), kLargest},
      {"boxed, cut before its image header", FIF_JP2, TFileBytes(jp2.begin(), jp2.begin() + 0x30), 0},
      {"GIF", FIF_GIF, gif, 5 * 3},
      {"GIF of the largest size", FIF_GIF, Resized(gif, 6, 16384, 16384, 2, false), kLargest},
      {"GIF of no size", FIF_GIF, Resized(gif, 6, 0, 0, 2, false), 0},
      {"another format", FIF_PNG, gif, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(PixelsDeclaredBy(c.fif, c.bytes), c.pixels) << c.name;
}

// A decode reports such a size as declared, as for formats whose header FreeImage reads.
class TExpectedPixels : public TDecodeOutput {
 public:
  void Format(TImageFileFormat) override {}
  void ExpectPixels(uint64_t pixelCount, bool isDeclared) override {
    pixels = pixelCount;
    declared = isDeclared;
  }
  bool BeginPixels(uint32_t, uint32_t) override { return true; }
  bool WriteRows(const void*, size_t) override { return true; }

  uint64_t pixels = 0;
  bool declared = false;
};

TEST(DeclaredPixels, AreReportedByTheDecode) {
  const TFileBytes jp2 = ReadFileBytes(std::string(QUILTORA_TESTDATA_DIR) + "/formats/rgb_16x12.jp2");
  TImageFileSource source;
  source.OpenMemory(jp2.data(), jp2.size());
  TDecodeRequest request;
  request.fromMemory = 1;
  TExpectedPixels output;
  EXPECT_EQ(DecodeImageFile(source, request, output), 0);
  EXPECT_EQ(output.pixels, 16u * 12);
  EXPECT_TRUE(output.declared);
}

}  // namespace
