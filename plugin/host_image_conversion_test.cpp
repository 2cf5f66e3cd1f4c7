/*
 * Tests the host image conversion functions against a RecordingHost, whose suites log every
 * acquisition, release and suite call (spaces, counts, the last Color8 records) and can refuse the
 * suite, hand it out as null, drop single functions, or make one function fail from a given row
 * on. Each test or case builds its own RecordingHost, so its counters start at zero. Host rows
 * come from HostRows, which places the area 8 bytes into a buffer of 0xEE sentinels; callers pass
 * data() + 8 and compare whole buffers, so a write outside the area shows up as a changed
 * sentinel.
 */
#include "plugin/host_image_conversion.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "plugin/recording_host.h"

namespace {

// Host rows with a padded step and sentinel bytes around the area.
std::vector<uint8_t> HostRows(uint32_t bytesPerPixel, uint32_t width, uint32_t height, int32_t step, bool wide) {
  // The 16 extra bytes give 8 sentinel bytes before the area and 8 after it; for example a step of
  // 10 and 2 rows give 36 bytes, with the area starting at offset 8.
  std::vector<uint8_t> rows(size_t(step) * height + 16, 0xEE);
  uint32_t seed = 12345;
  for (uint32_t y = 0; y < height; ++y) {
    // With wide samples the index moves two bytes at a time, so each random value fills one 16-bit
    // sample instead of one byte.
    for (uint32_t i = 0; i < width * bytesPerPixel; i += wide ? 2 : 1) {
      // A fixed seed and a linear congruential step make the pixels the same on every run; the
      // value is taken from bits 16 to 23 of the state.
      seed = seed * 1103515245u + 12345u;
      const uint8_t value = uint8_t(seed >> 16);
      uint8_t* at = rows.data() + 8 + size_t(y) * step + i;
      if (wide) {
        // Multiplying by 257 repeats the byte in both halves (0x7A becomes 0x7A7A); the round-trip
        // tests expect such samples back exactly after they pass through 8 bits.
        const uint16_t sample = uint16_t(value * 257);
        // Copied in native byte order, the order in which the host's 16-bit samples are read as
        // uint16_t.
        std::memcpy(at, &sample, 2);
      } else {
        *at = value;
      }
    }
  }
  return rows;
}

TEST(HostImageConversion, ModeTables) {
  // bytes and bytesWithAlpha are whole-pixel sizes, channels the colour channels only, sampleBytes
  // the size of one sample.
  struct Case { int32_t mode; int16_t space; uint32_t bytes, bytesWithAlpha, channels, sampleBytes; };
  // Mode 0 has table entries here, yet the unsupported-modes test expects it to fail conversion,
  // so a non-zero size alone does not make a mode convertible.
  const Case cases[] = {
      {0, host::kSpaceGray, 1, 2, 1, 1},   {1, host::kSpaceGray, 1, 2, 1, 1},
      {3, host::kSpaceRGB, 3, 4, 3, 1},    {4, host::kSpaceCMYK, 4, 5, 4, 1},
      {5, host::kSpaceHSL, 3, 4, 3, 1},    {6, host::kSpaceHSB, 3, 4, 3, 1},
      {9, host::kSpaceLab, 3, 4, 3, 1},    {10, host::kSpaceGray, 2, 4, 1, 2},
      {11, host::kSpaceRGB, 6, 8, 3, 2},   {13, host::kSpaceCMYK, 8, 10, 4, 2},
      {15, host::kSpaceGray, 2, 4, 1, 2},  {16, host::kSpaceRGB, 0, 0, 0, 0},
      {-1, host::kSpaceRGB, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(ImageModeToColorSpace(c.mode), c.space);
    EXPECT_EQ(ImageModeBytesPerPixel(c.mode, false), c.bytes);
    EXPECT_EQ(ImageModeBytesPerPixel(c.mode, true), c.bytesWithAlpha);
    EXPECT_EQ(ImageModeChannelCount(c.mode), c.channels);
    EXPECT_EQ(ImageModeBytesPerChannel(c.mode), c.sampleBytes);
  }
}

// Every supported mode, with and without transparency: host -> RGB + alpha -> host gives the
// host's bytes back exactly (CMYK's first channel has no place in RGB: the others must
// survive), and nothing outside the area is written.
TEST(HostImageConversion, EverySupportedModeRoundTripsExactly) {
  const uint32_t width = 37, height = 5;
  // Modes 0, 2, 7 and 14 are left out; they are the ones the unsupported-modes test expects to
  // fail.
  for (int32_t mode : {1, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 15}) {
    for (bool alpha : {false, true}) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " alpha " << alpha);
      RecordingHost host;
      const uint32_t bpp = ImageModeBytesPerPixel(mode, alpha);
      // Six padding bytes after each row catch writes past the area; mode 11 with alpha has 8
      // bytes a pixel, giving a step of 37 * 8 + 6 = 302.
      const int32_t step = int32_t(width * bpp + 6);
      const std::vector<uint8_t> input = HostRows(bpp, width, height, step, mode >= 10);
      std::vector<uint8_t> rgb(width * height * 3), plane(width * height, 0);
      // split = true: the RGB rows are tight (width * 3 a row) and the plane, one byte a pixel,
      // receives the transparency only when the mode carries it.
      ASSERT_TRUE(ConvertHostImage(rgb.data(), width * 3, host::kModeRGB, input.data() + 8, step, mode,
                                   alpha ? plane.data() : nullptr, width, true, width, height, &host.record));
      std::vector<uint8_t> output(input.size(), 0xEE);
      for (uint32_t y = 0; y < height; ++y) std::memset(output.data() + 8 + size_t(y) * step + width * bpp, 0xEE, 6);
      // split = false on the way back, so the plane supplies the host's transparency instead of
      // receiving it.
      ASSERT_TRUE(ConvertHostImage(output.data() + 8, step, mode, rgb.data(), width * 3, host::kModeRGB,
                                   alpha ? plane.data() : nullptr, width, false, width, height, &host.record));
      std::vector<uint8_t> expected = input;
      // A CMYK pixel's first channel has no place in RGB, so the output's bytes of that channel
      // (two bytes a pixel in mode 13) are copied into the expectation, and only the other
      // channels are compared.
      if (ImageModeChannelCount(mode) == 4) {
        const uint32_t bytesPerChannel = mode >= 10 ? 2 : 1;
        for (uint32_t y = 0; y < height; ++y)
          for (uint32_t x = 0; x < width; ++x)
            for (uint32_t b = 0; b < bytesPerChannel; ++b)
              expected[8 + size_t(y) * step + x * bpp + b] = output[8 + size_t(y) * step + x * bpp + b];
      }
      EXPECT_EQ(output, expected);
      // One acquisition and one release for each of the two conversions.
      EXPECT_EQ(host.acquired, 2);
      EXPECT_EQ(host.released, 2);
    }
  }
}

TEST(HostImageConversion, LabBytesBecomeColor8AndComeBackAsRgb) {
  RecordingHost host;
  const uint8_t lab[] = {10, 20, 30, 40, 50, 60};
  uint8_t rgb[6] = {};
  ASSERT_TRUE(ConvertHostImage(rgb, 6, host::kModeRGB, lab, 6, host::kModeLab, nullptr, 0, true, 2, 1, &host.record));
  ASSERT_EQ(host.convert8Spaces.size(), 1u);
  EXPECT_EQ(host.convert8Spaces[0], (std::pair<int16_t, int16_t>(host::kSpaceLab, host::kSpaceRGB)));
  EXPECT_EQ(host.convert8Counts[0], 2);
  const host::Color8 first = host.lastColors[0];
  // The test expects each Lab pixel packed as a zero byte followed by L, a and b.
  EXPECT_EQ(std::vector<uint8_t>(first.bytes, first.bytes + 4), (std::vector<uint8_t>{0, 10, 20, 30}));
  const uint8_t k = RecordingHost::Key(host::kSpaceLab, host::kSpaceRGB);
  // The test expects each RGB byte to be the Lab byte XORed with the recording host's key for the
  // Lab-to-RGB pair. This shows that the bytes went through the suite and came back out of bytes 1
  // to 3 of each Color8.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(rgb[i], uint8_t(lab[i] ^ k));
}

TEST(HostImageConversion, RgbWithAlphaNeedsNoColourConversionButTheSuite) {
  RecordingHost host;
  // Two pixels with the transparency as the last byte: 200 for the first pixel, 7 for the second.
  const uint8_t rgba[] = {1, 2, 3, 200, 4, 5, 6, 7};
  uint8_t rgb[6] = {}, alpha[2] = {};
  // RGB to RGB calls no Convert8, but the suite is still acquired, which is why a refused suite
  // fails the same call below.
  ASSERT_TRUE(ConvertHostImage(rgb, 6, host::kModeRGB, rgba, 8, host::kModeRGB, alpha, 2, true, 2, 1, &host.record));
  EXPECT_TRUE(host.convert8Spaces.empty());
  EXPECT_EQ(std::vector<uint8_t>(rgb, rgb + 6), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(alpha[0], 200);
  EXPECT_EQ(alpha[1], 7);

  // Refused suite, record without a basic suite, and no record at all: each fails, and the
  // counters stay at one from the first call.
  host.refuseSuite = true;
  EXPECT_FALSE(ConvertHostImage(rgb, 6, host::kModeRGB, rgba, 8, host::kModeRGB, alpha, 2, true, 2, 1, &host.record));
  host::FilterRecord noSuite{};
  EXPECT_FALSE(ConvertHostImage(rgb, 6, host::kModeRGB, rgba, 8, host::kModeRGB, alpha, 2, true, 2, 1, &noSuite));
  EXPECT_FALSE(ConvertHostImage(rgb, 6, host::kModeRGB, rgba, 8, host::kModeRGB, alpha, 2, true, 2, 1, nullptr));
  EXPECT_EQ(host.acquired, 1);
  EXPECT_EQ(host.released, 1);
}

TEST(HostImageConversion, Gray16WithAlphaConvertsFourBytesAPixelThroughTheStagingRow) {
  RecordingHost host;
  // Interleaved gray and alpha samples, each an 8-bit value times 257.
  const uint16_t gray[] = {257 * 9, 257 * 250, 257 * 100, 257 * 3};  // g, a, g, a
  uint8_t rgb[6] = {}, alpha[2] = {};
  ASSERT_TRUE(ConvertHostImage(rgb, 6, host::kModeRGB, reinterpret_cast<const uint8_t*>(gray), 8, host::kModeGray16,
                               alpha, 2, true, 2, 1, &host.record));
  // A single Convert16to8 call takes all four samples, transparency included, before the colour
  // conversion.
  EXPECT_EQ(host.convert16to8Counts, std::vector<int>{4});
  EXPECT_EQ(host.convert8Spaces.size(), 1u);
  // Gray is packed into the last byte of its Color8.
  EXPECT_EQ(host.lastColors[1].bytes[3], 100);
  EXPECT_EQ(alpha[0], 250);
  EXPECT_EQ(alpha[1], 3);
}

TEST(HostImageConversion, CmykWithoutAlphaIsAPlainCopyIntoColor8) {
  RecordingHost host;
  const uint8_t cmyk[] = {1, 2, 3, 4, 5, 6, 7, 8};
  uint8_t rgb[6] = {};
  // Four CMYK bytes fill a Color8 exactly, so without transparency the packed records equal the
  // source bytes.
  ASSERT_TRUE(ConvertHostImage(rgb, 6, host::kModeRGB, cmyk, 8, host::kModeCMYK, nullptr, 0, true, 2, 1, &host.record));
  ASSERT_EQ(host.lastColors.size(), 2u);
  EXPECT_EQ(std::memcmp(host.lastColors.data(), cmyk, 8), 0);
}

TEST(HostImageConversion, UnsupportedModesFailBothWaysAndReleaseTheSuite) {
  for (int32_t mode : {0, 2, 7, 14, 16, -1}) {
    SCOPED_TRACE(mode);
    RecordingHost host;
    std::vector<uint8_t> pixels(64, 7), rgb(64, 0);
    EXPECT_FALSE(ConvertHostImage(rgb.data(), 12, host::kModeRGB, pixels.data(), 12, mode, nullptr, 0, true, 4, 1,
                                  &host.record));
    EXPECT_FALSE(ConvertHostImage(pixels.data(), 12, mode, rgb.data(), 12, host::kModeRGB, nullptr, 0, false, 4, 1,
                                  &host.record));
    // Whether or not the suite was acquired before the mode was refused, acquisitions and releases
    // balance.
    EXPECT_EQ(host.acquired, host.released);
    EXPECT_EQ(rgb, std::vector<uint8_t>(64, 0));
  }
}

// A suite that the host hands out as null, or without a function a conversion calls, fails it
// before anything is written; CanConvertHostImage tells so beforehand for both ways.
TEST(HostImageConversion, IncompleteSuitesFailBeforeWritingAnything) {
  struct Case {
    const char* name;
    int32_t mode;
    // Takes the suite away, or one of its functions; toRgb and fromRgb hold whether each direction
    // is still expected to succeed.
    void (*spoil)(RecordingHost&);
    bool toRgb, fromRgb;  // which way still works
  };
  // RGB48 gets by without Convert8 because RGB to RGB needs no colour conversion. HSB at 8 bits
  // needs neither 16-bit function. Gray16 loses only the way in, CMYK64 only the way back.
  const Case cases[] = {
      {"null suite", host::kModeLab, [](RecordingHost& h) { h.handOutNullSuite = true; }, false, false},
      {"null suite, RGB with alpha", host::kModeRGB, [](RecordingHost& h) { h.handOutNullSuite = true; }, false,
       false},
      {"no Convert8", host::kModeCMYK, [](RecordingHost& h) { h.colorSpace.Convert8 = nullptr; }, false, false},
      {"no Convert8, RGB 48", host::kModeRGB48, [](RecordingHost& h) { h.colorSpace.Convert8 = nullptr; }, true,
       true},
      {"no Convert16to8", host::kModeGray16, [](RecordingHost& h) { h.colorSpace.Convert16to8 = nullptr; }, false,
       true},
      {"no Convert8to16", host::kModeCMYK64, [](RecordingHost& h) { h.colorSpace.Convert8to16 = nullptr; }, true,
       false},
      {"no Convert8to16, 8 bits", host::kModeHSB, [](RecordingHost& h) { h.colorSpace.Convert8to16 = nullptr; },
       true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingHost host;
    c.spoil(host);
    // Only the RGB case uses a transparency plane, so that even the conversion that needs no
    // colour change must fail on a null suite.
    const bool alpha = c.mode == host::kModeRGB;
    const uint32_t bytes = ImageModeBytesPerPixel(c.mode, alpha);
    std::vector<uint8_t> pixels(size_t(bytes) * 4, 77), rgb(12, 0), planeOfAlpha(4, 0);
    const std::vector<uint8_t> pixelsBefore = pixels;
    EXPECT_EQ(ConvertHostImage(rgb.data(), 12, host::kModeRGB, pixels.data(), int32_t(bytes) * 4, c.mode,
                               alpha ? planeOfAlpha.data() : nullptr, 4, true, 4, 1, &host.record),
              c.toRgb);
    if (!c.toRgb) {
      EXPECT_EQ(rgb, std::vector<uint8_t>(12, 0));
    }
    EXPECT_EQ(ConvertHostImage(pixels.data(), int32_t(bytes) * 4, c.mode, rgb.data(), 12, host::kModeRGB,
                               alpha ? planeOfAlpha.data() : nullptr, 4, false, 4, 1, &host.record),
              c.fromRgb);
    if (!c.fromRgb) {
      EXPECT_EQ(pixels, pixelsBefore);
    }
    // CanConvertHostImage must agree with the two directions together: it is true only when both
    // succeed.
    EXPECT_EQ(CanConvertHostImage(c.mode, &host.record), c.toRgb && c.fromRgb);
    EXPECT_EQ(host.acquired, host.released);
  }
  RecordingHost host;
  EXPECT_TRUE(CanConvertHostImage(host::kModeLab48, &host.record));
  EXPECT_FALSE(CanConvertHostImage(host::kModeIndexedColor, &host.record));
  EXPECT_FALSE(CanConvertHostImage(host::kModeRGB, nullptr));
  host.refuseSuite = true;
  EXPECT_FALSE(CanConvertHostImage(host::kModeRGB, &host.record));
}

// A suite function that reports a failure fails the conversion at once: no later suite call,
// nothing written from the failing row on, the suite released. One call a row here.
TEST(HostImageConversion, ASuiteFunctionThatFailsEndsTheConversion) {
  struct Case {
    const char* name;
    int32_t sourceMode, destinationMode;
    // Pointers to members pick which function fails (from the row failingRow on) and which call
    // log to check.
    int RecordingHost::*failsFrom;
    std::vector<int> RecordingHost::*calls;
    int failingRow;
  };
  const Case cases[] = {
      {"16 to 8 bits, first row", host::kModeRGB48, host::kModeRGB, &RecordingHost::convert16to8FailsFrom,
       &RecordingHost::convert16to8Counts, 0},
      {"16 to 8 bits, third row", host::kModeGray16, host::kModeRGB, &RecordingHost::convert16to8FailsFrom,
       &RecordingHost::convert16to8Counts, 2},
      {"colour conversion in", host::kModeLab, host::kModeRGB, &RecordingHost::convert8FailsFrom,
       &RecordingHost::convert8Counts, 1},
      {"8 to 16 bits, second row", host::kModeRGB, host::kModeCMYK64, &RecordingHost::convert8to16FailsFrom,
       &RecordingHost::convert8to16Counts, 1},
      {"colour conversion back", host::kModeRGB, host::kModeHSL, &RecordingHost::convert8FailsFrom,
       &RecordingHost::convert8Counts, 0},
  };
  const uint32_t width = 6, height = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingHost host;
    host.*c.failsFrom = c.failingRow;
    const uint32_t sourceBytes = ImageModeBytesPerPixel(c.sourceMode, false);
    const uint32_t destinationBytes = ImageModeBytesPerPixel(c.destinationMode, false);
    // Two padding bytes after each destination row.
    const int32_t step = int32_t(width * destinationBytes + 2);
    const std::vector<uint8_t> source =
        HostRows(sourceBytes, width, height, int32_t(width * sourceBytes), c.sourceMode >= host::kModeGray16);
    std::vector<uint8_t> destination(size_t(step) * height, 0xEE);
    EXPECT_FALSE(ConvertHostImage(destination.data(), step, c.destinationMode, source.data() + 8,
                                  int32_t(width * sourceBytes), c.sourceMode, nullptr, 0, true, width, height,
                                  &host.record));
    // One call per row, stopping at the failing one: a failure at the third row (failingRow 2)
    // leaves three calls logged.
    EXPECT_EQ((host.*c.calls).size(), size_t(c.failingRow) + 1);
    // Rows before the failing one may be written; from its start on, every byte must still be
    // 0xEE. For "8 to 16 bits, second row" (CMYK64, 8 bytes a pixel) the step is 6 * 8 + 2 = 50,
    // so bytes from 50 on must be untouched.
    const size_t firstUnwritten = size_t(c.failingRow) * step;
    EXPECT_EQ(std::vector<uint8_t>(destination.begin() + long(firstUnwritten), destination.end()),
              std::vector<uint8_t>(destination.size() - firstUnwritten, 0xEE));
    EXPECT_EQ(host.acquired, 1);
    EXPECT_EQ(host.released, 1);
  }
}

// A suite that claims success and writes nothing: its rows come back as zero samples, never
// as heap bytes (the address sanitizer fills fresh heap memory with 0xBE).
TEST(HostImageConversion, RowsASuiteNeverWroteAreZero) {
  const uint32_t width = 40, height = 3;
  RecordingHost host;
  // Failure code 0 makes the calls that should fail report success instead, while, as the test
  // states, writing nothing.
  host.failure = 0;
  host.convert16to8FailsFrom = 0;
  const uint32_t bpp = ImageModeBytesPerPixel(host::kModeRGB48, true);
  const std::vector<uint8_t> input = HostRows(bpp, width, height, int32_t(width * bpp), true);
  std::vector<uint8_t> rgb(width * height * 3, 0xEE), alpha(width * height, 0xEE);
  ASSERT_TRUE(ConvertHostImage(rgb.data(), int32_t(width * 3), host::kModeRGB, input.data() + 8,
                               int32_t(width * bpp), host::kModeRGB48, alpha.data(), int32_t(width), true,
                               width, height, &host.record));
  // Both the colour rows and the alpha plane must come back as zeros, not as leftover buffer
  // contents.
  EXPECT_EQ(rgb, std::vector<uint8_t>(rgb.size(), 0));
  EXPECT_EQ(alpha, std::vector<uint8_t>(alpha.size(), 0));
}

// The way back writes the host's rows only once every row converted: a suite failing half-way
// leaves them as they were; one that claims success writing nothing gives zero samples.
TEST(HostImageConversion, TheWayBackWritesEveryRowOrNone) {
  const uint32_t width = 30, height = 4;
  const uint32_t bpp = ImageModeBytesPerPixel(host::kModeRGB48, true);
  const int32_t step = int32_t(width * bpp + 4);
  std::vector<uint8_t> rgb = HostRows(3, width, height, int32_t(width * 3), false);
  std::vector<uint8_t> alpha = HostRows(1, width, height, int32_t(width), false);
  RecordingHost sound;
  std::vector<uint8_t> converted(size_t(step) * height, 0xEE);
  // The reference result from a suite without faults, used as the expectation of the first case.
  ASSERT_TRUE(ConvertHostImage(converted.data(), step, host::kModeRGB48, rgb.data() + 8, int32_t(width * 3),
                               host::kModeRGB, alpha.data() + 8, int32_t(width), false, width, height,
                               &sound.record));
  std::vector<uint8_t> zeros(converted.size(), 0xEE);
  // Zero samples over each row's area, with the four padding bytes left as 0xEE.
  for (uint32_t y = 0; y < height; ++y) std::memset(zeros.data() + size_t(y) * step, 0, width * bpp);
  struct Case {
    const char* name;
    int failsFrom;
    int32_t failure;
    bool succeeds;
    const std::vector<uint8_t>& expected;
  };
  const std::vector<uint8_t> untouched(converted.size(), 0xEE);
  // A failsFrom of -1 never fails; failure 7 checks that a nonzero code other than the default
  // also fails.
  const Case cases[] = {{"sound suite", -1, -1, true, converted},
                        {"fails at the third row", 2, -1, false, untouched},
                        {"fails at the last row", 3, 7, false, untouched},
                        {"claims success writing nothing", 0, 0, true, zeros}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingHost host;
    host.convert8to16FailsFrom = c.failsFrom;
    host.failure = c.failure;
    std::vector<uint8_t> output(converted.size(), 0xEE);
    // Even a failure at the very last row must leave the host's rows untouched, since the copy
    // happens only once every row has converted.
    EXPECT_EQ(ConvertBackToHost(output.data(), step, host::kModeRGB48, rgb.data() + 8, int32_t(width * 3),
                                alpha.data() + 8, int32_t(width), width, height, &host.record),
              c.succeeds);
    EXPECT_EQ(output, c.expected);
    EXPECT_EQ(host.acquired, host.released);
  }
}

// The suite's counts are 16-bit: a long 16-bit row goes in pieces of whole pixels.
TEST(HostImageConversion, LongRowsReachTheSuiteInPiecesOfWholePixels) {
  RecordingHost host;
  // 40000 samples exceed the 16-bit count's maximum of 32767, so the row must be split.
  const uint32_t width = 10000;  // RGB48 with alpha: 40000 samples a row
  const uint32_t bpp = ImageModeBytesPerPixel(host::kModeRGB48, true);
  const std::vector<uint8_t> input = HostRows(bpp, width, 1, int32_t(width * bpp), true);
  std::vector<uint8_t> rgb(width * 3), alpha(width), output(input.size(), 0xEE);
  // A step of 0 is enough for a single row.
  ASSERT_TRUE(ConvertHostImage(rgb.data(), 0, host::kModeRGB, input.data() + 8, 0, host::kModeRGB48, alpha.data(),
                               0, true, width, 1, &host.record));
  ASSERT_TRUE(ConvertHostImage(output.data() + 8, 0, host::kModeRGB48, rgb.data(), 0, host::kModeRGB, alpha.data(),
                               0, false, width, 1, &host.record));
  EXPECT_EQ(output, input);
  int total = 0;
  for (int count : host.convert16to8Counts) {
    EXPECT_LE(count, 32767);
    // Whole pixels mean a multiple of four samples: pieces of 32764 and 7236 would pass, for
    // instance.
    EXPECT_EQ(count % 4, 0);
    total += count;
  }
  EXPECT_EQ(total, 40000);
}

TEST(HostImageConversion, RowCopiesSkipTheirOwnMemory) {
  std::vector<uint8_t> rows = {1, 2, 3, 4, 5, 6};
  // Same source and destination: the call must copy nothing.
  CopyHostRows(2, 1, rows.data(), 6, rows.data(), 6);
  EXPECT_EQ(rows, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));

  TImageMaskPair pair;
  std::vector<uint8_t> source = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2}, copy(12);
  ASSERT_TRUE(TImageMaskPair::CreateFromHost(pair, 2, 2, source.data(), 6, copy.data(), 6, 0, 0, 0, nullptr, 0, 77));
  std::vector<uint8_t> destination(2 * 8, 0xEE), alpha(2 * 3, 0xEE);
  CopyTextureToHostBuffers(pair, 2, 2, destination.data(), 8, alpha.data(), 3);
  // Six bytes of pixels a row, then two sentinel bytes of the destination step of 8.
  EXPECT_EQ(destination, (std::vector<uint8_t>{9, 8, 7, 6, 5, 4, 0xEE, 0xEE, 3, 2, 1, 0, 1, 2, 0xEE, 0xEE}));
  // The mask's value 77 is written two bytes a row into a step of 3.
  EXPECT_EQ(alpha, (std::vector<uint8_t>{77, 77, 0xEE, 77, 77, 0xEE}));
  ASSERT_EQ(pair.image->GetPixels(), copy.data());  // the texture borrows the tight output rows
  // The destination is the texture's own memory and the alpha destination the mask's own, so both
  // copies are skipped, leaving copy holding the source pixels and the mask still 77.
  CopyTextureToHostBuffers(pair, 2, 2, copy.data(), 6, pair.mask->GetPixels(), 2);
  EXPECT_EQ(copy, source);
  EXPECT_EQ(pair.mask->GetPixels()[3], 77);
  TImageMaskPair::Free(pair);
}

}  // namespace
