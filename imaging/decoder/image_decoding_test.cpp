// Decoding in the decoder program's worker, run here in the test's own process on files
// known not to crash FreeImage: what a decode reports, and cut OpenEXR headers.
#include "imaging/decoder/image_decoding.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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
