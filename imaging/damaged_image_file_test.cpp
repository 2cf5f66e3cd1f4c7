// Damaged and hostile image files: cut files of every format, files that declare absurd
// sizes, files that crash, stall or run away in FreeImage's decoders, and files whose
// pixel data ends before their declared size. Fixtures are generated with FreeImage (or
// taken from testdata/formats/) and edited in memory; each is loaded the three ways a
// user's file comes in (8-bit and float from a file, 8-bit from memory).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "imaging/bitmap3.h"
#include "imaging/free_image.h"
#include "imaging/test_image_files.h"

namespace fs = std::filesystem;

namespace {

using TBytes = std::vector<uint8_t>;

class DamagedImageFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quiltora_damaged_file_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }
  std::string Write(const std::string& name, const TBytes& bytes) const {
    const std::string path = (folder_ / name).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
  }

  fs::path folder_;
};

// The sample picture at 64 x 48 (float colour for formats that hold it), encoded.
TBytes Encode(FREE_IMAGE_FORMAT fif, int flags, bool asFloat) {
  return EncodeDib(MakeSampleDib(asFloat ? FIT_RGBF : FIT_BITMAP, asFloat ? 96 : 24, 64, 48), fif, flags);
}

TBytes Sample(const std::string& name) {
  for (TSampleFile& sample : SampleFilesOfEveryFormat(QUILTORA_TESTDATA_DIR))
    if (sample.name == name) return sample.bytes;
  ADD_FAILURE() << "no sample " << name;
  return {};
}

TBytes Cut(const TBytes& bytes, size_t length) { return TBytes(bytes.begin(), bytes.begin() + length); }

TEST_F(DamagedImageFile, CutFilesOfEveryFormatAreRefusedAsDamaged) {
  struct Case {
    const char* name;
    FREE_IMAGE_FORMAT fif;
    int flags;
    bool asFloat;
    size_t cut;  // 0: half the file
  };
  const Case cases[] = {
      {"cut64.bmp", FIF_BMP, 0, false, 64},
      {"cut.bmp", FIF_BMP, 0, false, 0},
      {"cut33.tga", FIF_TARGA, 0, false, 33},
      {"cut.tga", FIF_TARGA, 0, false, 0},
      {"cut_rle.tga", FIF_TARGA, TARGA_SAVE_RLE, false, 0},
      {"cut1000.tif", FIF_TIFF, TIFF_NONE, false, 1000},
      {"cut_lzw.tif", FIF_TIFF, TIFF_LZW, false, 0},
      {"cut.jpg", FIF_JPEG, 90, false, 0},
      {"cut.png", FIF_PNG, 0, false, 0},
      {"cut.exr", FIF_EXR, EXR_FLOAT | EXR_NONE, true, 0},
  };
  for (const Case& c : cases) {
    const TBytes whole = Encode(c.fif, c.flags, c.asFloat);
    ASSERT_GT(whole.size(), 2000u) << c.name;
    const TBytes cut = Cut(whole, c.cut != 0 ? c.cut : whole.size() / 2);
    TBitmap3Float whole3;
    EXPECT_EQ(whole3.LoadFile(Write(std::string("whole_") + c.name, whole).c_str(), 0, nullptr), 0) << c.name;

    // A failure before decoding ends leaves the image as it was.
    TBitmap3U8 u8;
    TBitmap3Float f;
    ASSERT_TRUE(u8.Create(5, 4));
    ASSERT_TRUE(f.Create(5, 4));
    const std::string path = Write(c.name, cut);
    EXPECT_EQ(u8.LoadFile(path.c_str(), 0, nullptr), kLoadDamaged) << c.name;
    EXPECT_EQ(f.LoadFile(path.c_str(), 0, nullptr), kLoadDamaged) << c.name;
    EXPECT_EQ(f.LoadFromMemory(cut.data(), cut.size(), 0, nullptr), kLoadDamaged) << c.name;
    EXPECT_EQ(u8.GetWidth(), 5u) << c.name;
    EXPECT_EQ(f.GetWidth(), 5u) << c.name;
  }
  EXPECT_STREQ(LoadResultText(kLoadDamaged), "damaged or incomplete file");
}

// A PNG of 8-bit RGB that declares width x height, with one tiny compressed block
// of data: about 70 bytes whatever the size.
TBytes TinyPng(uint32_t width, uint32_t height) {
  TBytes header = {0, 0, 0, 0, 0, 0, 0, 0, 8, 2, 0, 0, 0};
  PutNumber(header, 0, width, 4, true);
  PutNumber(header, 4, height, 4, true);
  return Joined({{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, PngChunk("IHDR", header),
                 PngChunk("IDAT", {0x78, 0x9C, 0x63, 0x60, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01}), PngChunk("IEND", {})});
}

// A 4-bit BMP header with its 16-colour palette and no pixels: 118 bytes.
TBytes TinyBmp(int32_t width, int32_t height) {
  TBytes bmp(118, 0);
  auto put32 = [&bmp](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put32(2, 118);
  put32(10, 118);  // pixels start at the end of the file
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(height));
  bmp[26] = 1;
  bmp[28] = 4;
  return bmp;
}

TEST_F(DamagedImageFile, DeclaredSizesAboveTheLargestTextureAreRefusedBeforeDecoding) {
  TBitmap3U8 image;
  int format = -7;
  const TBytes huge = TinyPng(30000, 30000);
  EXPECT_LT(huge.size(), 80u);
  EXPECT_EQ(image.LoadFile(Write("huge.png", huge).c_str(), 0, &format), kLoadTooLarge);
  EXPECT_EQ(format, kFormatPNG);
  EXPECT_EQ(image.LoadFromMemory(huge.data(), huge.size(), 0, nullptr), kLoadTooLarge);
  EXPECT_EQ(image.LoadFile(Write("wide.png", TinyPng(16385, 1)).c_str(), 0, nullptr), kLoadTooLarge);
  EXPECT_EQ(image.LoadFile(Write("tall.png", TinyPng(1, 16385)).c_str(), 0, nullptr), kLoadTooLarge);
  EXPECT_EQ(image.LoadFile(Write("huge.bmp", TinyBmp(30000, 30000)).c_str(), 0, &format), kLoadTooLarge);
  EXPECT_EQ(format, kFormatBMP);
  // Sizes the header gives where FreeImage reads no header alone, or only by decoding: a
  // progressive JPEG's frame (its header read would decode every scan, for seconds), a JPEG
  // 2000 codestream's image area, a DDS, an SGI and an IFF bitmap header.
  TBytes jpeg = EncodeDib(MakeSampleDib(FIT_BITMAP, 24, 8, 8), FIF_JPEG, JPEG_PROGRESSIVE);
  const size_t frame = FindBytes(jpeg, {0xFF, 0xC2});
  ASSERT_LT(frame, jpeg.size());
  PutNumber(jpeg, frame + 5, 27397, 2, true);
  PutNumber(jpeg, frame + 7, 49157, 2, true);
  EXPECT_LT(jpeg.size(), 1000u);
  EXPECT_EQ(image.LoadFile(Write("huge.jpg", jpeg).c_str(), 0, &format), kLoadTooLarge);
  EXPECT_EQ(format, kFormatJPEG);
  TBytes j2k = ReadFileBytes(QUILTORA_TESTDATA_DIR "/formats/rgb_16x12.j2k");
  PutNumber(j2k, 8, 30000, 4, true);  // the image area's right edge
  EXPECT_EQ(image.LoadFromMemory(j2k.data(), j2k.size(), 0, nullptr), kLoadTooLarge);
  TBytes dds = ReadFileBytes(QUILTORA_TESTDATA_DIR "/formats/rgb_16x12.dds");
  PutNumber(dds, 12, 20000, 4, false);  // the height
  PutNumber(dds, 16, 20000, 4, false);  // the width
  TBytes sgi = ReadFileBytes(QUILTORA_TESTDATA_DIR "/formats/rgb_16x12.sgi");
  PutNumber(sgi, 6, 65535, 2, true);  // the width
  PutNumber(sgi, 8, 65535, 2, true);  // the height
  const TBytes iff = Joined({{'F', 'O', 'R', 'M', 0, 0, 0, 40, 'I', 'L', 'B', 'M'},
                             {'B', 'M', 'H', 'D', 0, 0, 0, 20, 0xEA, 0x60, 0xEA, 0x60},  // 60000 x 60000
                             {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 1, 0, 5, 0, 3},
                             {'B', 'O', 'D', 'Y', 0, 0, 0, 0}});
  for (const auto& [name, bytes] :
       {std::pair{"huge.dds", dds}, std::pair{"huge.sgi", sgi}, std::pair{"huge.iff", iff}})
    EXPECT_EQ(image.LoadFile(Write(name, bytes).c_str(), 0, nullptr), kLoadTooLarge) << name;
  EXPECT_EQ(image.GetWidth(), 0u);
  EXPECT_STREQ(LoadResultText(kLoadTooLarge), "image larger than 16384 pixels on a side");

  // The largest side itself is no reason to refuse; its missing pixels are.
  EXPECT_EQ(image.LoadFile(Write("edge.bmp", TinyBmp(16384, 2)).c_str(), 0, nullptr), kLoadDamaged);
}

// The result of each way in: 8-bit and float from a file, 8-bit from memory.
struct TThreeWays {
  int u8File, floatFile, u8Memory;
  bool All(int result) const { return u8File == result && floatFile == result && u8Memory == result; }
};

class DamagedImageFileThreeWays : public DamagedImageFile {
 protected:
  TThreeWays LoadThreeWays(const std::string& name, const TBytes& bytes) const {
    const std::string path = Write(name, bytes);
    TBitmap3U8 u8;
    TBitmap3Float f;
    TThreeWays ways{};
    ways.u8File = u8.LoadFile(path.c_str(), 0, nullptr);
    ways.floatFile = f.LoadFile(path.c_str(), 0, nullptr);
    ways.u8Memory = u8.LoadFromMemory(bytes.data(), bytes.size(), 0, nullptr);
    return ways;
  }
};

std::string Describe(const TThreeWays& ways) {
  return std::to_string(ways.u8File) + " " + std::to_string(ways.floatFile) + " " + std::to_string(ways.u8Memory);
}

// Files that crash FreeImage's decoders (heap overflows, a wild write): the process goes
// on, and a good file loads right after.
TEST_F(DamagedImageFileThreeWays, FilesThatCrashTheDecoderAreDamagedAndTheProcessGoesOn) {
  for (const auto& [name, bytes] : FilesThatCrashTheDecoder(QUILTORA_TESTDATA_DIR)) {
    const TThreeWays ways = LoadThreeWays(name, bytes);
    EXPECT_TRUE(ways.All(kLoadDamaged)) << name << ": " << Describe(ways);
  }
  TBitmap3U8 good;
  const TBytes png = Sample("rgb.png");
  EXPECT_EQ(good.LoadFromMemory(png.data(), png.size(), 0, nullptr), 0);
  EXPECT_EQ(good.GetWidth(), 37u);
}

// Files whose decoding runs away in the library: OpenEXR attributes whose strings the
// decoder makes of the size given and fills a byte at a time, from files far smaller. One
// declares 2 GB in 86 bytes; a tiled, mip-mapped file's "type" string declares 2 GB, or 20
// bytes, which takes the next attribute's name as the value's end and a size beyond the
// file from its bytes.
TEST_F(DamagedImageFileThreeWays, FilesThatRunAwayInTheDecoderAreDamaged) {
  TBytes attribute = {0x76, 0x2F, 0x31, 0x01, 0x02, 0x00, 0x00, 0x00};
  for (const char c : std::string("note\0zzzz\0", 10)) attribute.push_back(static_cast<uint8_t>(c));
  attribute.resize(attribute.size() + 4 + 64, 0);
  PutNumber(attribute, 18, 0x7FFFFFF0u, 4, false);
  const TBytes mipmapped = ReadFileBytes(QUILTORA_TESTDATA_DIR "/encodings/exr_mipmap_piz.exr");
  const size_t typeSize = FindBytes(mipmapped, {'t', 'y', 'p', 'e', 0, 's', 't', 'r', 'i', 'n', 'g', 0}) + 12;
  ASSERT_EQ(GetNumber(mipmapped, typeSize, 4, false), 10u);
  std::vector<std::pair<std::string, TBytes>> files = {{"attribute.exr", attribute}};
  for (const uint32_t size : {0x7FFFFFFFu, 20u}) {
    files.emplace_back("type_" + std::to_string(size) + ".exr", mipmapped);
    PutNumber(files.back().second, typeSize, size, 4, false);
  }
  for (const auto& [name, bytes] : files) {
    const TThreeWays ways = LoadThreeWays(name, bytes);
    EXPECT_TRUE(ways.All(kLoadDamaged)) << name << ": " << Describe(ways);
  }
}

// Files whose pixel data ends before their declared size, which the decoders fill out and
// pass off as whole: a width raised to 16384 in a TIFF (every compression the samples
// have), a JPEG, a PSD, a GIF and a JPEG 2000 codestream; a TGA and a PCX cut inside their
// last row.
TEST_F(DamagedImageFileThreeWays, PixelDataEndingEarlyIsDamaged) {
  std::vector<std::pair<std::string, TBytes>> cases;
  for (TSampleFile& sample : SampleFilesOfEveryFormat(QUILTORA_TESTDATA_DIR)) {
    if (sample.name.ends_with(".tif")) {
      // ImageWidth (tag 256) as a SHORT or a LONG, one value.
      size_t at = FindBytes(sample.bytes, {0x00, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00});
      if (at == sample.bytes.size()) at = FindBytes(sample.bytes, {0x00, 0x01, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00});
      ASSERT_LT(at, sample.bytes.size()) << sample.name;
      PutNumber(sample.bytes, at + 8, 16384, sample.bytes[at + 2] == 3 ? 2 : 4, false);
      cases.emplace_back("wide_" + sample.name, sample.bytes);
    } else if (sample.name == "photo.jpg" || sample.name == "progressive.jpg") {
      size_t at = FindBytes(sample.bytes, {0xFF, 0xC0});
      if (at == sample.bytes.size()) at = FindBytes(sample.bytes, {0xFF, 0xC2});
      ASSERT_LT(at, sample.bytes.size()) << sample.name;
      PutNumber(sample.bytes, at + 7, 16384, 2, true);  // the frame header's width
      cases.emplace_back("wide_" + sample.name, sample.bytes);
    } else if (sample.name == "rgb.psd") {
      PutNumber(sample.bytes, 18, 16384, 4, true);
      cases.emplace_back("wide_" + sample.name, sample.bytes);
    } else if (sample.name == "palette.gif") {
      // The screen's and the image descriptor's width.
      const size_t at = FindBytes(sample.bytes, {0x2C, 0x00, 0x00, 0x00, 0x00});
      ASSERT_LT(at, sample.bytes.size());
      PutNumber(sample.bytes, 6, 16384, 2, false);
      PutNumber(sample.bytes, at + 5, 16384, 2, false);
      cases.emplace_back("wide_" + sample.name, sample.bytes);
    } else if (sample.name == "rgb_16x12.j2k") {
      PutNumber(sample.bytes, 8, 16384, 4, true);  // the SIZ segment's width
      cases.emplace_back("wide_" + sample.name, sample.bytes);
    } else if (sample.name == "rgb.tga" || sample.name == "rle.tga" || sample.name == "rgb_16x12.pcx") {
      // The TGA samples end with the 26-byte footer; the PCX with its last row.
      const size_t end = sample.name.ends_with(".tga") ? sample.bytes.size() - 26 : sample.bytes.size();
      cases.emplace_back("short1_" + sample.name, Cut(sample.bytes, end - 1));
      cases.emplace_back("short20_" + sample.name, Cut(sample.bytes, end - 20));
    } else if (sample.name == "pal_16x12.pcx") {
      cases.emplace_back("palette_cut_" + sample.name, Cut(sample.bytes, sample.bytes.size() - 100));
    }
  }
  EXPECT_EQ(cases.size(), 26u);
  for (const auto& [name, bytes] : cases) {
    const TThreeWays ways = LoadThreeWays(name, bytes);
    EXPECT_TRUE(ways.All(kLoadDamaged)) << name << ": " << Describe(ways);
  }
}

// 16-bit bitmaps (5-5-5 and 5-6-5) load in colour every way: each channel widened to
// 8 bits as FreeImage widens it, and the float image the 8-bit values over 255.
TEST_F(DamagedImageFile, SixteenBitBitmapsLoadInEveryWay) {
  for (const bool sixFiveFive : {false, true}) {
    FIBITMAP* rgb = MakeSampleDib(FIT_BITMAP, 24, 37, 23);
    FIBITMAP* dib = sixFiveFive ? FreeImage_ConvertTo16Bits565(rgb) : FreeImage_ConvertTo16Bits555(rgb);
    FreeImage_Unload(rgb);
    std::vector<std::array<int, 3>> expected;
    for (int y = 0; y < 23; ++y)
      for (int x = 0; x < 37; ++x) {
        const WORD v = reinterpret_cast<const WORD*>(FreeImage_GetScanLine(dib, 22 - y))[x];
        if (sixFiveFive)
          expected.push_back({((v >> 11) & 31) * 255 / 31, ((v >> 5) & 63) * 255 / 63, (v & 31) * 255 / 31});
        else
          expected.push_back({((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31, (v & 31) * 255 / 31});
      }
    const TBytes bmp = EncodeDib(dib, FIF_BMP);
    const std::string path = Write(sixFiveFive ? "rgb565.bmp" : "rgb555.bmp", bmp);
    TBitmap3U8 u8File, u8Memory;
    TBitmap3Float f;
    ASSERT_EQ(u8File.LoadFile(path.c_str(), 0, nullptr), 0) << path;
    ASSERT_EQ(u8Memory.LoadFromMemory(bmp.data(), bmp.size(), 0, nullptr), 0) << path;
    ASSERT_EQ(f.LoadFile(path.c_str(), 0, nullptr), 0) << path;
    for (int y = 0; y < 23; ++y)
      for (int x = 0; x < 37; ++x)
        for (int ch = 0; ch < 3; ++ch) {
          const int e = expected[y * 37 + x][ch];
          ASSERT_EQ(static_cast<const uint8_t*>(u8File.PixelPtr(x, y))[ch], e) << path << " " << x << "," << y;
          ASSERT_EQ(static_cast<const uint8_t*>(u8Memory.PixelPtr(x, y))[ch], e) << path;
          ASSERT_FLOAT_EQ(static_cast<const float*>(f.PixelPtr(x, y))[ch], e / 255.0f) << path;
        }
  }
}

// Loads from several threads take turns in the one decoder program and each gets its own
// file.
TEST_F(DamagedImageFile, LoadsFromSeveralThreadsEachGetTheirFile) {
  const TBytes png = Sample("rgb.png"), gif = Sample("palette.gif");
  const std::string pngPath = Write("rgb.png", png), gifPath = Write("palette.gif", gif);
  TBitmap3U8 pngAlone, gifAlone;
  ASSERT_EQ(pngAlone.LoadFile(pngPath.c_str(), 0, nullptr), 0);
  ASSERT_EQ(gifAlone.LoadFile(gifPath.c_str(), 0, nullptr), 0);
  std::vector<std::thread> threads;
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 5; ++i) {
        TBitmap3U8 image;
        const bool usePng = (t + i) % 2 == 0;
        const int result = usePng ? image.LoadFile(pngPath.c_str(), 0, nullptr)
                                  : image.LoadFromMemory(gif.data(), gif.size(), 0, nullptr);
        const TBitmap3U8& alone = usePng ? pngAlone : gifAlone;
        if (result != 0 || std::memcmp(image.GetPixels(), alone.GetPixels(), alone.GetStride() * alone.GetHeight()) != 0)
          ++wrong[t];
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

}  // namespace
