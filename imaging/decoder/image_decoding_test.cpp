// Decoding in the decoder program's worker, run here in the test's own process on files
// known not to crash FreeImage: what a decode reports, and cut OpenEXR headers.
#include "imaging/decoder/image_decoding.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "imaging/test_image_files.h"

namespace {

// What a decode reported.
class TRecordedOutput : public TDecodeOutput {
 public:
  void Format(TImageFileFormat code) override { formats.push_back(code); }
  void ExpectPixels(uint64_t pixelCount, bool isDeclared) override {
    expected.push_back(pixelCount);
    declared.push_back(isDeclared);
  }
  bool BeginPixels(uint32_t width, uint32_t height) override {
    pixels.clear();
    pixels.reserve(size_t{width} * height * 3);
    return true;
  }
  bool WriteRows(const void* rows, size_t byteCount) override {
    const auto* bytes = static_cast<const uint8_t*>(rows);
    pixels.insert(pixels.end(), bytes, bytes + byteCount);
    return true;
  }

  std::vector<TImageFileFormat> formats;
  std::vector<uint64_t> expected;
  std::vector<bool> declared;
  std::vector<uint8_t> pixels;
};

int Decode(const TFileBytes& bytes, TDecodeTarget target, TRecordedOutput& output) {
  TImageFileSource source;
  source.OpenMemory(bytes.data(), bytes.size());
  TDecodeRequest request;
  request.target = target;
  request.fromMemory = 1;
  return DecodeImageFile(source, request, output);
}

TEST(ImageDecoding, ReportsTheFormatTheDeclaredSizeAndThePixelsTopRowFirst) {
  const TFileBytes png = EncodeDib(MakeSampleDib(FIT_BITMAP, 24, 5, 3), FIF_PNG);
  TRecordedOutput output;
  ASSERT_EQ(Decode(png, kDecodeRgb8, output), 0);
  EXPECT_EQ(output.formats, std::vector<TImageFileFormat>{kFormatPNG});
  EXPECT_EQ(output.expected, std::vector<uint64_t>{15});
  EXPECT_EQ(output.declared, std::vector<bool>{true});
  ASSERT_EQ(output.pixels.size(), 45u);
  EXPECT_EQ(output.pixels[3 * 4 + 1], static_cast<uint8_t>(SamplePicture(4, 0, 1) * 255));
  EXPECT_EQ(output.pixels[3 * (2 * 5) + 0], static_cast<uint8_t>(SamplePicture(0, 2, 0) * 255));

  // Only decoded: no pixels asked for.
  TRecordedOutput decodedOnly;
  EXPECT_EQ(Decode(png, kDecodeOnly, decodedOnly), 0);
  EXPECT_TRUE(decodedOnly.pixels.empty());
  // A format without a header-only read may use memory for the largest image.
  TRecordedOutput xbm;
  ASSERT_EQ(Decode(ReadFileBytes(QUILTORA_TESTDATA_DIR "/formats/mono_16x12.xbm"), kDecodeRgb8, xbm), 0);
  EXPECT_EQ(xbm.expected, std::vector<uint64_t>{uint64_t{kMaxImageSide} * kMaxImageSide});
  EXPECT_EQ(xbm.declared, std::vector<bool>{false});
}

// An image of the type, 8 x 2 pixels, its samples (the channels of each pixel in turn) taken
// in turn from the values from the top row on, written as a TIFF.
template <class S>
TFileBytes TypedTiff(FREE_IMAGE_TYPE type, const std::vector<double>& values) {
  FIBITMAP* dib = FreeImage_AllocateT(type, 8, 2);
  const unsigned samplesPerRow = FreeImage_GetLine(dib) / sizeof(S);
  size_t next = 0;
  for (int y = 0; y < 2; ++y) {
    S* row = reinterpret_cast<S*>(FreeImage_GetScanLine(dib, 1 - y));
    for (unsigned i = 0; i < samplesPerRow; ++i) row[i] = static_cast<S>(values[next++ % values.size()]);
  }
  return EncodeDib(dib, FIF_TIFF);
}

// Every type but the standard bitmap is loaded in 8 bits as its float rows, limited to 0..1
// and rounded to the nearest of 256 levels, so that both keep the brightness the file
// holds: 16-bit grey of 4660 (7 %) is 18, not white, as a stretch of the image's own range
// to 0..255 made it; 291..694 is 1..3, not 21..255.
TEST(ImageDecoding, EightBitRowsOfWiderTypesAreTheFloatRowsRounded) {
  const double nan = std::nan("");
  const std::vector<double> unitFloats = {-0.5, 0.0, 0.002, 0.25, 0.5, 0.999, 1.0, 1.5, 12.0, nan};
  const std::vector<double> sixteenBits = {4660, 291, 694, 0, 128, 1799, 32768, 65280, 65535};
  const struct {
    const char* name;
    TFileBytes tiff;
  } cases[] = {
      {"16-bit grey", TypedTiff<uint16_t>(FIT_UINT16, sixteenBits)},
      {"16-bit signed grey", TypedTiff<int16_t>(FIT_INT16, {-32768, -32000, -1, 0, 1000, 32767})},
      {"32-bit grey", TypedTiff<uint32_t>(FIT_UINT32, {0, 1, 16843009, 2147483648.0, 4294967295.0})},
      {"32-bit signed grey", TypedTiff<int32_t>(FIT_INT32, {-2147483648.0, -1, 0, 1000000000, 2147483647})},
      {"float grey", TypedTiff<float>(FIT_FLOAT, unitFloats)},
      {"double grey", TypedTiff<double>(FIT_DOUBLE, unitFloats)},
      {"16-bit RGB", TypedTiff<uint16_t>(FIT_RGB16, sixteenBits)},
      {"16-bit RGBA", TypedTiff<uint16_t>(FIT_RGBA16, sixteenBits)},
      {"float RGB", TypedTiff<float>(FIT_RGBF, unitFloats)},
      {"float RGBA", TypedTiff<float>(FIT_RGBAF, unitFloats)},
  };
  for (const auto& [name, tiff] : cases) {
    ASSERT_FALSE(tiff.empty()) << name;
    TRecordedOutput eightBit, floats;
    ASSERT_EQ(Decode(tiff, kDecodeRgb8, eightBit), 0) << name;
    ASSERT_EQ(Decode(tiff, kDecodeRgbFloat, floats), 0) << name;
    ASSERT_EQ(floats.pixels.size(), eightBit.pixels.size() * sizeof(float)) << name;
    for (size_t i = 0; i < eightBit.pixels.size(); ++i) {
      float value;
      std::memcpy(&value, &floats.pixels[i * sizeof(float)], sizeof value);
      const double limited = std::isnan(value) ? 0.0 : std::clamp(static_cast<double>(value), 0.0, 1.0);
      ASSERT_EQ(eightBit.pixels[i], std::lround(limited * 255)) << name << ", sample " << i;
    }
  }
  TRecordedOutput grey;
  ASSERT_EQ(Decode(TypedTiff<uint16_t>(FIT_UINT16, {4660, 291, 694}), kDecodeRgb8, grey), 0);
  EXPECT_EQ(std::vector<uint8_t>(grey.pixels.begin(), grey.pixels.begin() + 9),
            std::vector<uint8_t>({18, 18, 18, 1, 1, 1, 3, 3, 3}));
}

// 32-bit integer grey: writers that scale to 32 bits use the type's whole range, PIL keeps
// values as they are (a flat grey in the whole range). Samples that lie within 24 bits of each
// other are shown from their own least to greatest; a flat image black.
TEST(ImageDecoding, ThirtyTwoBitIntegerGreyIsShownFromItsOwnRangeWithinTwentyFourBits) {
  const struct {
    const char* name;
    TFileBytes tiff;
    std::vector<uint8_t> firstRow;
  } cases[] = {
      {"signed, 0 to 3", TypedTiff<int32_t>(FIT_INT32, {0, 1, 2, 3}), {0, 85, 170, 255, 0, 85, 170, 255}},
      {"signed, below 0", TypedTiff<int32_t>(FIT_INT32, {-200000, -100000, 0, 200000}),
       {0, 64, 128, 255, 0, 64, 128, 255}},
      {"unsigned", TypedTiff<uint32_t>(FIT_UINT32, {100, 200, 300, 200}), {0, 128, 255, 128, 0, 128, 255, 128}},
      {"flat", TypedTiff<int32_t>(FIT_INT32, {7}), std::vector<uint8_t>(8, 0)},
      {"unsigned, scaled to 32 bits", TypedTiff<uint32_t>(FIT_UINT32, {16843009.0 * 10, 16843009.0 * 20}),
       {10, 20, 10, 20, 10, 20, 10, 20}},
      {"signed, scaled to 32 bits", TypedTiff<int32_t>(FIT_INT32, {-2147483648.0 + 16843009.0 * 10, 1e9}),
       {10, 187, 10, 187, 10, 187, 10, 187}},
  };
  for (const auto& [name, tiff, firstRow] : cases) {
    TRecordedOutput eightBit, floats;
    ASSERT_EQ(Decode(tiff, kDecodeRgb8, eightBit), 0) << name;
    ASSERT_EQ(Decode(tiff, kDecodeRgbFloat, floats), 0) << name;
    for (size_t x = 0; x < firstRow.size(); ++x) {
      float value;
      std::memcpy(&value, &floats.pixels[x * 3 * sizeof(float)], sizeof value);
      EXPECT_EQ(eightBit.pixels[x * 3], firstRow[x]) << name << ", pixel " << x;
      EXPECT_NEAR(value * 255, firstRow[x], 0.5) << name << ", pixel " << x;
    }
  }
}

// Runs work in a child process and returns its exit code, or -1 when it has not ended
// within the deadline (the child is then killed) or did not end normally.
int ExitCodeWithin(std::chrono::seconds deadline, const std::function<int()>& work) {
  const pid_t child = fork();
  if (child == 0) _exit(work());
  if (child < 0) return -1;
  const auto end = std::chrono::steady_clock::now() + deadline;
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// OpenEXR takes a short read for a whole one: on the stale bytes of a cut header it loops
// for ever (the decoder program's limits would end it, but only after seconds).
TEST(ImageDecoding, CutOpenExrHeadersAreDamagedAtOnce) {
  const TFileBytes whole = EncodeDib(MakeSampleDib(FIT_RGBF, 96, 64, 48), FIF_EXR, EXR_DEFAULT);
  std::vector<TFileBytes> cuts = {{'v', '/', '1', 0x01, 0x02, 0x00, 0x00, 0x00}};
  for (size_t length = 8; length <= 200; ++length) cuts.emplace_back(whole.begin(), whole.begin() + length);
  const int exitCode = ExitCodeWithin(std::chrono::seconds(120), [&cuts] {
    for (const TFileBytes& cut : cuts) {
      TRecordedOutput output;
      if (Decode(cut, kDecodeRgbFloat, output) != kLoadDamaged) return 1;
    }
    return 0;
  });
  EXPECT_NE(exitCode, -1) << "a cut OpenEXR header hung the decoder";
  EXPECT_EQ(exitCode, 0) << "a cut OpenEXR header was not refused as damaged";
}

}  // namespace
