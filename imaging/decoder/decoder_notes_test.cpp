// The decoders' notes as the decode weighs them: a valid file of each harmless note loads
// with its picture, a file whose picture FreeImage would lose is refused as image data that
// cannot be decoded, and damaged data is still damage. Files written byte by byte, edited
// from testdata/formats/, or written by other encoders (testdata/jpeg2000/).
#include "imaging/decoder/decoder_notes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "imaging/decoder/decode_test_support.h"
#include "imaging/test_image_files.h"

namespace {

TFileBytes FloatBytes(float value) {
  TFileBytes bytes(4);
  std::memcpy(bytes.data(), &value, 4);
  return bytes;
}

// An uncompressed scan-line OpenEXR file of 4 x 2 pixels whose float channels (named in
// alphabetical order, as the format keeps them) each hold one value.
TFileBytes OpenExr(const std::map<std::string, float>& channels) {
  constexpr uint32_t kWidth = 4, kHeight = 2;
  const auto attribute = [](const char* name, const char* type, const TFileBytes& value) {
    return Joined({Text(name), Text(type), Little32Bytes(static_cast<uint32_t>(value.size())), value});
  };
  TFileBytes list, line;
  for (const auto& [name, value] : channels) {
    list = Joined({list, Text(name), Little32Bytes(2), Little32Bytes(0), Little32Bytes(1), Little32Bytes(1)});
    for (uint32_t x = 0; x < kWidth; ++x) line = Joined({line, FloatBytes(value)});
  }
  const TFileBytes window = Joined({Little32Bytes(0), Little32Bytes(0), Little32Bytes(kWidth - 1), Little32Bytes(kHeight - 1)});
  TFileBytes header = Joined({Little32Bytes(20000630), Little32Bytes(2), attribute("channels", "chlist", Joined({list, {0}})),
                              attribute("compression", "compression", {0}), attribute("dataWindow", "box2i", window),
                              attribute("displayWindow", "box2i", window), attribute("lineOrder", "lineOrder", {0}),
                              attribute("pixelAspectRatio", "float", FloatBytes(1)),
                              attribute("screenWindowCenter", "v2f", TFileBytes(8, 0)),
                              attribute("screenWindowWidth", "float", FloatBytes(1)), {0}});
  const size_t firstLine = header.size() + 8 * kHeight, lineBytes = 8 + line.size();
  for (uint32_t y = 0; y < kHeight; ++y)
    header = Joined({header, Little32Bytes(static_cast<uint32_t>(firstLine + y * lineBytes)), Little32Bytes(0)});
  for (uint32_t y = 0; y < kHeight; ++y)
    header = Joined({header, Little32Bytes(y), Little32Bytes(static_cast<uint32_t>(line.size())), line});
  return header;
}

// A JPEG 2000 codestream's main header segment of the marker: where its length lies.
size_t SegmentOf(const TFileBytes& codestream, uint8_t marker) {
  for (size_t at = 2; at + 4 <= codestream.size(); at += 2 + GetNumber(codestream, at + 2, 2, true))
    if (codestream[at + 1] == marker) return at + 2;
  return 0;
}

// An 8-bit indexed PSD of 2 x 2 pixels (indices 0 to 3), its colour table of 256 colours
// (red 60 i, green 255 - 60 i, blue 20), uncompressed; with the image resource that counts
// the colours used (4) or, as ImageMagick writes it, without.
TFileBytes IndexedPhotoshop(bool colourCount) {
  TFileBytes table(768);
  for (uint32_t i = 0; i < 4; ++i) {
    table[i] = static_cast<uint8_t>(60 * i);
    table[256 + i] = static_cast<uint8_t>(255 - 60 * i);
    table[512 + i] = 20;
  }
  const TFileBytes count = {'8', 'B', 'I', 'M', 0x04, 0x16, 0, 0, 0, 0, 0, 2, 0, 4};
  const TFileBytes resources = colourCount ? count : TFileBytes{};
  const auto big = [](uint32_t value, int byteCount) { return NumberBytes(value, byteCount, true); };
  return Joined({{'8', 'B', 'P', 'S'}, big(1, 2), TFileBytes(6, 0), big(1, 2), big(2, 4), big(2, 4), big(8, 2),
                 big(2, 2), big(768, 4), table, big(static_cast<uint32_t>(resources.size()), 4), resources,
                 big(0, 4), big(0, 2), {0, 1, 2, 3}});
}

// An 8-bit run-length BMP of 4 x 2 pixels (two colours), each line a run and an end of line,
// the bitmap's end after the last: most writers end a bitmap so.
TFileBytes RunLengthBitmap(uint8_t firstRun) {
  const TFileBytes data = {firstRun, 1, 0, 0, 4, 0, 0, 0, 0, 1};
  const TFileBytes info = Joined({Little32Bytes(40), Little32Bytes(4), Little32Bytes(2), NumberBytes(1, 2, false), NumberBytes(8, 2, false), Little32Bytes(1),
                                  Little32Bytes(static_cast<uint32_t>(data.size())), Little32Bytes(0), Little32Bytes(0), Little32Bytes(2),
                                  Little32Bytes(0)});
  const TFileBytes palette = {0, 0, 0, 0, 255, 255, 255, 0};
  const uint32_t start = 14 + 40 + 8;
  return Joined({{'B', 'M'}, Little32Bytes(start + static_cast<uint32_t>(data.size())), Little32Bytes(0), Little32Bytes(start), info,
                 palette, data});
}

std::vector<uint8_t> Repeated(std::vector<uint8_t> pixel, size_t count) {
  std::vector<uint8_t> pixels;
  for (size_t i = 0; i < count; ++i) pixels.insert(pixels.end(), pixel.begin(), pixel.end());
  return pixels;
}

std::vector<uint8_t> PixelsOf(const TFileBytes& file) {
  std::vector<uint8_t> pixels;
  EXPECT_EQ(DecodeToRgb8(file, pixels), 0);
  return pixels;
}

TEST(DecoderNotes, ValidFilesOfEachHarmlessNoteLoad) {
  const std::string testdata = QUILTORA_TESTDATA_DIR;
  const TFileBytes j2k = ReadFileBytes(testdata + "/formats/rgb_16x12.j2k");
  // The coding style's flag that packets may start with an SOP marker, which none does.
  TFileBytes mayHaveSop = j2k;
  mayHaveSop.at(SegmentOf(j2k, 0x52) + 2) |= 0x02;
  // A marker segment of a later part of the standard after SIZ.
  TFileBytes unknownMarker = j2k;
  InsertBytes(unknownMarker, SegmentOf(j2k, 0x51) + GetNumber(j2k, SegmentOf(j2k, 0x51), 2, true),
              {0xFF, 0x6F, 0x00, 0x06, 0x12, 0x34, 0x56, 0x78});
  const TFileBytes psd = ReadFileBytes(testdata + "/formats/rgb.psd");
  TFileBytes reservedPsd = psd;
  reservedPsd.at(8) = 1;
  const std::vector<uint8_t> quarters = Repeated({64, 128, 191}, 8);
  const struct {
    const char* name;
    TFileBytes file;
    std::vector<uint8_t> pixels;  // as expected
  } cases[] = {
      {"OpenEXR colour and depth", OpenExr({{"B", 0.75F}, {"G", 0.5F}, {"R", 0.25F}, {"Z", 7}}), quarters},
      {"OpenEXR colour, alpha and depth", OpenExr({{"A", 1}, {"B", 0.75F}, {"G", 0.5F}, {"R", 0.25F}, {"Z", 7}}),
       quarters},
      {"OpenEXR colour and a layer",
       OpenExr({{"B", 0.75F}, {"G", 0.5F}, {"R", 0.25F}, {"left.B", 0}, {"left.G", 0}, {"left.R", 0}}), quarters},
      {"OpenEXR grey and alpha", OpenExr({{"A", 1}, {"Y", 0.5F}}), Repeated({128, 128, 128}, 8)},
      {"OpenEXR grey and depth", OpenExr({{"Y", 0.25F}, {"Z", 7}}), Repeated({64, 64, 64}, 8)},
      {"JPEG 2000 grey and alpha", ReadFileBytes(testdata + "/jpeg2000/grey_alpha_16x12.j2k"), {}},
      {"JPEG 2000 of another encoder", ReadFileBytes(testdata + "/jpeg2000/pterm_grok_48x36.j2k"), {}},
      {"JPEG 2000 without the SOP markers it may have", mayHaveSop, PixelsOf(j2k)},
      {"JPEG 2000 with an unknown marker segment", unknownMarker, PixelsOf(j2k)},
      {"PSD with reserved bytes that are not 0", reservedPsd, PixelsOf(psd)},
  };
  for (const auto& [name, file, expected] : cases) {
    std::vector<uint8_t> pixels;
    ASSERT_EQ(DecodeToRgb8(file, pixels), 0) << name;
    if (!expected.empty()) {
      EXPECT_EQ(pixels, expected) << name;
    }
  }
  // Grey 16 x of the grey and alpha ramp, its alpha dropped.
  std::vector<uint8_t> greyAlpha;
  ASSERT_EQ(DecodeToRgb8(ReadFileBytes(testdata + "/jpeg2000/grey_alpha_16x12.j2k"), greyAlpha), 0);
  for (size_t pixel = 0; pixel < 16 * 12; ++pixel) {
    ASSERT_EQ(greyAlpha.at(pixel * 3), 16 * (pixel % 16)) << pixel;
  }
}

// Files whose picture FreeImage would lose or cannot read: an OpenEXR file without the
// channel the decoder reads one channel as (all 0), JPEG 2000 colour components subsampled
// (grey), a PSD colour table without the resource that counts its colours, which FreeImage
// needs (grey), a run-length BMP ended as most writers end it. Damage the file's own checks find in them is still damage.
TEST(DecoderNotes, PicturesFreeImageWouldLoseCannotBeDecoded) {
  const std::string testdata = QUILTORA_TESTDATA_DIR;
  const struct {
    const char* name;
    TFileBytes file;
    int result;
  } cases[] = {
      {"OpenEXR green alone", OpenExr({{"G", 0.5F}}), -2},
      {"OpenEXR red and green", OpenExr({{"G", 0.5F}, {"R", 0.5F}}), -2},
      {"JPEG 2000 YCbCr 4:2:0", ReadFileBytes(testdata + "/jpeg2000/ycc420_16x12.j2k"), -2},
      {"PSD without its colour count", IndexedPhotoshop(false), -2},
      {"PSD with its colour count", IndexedPhotoshop(true), 0},
      {"run-length BMP", RunLengthBitmap(4), -2},
      {"run-length BMP with a run past its line's end", RunLengthBitmap(5), kLoadDamaged},
  };
  for (const auto& [name, file, result] : cases) {
    std::vector<uint8_t> pixels;
    EXPECT_EQ(DecodeToRgb8(file, pixels), result) << name;
  }
  std::vector<uint8_t> pixels;
  ASSERT_EQ(DecodeToRgb8(IndexedPhotoshop(true), pixels), 0);
  EXPECT_EQ(pixels, std::vector<uint8_t>({0, 255, 20, 60, 195, 20, 120, 135, 20, 180, 75, 20}));
}

TEST(DecoderNotes, TheFirstRowThatMatchesHolds) {
  const struct {
    FREE_IMAGE_FORMAT format;
    const char* text;
    TDecoderNote kind;
  } cases[] = {
      {FIF_EXR, "Warning: loading color model A/Y as Y color model", TDecoderNote::kHarmless},
      {FIF_EXR, "Warning: loading color model Y/Z as Y color model", TDecoderNote::kHarmless},
      {FIF_EXR, "Warning: loading color model A/diffuse.Y as Y color model", TDecoderNote::kUnreadable},
      {FIF_JP2, "Warning: image contains 2 greyscale components. Only the first will be loaded.\n",
       TDecoderNote::kHarmless},
      {FIF_JP2, "Warning: image contains 3 greyscale components. Only the first will be loaded.\n",
       TDecoderNote::kUnreadable},
      {FIF_J2K, "Error: Stream too short\n", TDecoderNote::kDamage},
      {FIF_PNG, "Unsupported image format", TDecoderNote::kUnreadable},
      {FIF_TIFF, "Warning: parsing error. Image may be incomplete or contain invalid data !", TDecoderNote::kDamage},
      {FIF_BMP, "Warning: Unknown marker", TDecoderNote::kDamage},
      {FIF_GIF, nullptr, TDecoderNote::kDamage},
  };
  for (const auto& [format, text, kind] : cases)
    EXPECT_EQ(KindOfDecoderNote(format, text), kind) << (text != nullptr ? text : "no text");
}

}  // namespace
