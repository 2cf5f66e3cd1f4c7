// JPEG files whose scans do not hold the whole image, which libjpeg decodes without a
// word (scans removed, arithmetic-coded data cut or outgrown) or with a warning it also
// gives for harmless bytes (data a scan left over), are damaged; whole files in every
// coding, and whole files that libjpeg warns about harmlessly, load as they are.
// Fixtures are written with libjpeg and edited in memory.
#include "imaging/decoder/jpeg_scan_data.h"

#include <gtest/gtest.h>

// clang-format off
#include <cstdio>  // jpeglib.h uses FILE and size_t without declaring them
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "imaging/decoder/decode_test_support.h"
#include "imaging/test_image_files.h"

namespace {

// Where each marker with the code stands (entropy-coded data follows each 0xFF of its own
// with 0x00, so the pair stands only for the marker).
std::vector<size_t> MarkerOffsets(const TFileBytes& bytes, uint8_t code) {
  std::vector<size_t> offsets;
  for (size_t i = 0; i + 1 < bytes.size(); ++i)
    if (bytes[i] == 0xFF && bytes[i + 1] == code) offsets.push_back(i);
  return offsets;
}

constexpr uint8_t kStartOfScan = 0xDA, kQuantisationTables = 0xDB, kFirstRestart = 0xD0;
const TFileBytes kEndOfImage = {0xFF, 0xD9};

// Two bytes that are no marker before the first quantisation table: libjpeg skips them
// and warns ("extraneous bytes before marker"), as camera files often make it.
TFileBytes WithExtraneousBytes(const TFileBytes& jpeg) {
  const size_t at = MarkerOffsets(jpeg, kQuantisationTables).at(0);
  return Spliced(jpeg, at, at, {0x12, 0x34});
}

// A comment segment after the last scan, then bytes that are no marker before the end of
// the image: libjpeg skips them and warns, but they follow a segment, not a scan's data.
TFileBytes WithBytesAfterAClosingComment(const TFileBytes& jpeg) {
  const size_t end = jpeg.size() - 2;
  return Spliced(jpeg, end, end, {0xFF, 0xFE, 0x00, 0x04, 'o', 'k', 0x12, 0x34});
}

// Where the entropy-coded data of the scan whose header starts at sosAt ends: at the first
// marker after the header that is no restart marker.
size_t ScanDataEnd(const TFileBytes& bytes, size_t sosAt) {
  for (size_t i = sosAt + 2 + GetNumber(bytes, sosAt + 2, 2, true); i + 1 < bytes.size(); ++i)
    if (bytes[i] == 0xFF && bytes[i + 1] != 0 && (bytes[i + 1] < kFirstRestart || bytes[i + 1] > kFirstRestart + 7))
      return i;
  return bytes.size();
}

TFileBytes WithBytesInserted(const TFileBytes& bytes, size_t at, const TFileBytes& inserted) {
  return Spliced(bytes, at, at, inserted);
}

TEST(JpegScanData, FilesMissingScanDataAreDamaged) {
  const TFileBytes progressive = WriteJpeg({.progressive = true});
  const TFileBytes perComponent = WriteJpeg({.scanPerComponent = true});
  const TFileBytes arithmeticPerComponent = WriteJpeg({.scanPerComponent = true, .arithmetic = true});
  const TFileBytes arithmetic = WriteJpeg({.arithmetic = true});
  const TFileBytes restarts = WithExtraneousBytes(WriteJpeg({.restartRows = 1}));
  const std::vector<size_t> progressiveScans = MarkerOffsets(progressive, kStartOfScan);
  const std::vector<size_t> perComponentScans = MarkerOffsets(perComponent, kStartOfScan);
  const std::vector<size_t> arithmeticScans = MarkerOffsets(arithmeticPerComponent, kStartOfScan);
  ASSERT_EQ(progressiveScans.size(), 10u);
  ASSERT_EQ(perComponentScans.size(), 3u);
  ASSERT_EQ(arithmeticScans.size(), 3u);
  const size_t frame = MarkerOffsets(arithmetic, 0xC9).at(0);
  TFileBytes taller = arithmetic;
  PutNumber(taller, frame + 5, 2 * kJpegHeight, 2, true);  // the frame header's height
  // The data of one restart interval (between the second and third restart markers).
  const size_t second = MarkerOffsets(restarts, 0xD1).at(0), third = MarkerOffsets(restarts, 0xD2).at(0);
  const struct {
    const char* name;
    TFileBytes bytes;
  } cases[] = {
      {"progressive, the first scan only",
       Spliced(progressive, progressiveScans[1], progressive.size(), kEndOfImage)},
      {"a scan per component, the second removed",
       Spliced(perComponent, perComponentScans[1], perComponentScans[2])},
      {"arithmetic, a scan per component, the last removed",
       Spliced(arithmeticPerComponent, arithmeticScans[2], arithmeticPerComponent.size(), kEndOfImage)},
      {"arithmetic, cut at 30 % and ended",
       Spliced(arithmetic, arithmetic.size() * 3 / 10, arithmetic.size(), kEndOfImage)},
      {"arithmetic, the frame twice as tall", taller},
      // libjpeg passes on its first warning only, here a harmless one.
      {"a harmless warning, then a restart interval's data removed", Spliced(restarts, second + 2, third)},
  };
  for (const auto& [name, bytes] : cases) {
    std::vector<uint8_t> pixels;
    EXPECT_EQ(DecodeToRgb8(bytes, pixels), kLoadDamaged) << name;
  }
}

// A scan whose decoder made its last block (or a restart interval's) before the end of its
// data did not decode as written: damaged codes that happen to end early leave data over,
// and the rows are made of wrong blocks. libjpeg takes up to 7 bytes ahead of need and tells
// of no byte of those left over: the sizes and flat tails below end scans where it has taken
// all 7 (at a restart it tells of whole bytes it took).
TEST(JpegScanData, ScanDataLeftOverIsDamaged) {
  const TFileBytes sequential = WriteJpeg({}, 64), restarts = WriteJpeg({.restartRows = 1}, 16);
  const TFileBytes progressive = WriteJpeg({.progressive = true, .width = 56}, 76);
  const TFileBytes progressive80 = WriteJpeg({.progressive = true, .width = 80}, 44);
  const std::vector<size_t> scans = MarkerOffsets(progressive, kStartOfScan);
  const std::vector<size_t> scans80 = MarkerOffsets(progressive80, kStartOfScan);
  ASSERT_EQ(scans.size(), 10u);
  ASSERT_EQ(scans80.size(), 10u);
  const struct {
    const char* name;
    const TFileBytes& bytes;
    size_t at;  // where the data ends
  } places[] = {
      {"sequential, before the end of the image", sequential, sequential.size() - 2},
      {"restart markers, before the second", restarts, MarkerOffsets(restarts, kFirstRestart + 1).at(0)},
      // Progressive scans, whose left-over bytes only a read that has the scans they refine
      // (and not those that refine theirs) finds: the first luma AC scan (two refinements
      // follow), the refinement between them, the last scan.
      {"progressive, the first luma AC scan", progressive, ScanDataEnd(progressive, scans[1])},
      {"progressive, the first luma AC refinement", progressive80, ScanDataEnd(progressive80, scans80[5])},
      {"progressive, the last scan", progressive, progressive.size() - 2},
  };
  for (const auto& [name, bytes, at] : places)
    for (const size_t count : {1, 2, 7, 16}) {
      std::vector<uint8_t> pixels;
      EXPECT_EQ(DecodeToRgb8(WithBytesInserted(bytes, at, OtherBytes(count)), pixels), kLoadDamaged)
          << name << ", " << count << " bytes";
    }
  // An arithmetic decoder reads no further than it needs: libjpeg tells of the bytes it skips.
  const TFileBytes arithmetic = WriteJpeg({.arithmetic = true});
  std::vector<uint8_t> pixels;
  EXPECT_EQ(DecodeToRgb8(WithBytesInserted(arithmetic, arithmetic.size() - 2, OtherBytes(16)), pixels), kLoadDamaged);
}

TEST(JpegScanData, WholeFilesInEveryCodingLoadAsTheyAre) {
  const struct {
    const char* name;
    TFileBytes bytes;
  } wholes[] = {
      {"sequential", WriteJpeg({})},
      {"progressive", WriteJpeg({.progressive = true})},
      {"a scan per component", WriteJpeg({.scanPerComponent = true})},
      {"restart markers", WriteJpeg({.restartRows = 1})},
      {"arithmetic", WriteJpeg({.arithmetic = true})},
      {"arithmetic, progressive", WriteJpeg({.progressive = true, .arithmetic = true})},
      {"progressive, restart markers", WriteJpeg({.progressive = true, .restartRows = 1})},
      {"progressive, refined bit by bit, restart markers", WriteJpeg({.deepProgression = true, .restartRows = 2})},
      {"one pixel", WriteJpeg({.width = 1, .height = 1})},
      {"one pixel, progressive", WriteJpeg({.progressive = true, .width = 1, .height = 1})},
      {"arithmetic, a scan per component", WriteJpeg({.scanPerComponent = true, .arithmetic = true})},
      {"arithmetic, restart markers", WriteJpeg({.arithmetic = true, .restartRows = 1})},
      // Their data ends rows before the image does: the encoder dropped the zeros that the
      // flat rows code to.
      {"arithmetic, flat below row 16", WriteJpeg({.arithmetic = true}, 16)},
      {"arithmetic, progressive, flat below row 16",
       WriteJpeg({.progressive = true, .arithmetic = true}, 16)},
  };
  for (const auto& [name, whole] : wholes) {
    std::vector<uint8_t> pixels, edited;
    ASSERT_EQ(DecodeToRgb8(whole, pixels), 0) << name;
    EXPECT_TRUE(pixels == LibjpegRgb8(whole)) << name;
    // Harmless edits give the same pixels: bytes after the end of the image, bytes that
    // are no marker between segments (a warning that loses nothing).
    TFileBytes trailing = whole;
    trailing.insert(trailing.end(), 300, 0x5A);
    EXPECT_EQ(DecodeToRgb8(trailing, edited), 0) << name;
    EXPECT_TRUE(edited == pixels) << name;
    EXPECT_EQ(DecodeToRgb8(WithExtraneousBytes(whole), edited), 0) << name;
    EXPECT_TRUE(edited == pixels) << name;
    EXPECT_EQ(DecodeToRgb8(WithBytesAfterAClosingComment(whole), edited), 0) << name;
    EXPECT_TRUE(edited == pixels) << name;
  }
}

// The TIFF library passes libjpeg's warnings on as text.
// A frame of more components than libjpeg takes (it takes 10), whose scan names the 70th: the
// checks leave it to the decoder, which cannot decode it.
TEST(JpegScanData, FramesOfMoreComponentsThanTheDecoderTakesAreLeftToIt) {
  constexpr int kComponents = 70;
  TFileBytes bytes = {0xFF, 0xD8, 0xFF, 0xC0, 0, 8 + 3 * kComponents, 8, 0, 8, 0, 8, kComponents};
  for (int c = 0; c < kComponents; ++c) bytes.insert(bytes.end(), {uint8_t(c), 0x11, 0});
  const TFileBytes scan = {0xFF, 0xDA, 0, 8, 1, kComponents - 1, 0, 0, 63, 0, 0x12, 0x34, 0xFF, 0xD9};
  bytes.insert(bytes.end(), scan.begin(), scan.end());
  std::vector<uint8_t> pixels;
  EXPECT_EQ(DecodeToRgb8(bytes, pixels), -2);
}

TEST(JpegScanData, WarningTextsThatLoseDataAreTold) {
  const struct {
    const char* text;
    bool losesData;
  } cases[] = {
      {"Corrupt JPEG data: 2 extraneous bytes before marker 0xda", false},
      // Only a scan's data comes before these markers.
      {"Corrupt JPEG data: 16 extraneous bytes before marker 0xd9", true},
      {"Corrupt JPEG data: 3 extraneous bytes before marker 0xd4", true},
      {"Warning: unknown JFIF revision number 2.01", false},
      {"Premature end of JPEG file", true},
      {"Corrupt JPEG data: premature end of data segment", true},
      {"Corrupt JPEG data: bad Huffman code", true},
      {"Corrupt JPEG data: found marker 0xd9 instead of RST3", true},
  };
  for (const auto& [text, losesData] : cases) EXPECT_EQ(JpegWarningTextLosesData(text), losesData) << text;
}

}  // namespace
