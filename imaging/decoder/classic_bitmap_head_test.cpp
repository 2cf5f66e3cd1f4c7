// BMP files with the later info headers (52, 56, 108 and 124 bytes), which common tools
// write, load with the pixels of the same picture in a classic file, and the checks of
// their pixel data apply to them as to classic files. Fixtures are classic files that
// FreeImage writes or testdata/encodings/ holds, given a later header byte by byte.
#include "imaging/decoder/classic_bitmap_head.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "imaging/decoder/decode_test_support.h"
#include "imaging/test_image_files.h"

namespace {

constexpr uint32_t kInfoHeaderSizes[] = {52, 56, 108, 124};
constexpr uint32_t kBitFields = 3;

uint32_t Little(const TFileBytes& bytes, size_t at) { return GetNumber(bytes, at, 4, false); }
void PutLittle(TFileBytes& bytes, size_t at, uint32_t value) { PutNumber(bytes, at, value, 4, false); }

// The classic file with an info header of infoBytes: its 40 bytes, then the red, green, blue
// and alpha masks (those that follow a classic BI_BITFIELDS header, else the usual ones of
// 8-bit channels, as tools write them whatever the compression), the sRGB colour space from
// 108 bytes on, zeros. The palette and the pixels follow as before, their offset raised.
// asBitFields: a 32-bit BI_RGB file is given BI_BITFIELDS with the usual masks.
TFileBytes WithInfoHeader(TFileBytes classic, uint32_t infoBytes, bool asBitFields = false) {
  if (asBitFields) PutLittle(classic, 30, kBitFields);
  const bool masksAfter = Little(classic, 30) == kBitFields && !asBitFields;
  TFileBytes rest(infoBytes - 40, 0);
  const uint32_t usualMasks[] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u};
  for (size_t i = 0; 40 + 4 * i < std::min(infoBytes, 56u); ++i) PutLittle(rest, 4 * i, usualMasks[i]);
  if (masksAfter) std::copy_n(classic.begin() + 54, 12, rest.begin());
  if (infoBytes >= 108) PutLittle(rest, 16, 0x73524742u);  // "sRGB"
  TFileBytes bytes = Spliced(classic, 54, masksAfter ? 66 : 54, rest);
  PutLittle(bytes, 14, infoBytes);
  const auto raised = static_cast<uint32_t>(bytes.size() - classic.size());
  PutLittle(bytes, 2, Little(classic, 2) + raised);
  PutLittle(bytes, 10, Little(classic, 10) + raised);
  return bytes;
}

// A classic file written bottom-up as written top-down: its rows in the other order and its
// height negated.
TFileBytes TopDown(TFileBytes bytes) {
  const auto height = static_cast<int32_t>(Little(bytes, 22));
  const size_t start = Little(bytes, 10), rowBytes = (bytes.size() - start) / height;
  for (int32_t y = 0; y < height / 2; ++y)
    std::swap_ranges(bytes.begin() + start + y * rowBytes, bytes.begin() + start + (y + 1) * rowBytes,
                     bytes.begin() + start + (height - 1 - y) * rowBytes);
  PutLittle(bytes, 22, static_cast<uint32_t>(-height));
  return bytes;
}

TFileBytes SampleBitmap(int bpp) { return EncodeDib(MakeSampleDib(FIT_BITMAP, bpp, 37, 23), FIF_BMP); }

TFileBytes Encoding(const char* name) {
  return ReadFileBytes(std::string(QUILTORA_TESTDATA_DIR) + "/encodings/" + name);
}

TEST(ClassicBitmapHead, LaterInfoHeadersLoadWithThePixelsOfTheClassicFile) {
  FIBITMAP* rgb = MakeSampleDib(FIT_BITMAP, 24, 37, 23);
  const TFileBytes rgb565 = EncodeDib(FreeImage_ConvertTo16Bits565(rgb), FIF_BMP);
  FreeImage_Unload(rgb);
  ASSERT_EQ(Little(rgb565, 30), kBitFields);
  const struct {
    const char* name;
    TFileBytes classic;
    bool asBitFields;
  } cases[] = {
      {"24-bit", SampleBitmap(24), false},
      {"24-bit, top-down", TopDown(SampleBitmap(24)), false},
      {"32-bit with alpha", SampleBitmap(32), false},
      {"32-bit with alpha, bit fields", SampleBitmap(32), true},
      {"16-bit 5-5-5", SampleBitmap(16), false},
      {"16-bit 5-6-5, bit fields", rgb565, false},
      {"8-bit palette", SampleBitmap(8), false},
      {"4-bit palette", SampleBitmap(4), false},
      {"1-bit palette", SampleBitmap(1), false},
      {"8-bit run-length", Encoding("bmp_rle8.bmp"), false},
      {"4-bit run-length", Encoding("bmp_rle4.bmp"), false},
  };
  for (const auto& [name, classic, asBitFields] : cases) {
    std::vector<uint8_t> expected;
    ASSERT_EQ(DecodeToRgb8(classic, expected), 0) << name;
    for (const uint32_t infoBytes : kInfoHeaderSizes) {
      std::vector<uint8_t> pixels;
      EXPECT_EQ(DecodeToRgb8(WithInfoHeader(classic, infoBytes, asBitFields), pixels), 0)
          << name << ", " << infoBytes;
      EXPECT_TRUE(pixels == expected) << name << ", " << infoBytes;
    }
  }
}

// Damage that only the checks of the file's own bytes find in a classic file is found in
// the later forms too: raw rows read from inside the info header, a run-length bitmap raised
// by a row its codes do not make; and a cut file.
TEST(ClassicBitmapHead, TheChecksOfThePixelDataApplyToLaterInfoHeaders) {
  TFileBytes offsetInsideTheHeader = SampleBitmap(24);
  PutLittle(offsetInsideTheHeader, 10, 14 + 40 - 4);
  TFileBytes runLengthRaised = Encoding("bmp_rle8.bmp");
  PutLittle(runLengthRaised, 22, Little(runLengthRaised, 22) + 1);
  const TFileBytes whole = SampleBitmap(24);
  const TFileBytes cut(whole.begin(), whole.end() - 100);
  for (const uint32_t infoBytes : kInfoHeaderSizes)
    for (const TFileBytes& damaged : {offsetInsideTheHeader, runLengthRaised, cut}) {
      std::vector<uint8_t> pixels;
      EXPECT_EQ(DecodeToRgb8(WithInfoHeader(damaged, infoBytes), pixels), kLoadDamaged) << infoBytes;
    }
}

}  // namespace
