// Image files. Fixtures are written with FreeImage itself into a temporary folder.
// This FreeImage build initialises itself when the library is loaded, so the tests
// need no FreeImage_Initialise.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "imaging/bitmap3.h"
#include "imaging/free_image.h"

namespace fs = std::filesystem;

namespace {

// Tests loading image files into the three TBitmap3 sample types (8-bit, signed 16-bit and float)
// and saving them back. Each test gets a fresh temporary folder from SetUp, which TearDown deletes
// with everything in it. The helpers build FreeImage bitmaps whose pixels are set by a function of
// (x, y) counted from the top and write them with FreeImage itself. The tests then check the
// format code and result code that LoadFile reports, and how each source sample type is scaled
// into 8 bits, 0..1 floats or 0..max signed 16-bit values. The format codes seen are 0 JPEG, 1
// PNG, 2 BMP, 3 TIFF, 4 Targa and 255 EXR.
class ImageFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(FreeImage_GetFIFCount(), 0);  // the plug-ins are registered without FreeImage_Initialise
    // mkdtemp rewrites the trailing XXXXXX in place, so the pattern has to be a writable array and
    // not a string literal. Each test then gets its own folder, so no fixture file leaks from one
    // test into another.
    char pattern[] = "/tmp/quiltora_image_file_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  // remove_all also deletes the subfolders some tests create, such as folder.png.
  void TearDown() override { fs::remove_all(folder_); }
  std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

  fs::path folder_;
};

// Writes a FreeImage image to a file and releases it.
void SaveDib(FIBITMAP* dib, FREE_IMAGE_FORMAT fif, const std::string& path, int flags = 0) {
  ASSERT_NE(dib, nullptr);
  // The bitmap is unloaded before the assertion, so it is released whether or not the save worked.
  const bool saved = FreeImage_Save(fif, dib, path.c_str(), flags) != FALSE;
  FreeImage_Unload(dib);
  ASSERT_TRUE(saved) << path;
}

// A 24-bit FreeImage image whose pixel (x, y), counted from the top, is rgb(x, y).
FIBITMAP* MakeRgb24(int width, int height, const std::function<RGBQUAD(int, int)>& rgb) {
  FIBITMAP* dib = FreeImage_Allocate(width, height, 24);
  for (int y = 0; y < height; ++y) {
    // FreeImage stores scanlines bottom-up, so row y counted from the top is scanline height-1-y.
    // With height 6, row 0 is scanline 5.
    BYTE* row = FreeImage_GetScanLine(dib, height - 1 - y);
    for (int x = 0; x < width; ++x) {
      const RGBQUAD c = rgb(x, y);
      // The FI_RGBA_* offsets give the byte order of a 24-bit pixel on this platform, so red lands
      // where FreeImage reads red.
      row[3 * x + FI_RGBA_RED] = c.rgbRed;
      row[3 * x + FI_RGBA_GREEN] = c.rgbGreen;
      row[3 * x + FI_RGBA_BLUE] = c.rgbBlue;
    }
  }
  return dib;
}

RGBQUAD Smooth(int x, int y) {
  // RGBQUAD is laid out blue, green, red, so blue is 4y+20, green is 3x+2y+10 and red is 5x+30. At
  // (5, 2) that gives red 55, green 29 and blue 28. Up to 16 by 16 the largest value is 105, so
  // nothing wraps, and the gentle gradients keep JPEG error small.
  return RGBQUAD{static_cast<BYTE>(4 * y + 20), static_cast<BYTE>(3 * x + 2 * y + 10),
                 static_cast<BYTE>(5 * x + 30), 0};
}

// A single-sample FreeImage image of the given type with sample(x, y) from the top.
template <class S>
FIBITMAP* MakeGrey(FREE_IMAGE_TYPE type, int width, int height, const std::function<S(int, int)>& sample) {
  FIBITMAP* dib = FreeImage_AllocateT(type, width, height);
  for (int y = 0; y < height; ++y) {
    // Same bottom-up flip as MakeRgb24; each scanline is read as an array of the sample type S.
    S* row = reinterpret_cast<S*>(FreeImage_GetScanLine(dib, height - 1 - y));
    for (int x = 0; x < width; ++x) row[x] = sample(x, y);
  }
  return dib;
}

// Each caller pairs an accessor with the bitmap type it loaded: U8At for TBitmap3U8, FloatAt for
// TBitmap3Float and S16At for TBitmap3S16.
const uint8_t* U8At(const TBitmap3& image, int x, int y) {
  return static_cast<const uint8_t*>(image.PixelPtr(x, y));
}
const float* FloatAt(const TBitmap3& image, int x, int y) {
  return static_cast<const float*>(image.PixelPtr(x, y));
}
const int16_t* S16At(const TBitmap3& image, int x, int y) {
  return static_cast<const int16_t*>(image.PixelPtr(x, y));
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // istreambuf_iterator copies every byte, whitespace included, and binary mode stops any newline
  // translation.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The files are written as PNG, BMP, TIFF and Targa and checked against format codes 1 to 4. All
// four formats are lossless, so each sample must come back exact.
TEST_F(ImageFile, LosslessFormatsLoadExactlyIntoEveryType) {
  struct Case {
    FREE_IMAGE_FORMAT fif;
    const char* name;
    int format;
  };
  const Case cases[] = {
      {FIF_PNG, "a.png", 1}, {FIF_BMP, "a.bmp", 2}, {FIF_TIFF, "a.tif", 3}, {FIF_TARGA, "a.tga", 4}};
  for (const Case& c : cases) {
    SaveDib(MakeRgb24(9, 6, Smooth), c.fif, PathOf(c.name));
    TBitmap3U8 u8;
    TBitmap3Float f;
    TBitmap3S16 s16;
    // -7 is a value LoadFile never reports, so the test can tell whether the format was written.
    int format = -7;
    ASSERT_EQ(u8.LoadFile(PathOf(c.name).c_str(), 0, &format), 0) << c.name;
    EXPECT_EQ(format, c.format);
    ASSERT_EQ(f.LoadFile(PathOf(c.name).c_str(), 0, nullptr), 0) << c.name;
    ASSERT_EQ(s16.LoadFile(PathOf(c.name).c_str(), 0, nullptr), 0) << c.name;
    ASSERT_EQ(u8.GetWidth(), 9u);
    ASSERT_EQ(u8.GetHeight(), 6u);
    EXPECT_EQ(u8.GetRowPadding(), 0);
    // A maximum argument of 0 gives each type its default scale: 1 for float and 32767 for signed
    // 16-bit.
    EXPECT_EQ(f.GetMaxValue(), 1);
    EXPECT_EQ(s16.GetMaxValue(), 32767);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 9; ++x) {
        const RGBQUAD e = Smooth(x, y);
        const int expected[3] = {e.rgbRed, e.rgbGreen, e.rgbBlue};
        for (int ch = 0; ch < 3; ++ch) {
          ASSERT_EQ(U8At(u8, x, y)[ch], expected[ch]) << c.name << " " << x << "," << y;
          ASSERT_FLOAT_EQ(FloatAt(f, x, y)[ch], expected[ch] / 255.0f) << c.name;
          // The signed 16-bit value is 32767 times the float value, truncated. Red 30 at (0, 0)
          // gives 30/255 = 0.1176, and 32767 × 0.1176 = 3854.98, which becomes 3854.
          ASSERT_EQ(S16At(s16, x, y)[ch], static_cast<int16_t>(32767.0 * (expected[ch] / 255.0f))) << c.name;
        }
      }
  }
}

TEST_F(ImageFile, JpegLoadsCloseAndContentGoesBeforeTheName) {
  // A JPEG named .png loads as JPEG.
  SaveDib(MakeRgb24(16, 16, Smooth), FIF_JPEG, PathOf("photo.png"), JPEG_QUALITYSUPERB);
  TBitmap3U8 u8;
  int format = -7;
  ASSERT_EQ(u8.LoadFile(PathOf("photo.png").c_str(), 0, &format), 0);
  // The file holds JPEG bytes under a .png name, and the loader reports 0, JPEG. That shows it
  // goes by the content and not the extension.
  EXPECT_EQ(format, 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const RGBQUAD e = Smooth(x, y);
      EXPECT_NEAR(U8At(u8, x, y)[0], e.rgbRed, 8);
      EXPECT_NEAR(U8At(u8, x, y)[1], e.rgbGreen, 8);
      EXPECT_NEAR(U8At(u8, x, y)[2], e.rgbBlue, 8);
    }
  TBitmap3Float f;
  ASSERT_EQ(f.LoadFile(PathOf("photo.png").c_str(), 0, &format), 0);
  // Float and 8-bit values come from the same decoded 8-bit samples, so they agree to within float
  // rounding.
  EXPECT_NEAR(FloatAt(f, 3, 4)[2], U8At(u8, 3, 4)[2] / 255.0f, 1e-6);
}

TEST_F(ImageFile, PalettisedPngWithTransparencyLosesOnlyItsAlpha) {
  FIBITMAP* dib = FreeImage_Allocate(4, 2, 8);
  RGBQUAD* palette = FreeImage_GetPalette(dib);
  // Entry 1 reads as red 50, green 100, blue 200, the reverse of the order written here.
  palette[0] = RGBQUAD{10, 20, 30, 0};  // blue, green, red
  palette[1] = RGBQUAD{200, 100, 50, 0};
  BYTE transparency[2] = {0, 255};  // entry 0 is transparent
  FreeImage_SetTransparencyTable(dib, transparency, 2);
  for (int y = 0; y < 2; ++y) {
    BYTE* row = FreeImage_GetScanLine(dib, 1 - y);
    // Pixels alternate between palette entries 0 and 1 like a chessboard.
    for (int x = 0; x < 4; ++x) row[x] = static_cast<BYTE>((x + y) & 1);
  }
  SaveDib(dib, FIF_PNG, PathOf("palette.png"));
  TBitmap3U8 u8;
  TBitmap3Float f;
  int format = -7;
  ASSERT_EQ(u8.LoadFile(PathOf("palette.png").c_str(), 0, &format), 0);
  EXPECT_EQ(format, 1);
  ASSERT_EQ(f.LoadFile(PathOf("palette.png").c_str(), 0, nullptr), 0);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      const bool one = ((x + y) & 1) != 0;
      // Pixels on entry 0 still show its colour 30, 20, 10 even though that entry is transparent.
      // The alpha is dropped, not blended into any background.
      const int expected[3] = {one ? 50 : 30, one ? 100 : 20, one ? 200 : 10};
      for (int ch = 0; ch < 3; ++ch) {
        EXPECT_EQ(U8At(u8, x, y)[ch], expected[ch]) << x << "," << y;
        EXPECT_FLOAT_EQ(FloatAt(f, x, y)[ch], expected[ch] / 255.0f);
      }
    }
}

TEST_F(ImageFile, SixteenBitGreyLoadsAsRawOver65536) {
  // The samples divide by 65536, not 65535, so 65535 loads as 0.99998 and never reaches 1.
  const uint16_t samples[4] = {0, 1000, 32768, 65535};
  SaveDib(MakeGrey<uint16_t>(FIT_UINT16, 4, 1, [&](int x, int) { return samples[x]; }), FIF_PNG,
          PathOf("grey16.png"));
  TBitmap3Float f;
  TBitmap3S16 s16;
  TBitmap3U8 u8;
  int format = -7;
  ASSERT_EQ(f.LoadFile(PathOf("grey16.png").c_str(), 0, &format), 0);
  EXPECT_EQ(format, 1);
  ASSERT_EQ(s16.LoadFile(PathOf("grey16.png").c_str(), 0, nullptr), 0);
  ASSERT_EQ(u8.LoadFile(PathOf("grey16.png").c_str(), 0, nullptr), 0);
  // Into 8 bits as the float values rounded: 0, 3.9, 127.5 and 255.0 of 255.
  const uint8_t eightBit[4] = {0, 4, 128, 255};
  for (int x = 0; x < 4; ++x) {
    // In signed 16 bits, 32767 × 0.99998 is 32766.5, which truncates to 32766.
    const float expected = static_cast<float>(samples[x] / 65536.0);
    for (int ch = 0; ch < 3; ++ch) {
      // The single grey sample is copied into all three channels.
      EXPECT_EQ(FloatAt(f, x, 0)[ch], expected) << x;
      EXPECT_EQ(S16At(s16, x, 0)[ch], static_cast<int16_t>(32767.0 * expected)) << x;
      EXPECT_EQ(U8At(u8, x, 0)[ch], eightBit[x]) << x;
    }
  }
}

TEST_F(ImageFile, IntegerGreyTypesTakeTheirOffsetAndRange) {
  struct Case {
    const char* name;
    std::function<FIBITMAP*()> make;
    double expected[3];
  };
  const Case cases[] = {
      {"u16.tif",
       [] { return MakeGrey<uint16_t>(FIT_UINT16, 3, 1, [](int x, int) { return uint16_t(x * 30000); }); },
       {0.0, 30000 / 65536.0, 60000 / 65536.0}},
      {"s16.tif",
       [] {
         // Signed 16-bit samples are shifted by 32768 before dividing, so -32768 loads as 0 and -1
         // as 32767/65536.
         return MakeGrey<int16_t>(FIT_INT16, 3, 1, [](int x, int) { return int16_t(-32768 + x * 32767); });
       },
       {0.0, 32767 / 65536.0, 65534 / 65536.0}},
      {"u32.tif",
       [] {
         // 32-bit samples divide by 4294967295, unlike the 16-bit types.
         return MakeGrey<uint32_t>(FIT_UINT32, 3, 1, [](int x, int) { return uint32_t(x) * 2000000000u; });
       },
       {0.0, 2000000000 / 4294967295.0, 4000000000 / 4294967295.0}},
      {"s32.tif",
       [] {
         // Signed 32-bit samples are shifted by 2147483648, so -2147483647 loads as 1/4294967295.
         return MakeGrey<int32_t>(FIT_INT32, 3, 1,
                                  [](int x, int) { return int32_t(-2147483647 + x * 1000000000); });
       },
       {1 / 4294967295.0, 1000000001 / 4294967295.0, 2000000001 / 4294967295.0}},
      // Float samples are limited to 0..1, not a number giving 0.
      {"f32.tif",
       [] {
         return MakeGrey<float>(FIT_FLOAT, 3, 1, [](int x, int) {
           return x == 0 ? -0.5f : x == 1 ? 0.25f : 7.0f;
         });
       },
       {0.0, 0.25, 1.0}},
      {"nan.tif",
       [] {
         // The NaN sample loads as 0.
         return MakeGrey<float>(FIT_FLOAT, 3, 1, [](int x, int) { return x == 0 ? std::nanf("") : 0.5f; });
       },
       {0.0, 0.5, 0.5}},
  };
  for (const Case& c : cases) {
    SaveDib(c.make(), FIF_TIFF, PathOf(c.name));
    TBitmap3Float f;
    int format = -7;
    ASSERT_EQ(f.LoadFile(PathOf(c.name).c_str(), 0, &format), 0) << c.name;
    EXPECT_EQ(format, 3);
    for (int x = 0; x < 3; ++x)
      for (int ch = 0; ch < 3; ++ch)
        EXPECT_FLOAT_EQ(FloatAt(f, x, 0)[ch], float(c.expected[x])) << c.name << " " << x;
  }
}

TEST_F(ImageFile, SixteenBitColourWithAndWithoutAlpha) {
  for (bool alpha : {false, true}) {
    FIBITMAP* dib = FreeImage_AllocateT(alpha ? FIT_RGBA16 : FIT_RGB16, 3, 2);
    // FreeImage_GetLine counts a row's bytes without padding. Dividing by 3 pixels and 2 bytes
    // gives 3 WORDs per pixel for RGB16 and 4 for RGBA16.
    const unsigned step = FreeImage_GetLine(dib) / 3 / sizeof(WORD);
    for (int y = 0; y < 2; ++y) {
      WORD* row = reinterpret_cast<WORD*>(FreeImage_GetScanLine(dib, 1 - y));
      for (int x = 0; x < 3; ++x) {
        row[step * x + 0] = WORD(1000 * x + 20000 * y);  // red
        row[step * x + 1] = WORD(65535 - 3000 * x);      // green
        row[step * x + 2] = WORD(257 * 7);               // blue
        // Alpha 0 does not darken the colours; the checks below match the raw colour values either
        // way.
        if (alpha) row[step * x + 3] = 0;
      }
    }
    const std::string path = PathOf(alpha ? "rgba16.tif" : "rgb16.png");
    SaveDib(dib, alpha ? FIF_TIFF : FIF_PNG, path);
    TBitmap3U8 u8;
    TBitmap3Float f;
    TBitmap3S16 s16;
    ASSERT_EQ(u8.LoadFile(path.c_str(), 0, nullptr), 0) << path;
    ASSERT_EQ(f.LoadFile(path.c_str(), 0, nullptr), 0) << path;
    // A maximum of 200 rescales signed 16-bit samples to 0..200, and GetMaxValue reports it.
    ASSERT_EQ(s16.LoadFile(path.c_str(), 200, nullptr), 0) << path;
    EXPECT_EQ(s16.GetMaxValue(), 200);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) {
        const int raw[3] = {1000 * x + 20000 * y, 65535 - 3000 * x, 257 * 7};
        for (int ch = 0; ch < 3; ++ch) {
          // The float value rounded to 8 bits: about raw / 257.
          EXPECT_EQ(U8At(u8, x, y)[ch], std::lround(raw[ch] * 255.0 / 65535.0))
              << path << " " << x << "," << y;
          // 16-bit colour divides by 65535, unlike 16-bit grey. Blue 1799 gives 0.02745, which is
          // 7 in 8 bits and trunc(5.49) = 5 at maximum 200.
          EXPECT_NEAR(FloatAt(f, x, y)[ch], raw[ch] / 65535.0f, 1e-6) << path;
          EXPECT_EQ(S16At(s16, x, y)[ch], static_cast<int16_t>(200.0 * FloatAt(f, x, y)[ch])) << path;
        }
      }
  }
}

TEST_F(ImageFile, FloatColourKeepsValuesAboveOneAndSaturatesInEightBits) {
  FIBITMAP* dib = FreeImage_AllocateT(FIT_RGBF, 2, 1);
  auto* px = reinterpret_cast<FIRGBF*>(FreeImage_GetScanLine(dib, 0));
  px[0] = FIRGBF{0.25f, 3.5f, 0.0f};
  px[1] = FIRGBF{1.0f, 0.5f, 12.0f};
  SaveDib(dib, FIF_EXR, PathOf("hdr.exr"), EXR_FLOAT);
  TBitmap3Float f;
  TBitmap3S16 s16;
  ASSERT_EQ(f.LoadFile(PathOf("hdr.exr").c_str(), 0, nullptr), 0);
  // Float loading keeps values above 1 unchanged.
  EXPECT_EQ(FloatAt(f, 0, 0)[1], 3.5f);
  EXPECT_EQ(FloatAt(f, 1, 0)[2], 12.0f);
  ASSERT_EQ(s16.LoadFile(PathOf("hdr.exr").c_str(), 0, nullptr), 0);
  EXPECT_EQ(S16At(s16, 0, 0)[0], 8191);   // trunc(32767 * 0.25)
  EXPECT_EQ(S16At(s16, 0, 0)[1], 32767);  // above the maximum: saturates
  TBitmap3U8 u8;
  int format = -7;
  ASSERT_EQ(u8.LoadFile(PathOf("hdr.exr").c_str(), 0, &format), 0);
  // EXR is reported as format 255, not one of the small codes.
  EXPECT_EQ(format, 255);
  // Values are rounded to 8 bits and then capped at 255. 0.25 × 255 = 63.75 becomes 64, 0.5 gives
  // 127.5, which becomes 128, and 3.5 and 12 become 255.
  const uint8_t expected[2][3] = {{64, 255, 0}, {255, 128, 255}};
  for (int x = 0; x < 2; ++x)
    for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(U8At(u8, x, 0)[ch], expected[x][ch]) << x;
}

TEST_F(ImageFile, RealPhotographsLoadIntoEveryType) {
  struct Case {
    const char* file;
    uint32_t width, height;
    int format;
    int u8, s16, f;  // result codes
  };
  const Case cases[] = {
      {"gravel_512.png", 512, 512, 1, 0, 0, 0},
      {"ground_1024.png", 1024, 1024, 1, 0, 0, 0},
      {"ground_normal16_1024.png", 1024, 1024, 1, 0, 0, 0},
      {"chessboard_u16_be_200.tif", 200, 200, 3, 0, 0, 0},
      {"forest_float32_1024x512.exr", 1024, 512, 255, 0, 0, 0},
      {"city_half_512x256.exr", 512, 256, 255, 0, 0, 0},
      // Named 16-bit, but it holds 64-bit float samples in separate planes, which
      // FreeImage cannot decode: the format is known, the decoding fails.
      {"chessboard_u16_rgb_2pages_10.tif", 10, 10, 3, -2, -2, -2},
  };
  for (const Case& c : cases) {
    // QUILTORA_TESTDATA_DIR must be defined for the build. It names the folder that holds these
    // real image files.
    const std::string path = std::string(QUILTORA_TESTDATA_DIR) + "/" + c.file;
    const int expected[3] = {c.u8, c.s16, c.f};
    const TPixelType types[3] = {kPixelU8, kPixelS16, kPixelFloat};
    for (int t = 0; t < 3; ++t) {
      // NewBitmap3 makes an empty image of the given pixel type, and unique_ptr deletes it at the
      // end of each pass.
      std::unique_ptr<TBitmap3> image(NewBitmap3(types[t]));
      int format = -7;
      ASSERT_EQ(image->LoadFile(path.c_str(), 0, &format), expected[t]) << c.file << " type " << types[t];
      EXPECT_EQ(format, c.format) << c.file;
      // After a failed decode only the format is checked, since the image size means nothing then.
      if (expected[t] != 0) continue;
      EXPECT_EQ(image->GetWidth(), c.width) << c.file;
      EXPECT_EQ(image->GetHeight(), c.height) << c.file;
    }
  }
  EXPECT_STREQ(LoadResultText(-2), "image data that cannot be decoded or converted");
}

// Content decides the format; the name only for content nothing recognises. Content that
// its name's format cannot decode is no image; a file that cannot be opened says so.
TEST_F(ImageFile, UnknownContentFallsBackToTheName) {
  // The text is not image content, so the format can only come from the name.
  std::ofstream(PathOf("noise.png")) << "not an image at all";
  std::ofstream(PathOf("noise.qzx")) << "not an image at all";
  // A folder named like a PNG reports the PNG format from its name, but it cannot be opened as a
  // file.
  fs::create_directory(PathOf("folder.png"));
  SaveDib(MakeRgb24(5, 4, Smooth), FIF_PNG, PathOf("png.qzx"));
  const struct {
    const char* name;
    int result;
    int format;  // -7: not reported
  } cases[] = {
      {"noise.png", -1, kFormatPNG},
      {"noise.qzx", -1, -7},
      {"missing.bmp", kLoadCannotOpen, kFormatBMP},
      {"missing.qzx", kLoadCannotOpen, -7},
      {"folder.png", kLoadCannotOpen, kFormatPNG},
      {"png.qzx", 0, kFormatPNG},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap3U8 image;
    int format = -7;
    EXPECT_EQ(image.LoadFile(PathOf(c.name).c_str(), 0, &format), c.result);
    EXPECT_EQ(format, c.format);
    TBitmap3S16 s16;
    // The signed 16-bit type gives the same result code for each of these files.
    EXPECT_EQ(s16.LoadFile(PathOf(c.name).c_str(), 0, nullptr), c.result);
  }
  EXPECT_STREQ(LoadResultText(-1), "not an image, or in a format that cannot be read");
  EXPECT_STREQ(LoadResultText(kLoadCannotOpen), "the file cannot be opened");
}

TEST_F(ImageFile, WidePathsWithNonAsciiCharactersLoadAndSave) {
  TBitmap3U8 image;
  SaveDib(MakeRgb24(5, 4, Smooth), FIF_PNG, PathOf("seed.png"));
  ASSERT_EQ(image.LoadFile(PathOf("seed.png").c_str(), 0, nullptr), 0);
  const std::wstring wide = folder_.wstring() + L"/caf\u00e9 \u65e5\u672c.png";
  // SaveW takes a wide path and format 1, PNG, and the file must exist under the same name given
  // as UTF-8.
  ASSERT_TRUE(image.SaveW(wide.c_str(), 1, 0));
  EXPECT_TRUE(fs::exists(folder_ / fs::path(u8"caf\u00e9 \u65e5\u672c.png")));
  TBitmap3U8 again;
  int format = -7;
  // max 100: every value v becomes v * 100 / 255.
  ASSERT_EQ(again.LoadFileW(wide.c_str(), 100, &format), 0);
  EXPECT_EQ(format, 1);
  EXPECT_EQ(again.GetMaxValue(), 100);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x)
      for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(U8At(again, x, y)[ch], U8At(image, x, y)[ch] * 100 / 255);
  const std::wstring rectPath = folder_.wstring() + L"/\u00fcber.bmp";
  // The rectangle runs from (1, 1) to (4, 3) with the far edges left out, so it is 3 by 2. Pixel
  // (0, 0) of the saved file is pixel (1, 1) of the source, written as BMP (format 2).
  ASSERT_TRUE(image.SaveRectW(TIntRect{1, 1, 4, 3}, rectPath.c_str(), 2, 0));
  ASSERT_EQ(again.LoadFileW(rectPath.c_str(), 0, nullptr), 0);
  EXPECT_EQ(again.GetWidth(), 3u);
  EXPECT_EQ(U8At(again, 0, 0)[1], U8At(image, 1, 1)[1]);
}

TEST_F(ImageFile, LoadFromMemory) {
  SaveDib(MakeRgb24(6, 3, Smooth), FIF_PNG, PathOf("mem.png"));
  const std::vector<uint8_t> bytes = ReadBytes(PathOf("mem.png"));
  TBitmap3U8 u8;
  TBitmap3Float f;
  int format = -7;
  ASSERT_EQ(u8.LoadFromMemory(bytes.data(), bytes.size(), 0, &format), 0);
  EXPECT_EQ(format, 1);
  EXPECT_EQ(U8At(u8, 5, 2)[0], Smooth(5, 2).rgbRed);
  ASSERT_EQ(f.LoadFromMemory(bytes.data(), bytes.size(), 0, nullptr), 0);
  EXPECT_FLOAT_EQ(FloatAt(f, 5, 2)[2], Smooth(5, 2).rgbBlue / 255.0f);
  // Signed 16-bit images have no memory loader: -2 once the data has been decoded.
  TBitmap3S16 s16;
  format = -7;
  // The format is reported as 1 even though the load fails, because the bytes were recognised and
  // decoded first.
  EXPECT_EQ(s16.LoadFromMemory(bytes.data(), bytes.size(), 0, &format), -2);
  EXPECT_EQ(format, 1);
  const char noise[] = "definitely not an image";
  format = -7;
  EXPECT_EQ(u8.LoadFromMemory(noise, sizeof(noise), 0, &format), -1);
  // Bytes that no format recognises leave the format argument untouched.
  EXPECT_EQ(format, -7);
  EXPECT_EQ(u8.GetWidth(), 6u);  // a failure before decoding leaves the image as it was
}

TEST_F(ImageFile, SavedFilesReadBackEqualOrClose) {
  TBitmap3U8 image;
  SaveDib(MakeRgb24(11, 7, Smooth), FIF_BMP, PathOf("src.bmp"));
  ASSERT_EQ(image.LoadFile(PathOf("src.bmp").c_str(), 0, nullptr), 0);
  struct Case {
    int format;
    const char* name;
    int tolerance;
  };
  const Case cases[] = {
      {1, "out.png", 0}, {2, "out.bmp", 0}, {3, "out.tif", 0}, {4, "out.tga", 0}, {0, "out.jpg", 10}};
  for (const Case& c : cases) {
    ASSERT_TRUE(image.Save(PathOf(c.name).c_str(), c.format, JPEG_QUALITYSUPERB)) << c.name;
    TBitmap3U8 back;
    int format = -7;
    ASSERT_EQ(back.LoadFile(PathOf(c.name).c_str(), 0, &format), 0) << c.name;
    EXPECT_EQ(format, c.format);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 11; ++x)
        for (int ch = 0; ch < 3; ++ch)
          EXPECT_NEAR(U8At(back, x, y)[ch], U8At(image, x, y)[ch], c.tolerance) << c.name;
  }
  // A rectangle saves only its pixels.
  ASSERT_TRUE(image.SaveRect(TIntRect{2, 3, 7, 5}, PathOf("rect.png").c_str(), 1, 0));
  TBitmap3U8 rect;
  ASSERT_EQ(rect.LoadFile(PathOf("rect.png").c_str(), 0, nullptr), 0);
  ASSERT_EQ(rect.GetWidth(), 5u);
  ASSERT_EQ(rect.GetHeight(), 2u);
  EXPECT_EQ(U8At(rect, 4, 1)[0], U8At(image, 6, 4)[0]);
  // Save returns false when the folder does not exist; it creates no folders.
  EXPECT_FALSE(image.Save(PathOf("no/such/folder/x.png").c_str(), 1, 0));
}

TEST_F(ImageFile, SaveFormatCodesAndFlags) {
  TBitmap3U8 image;
  SaveDib(MakeRgb24(32, 32,
                    [](int x, int y) {
                      // BYTE(x*y) wraps past 255, giving sharp detail, so the JPEG quality setting
                      // makes a clear difference in file size.
                      return RGBQUAD{BYTE(x * y), BYTE(x * 7), BYTE(y * 5), 0};
                    }),
          FIF_PNG, PathOf("src.png"));
  ASSERT_EQ(image.LoadFile(PathOf("src.png").c_str(), 0, nullptr), 0);
  // Format 7 means JPEG with the caller's flags (quality changes the size).
  ASSERT_TRUE(image.Save(PathOf("good.x").c_str(), 7, JPEG_QUALITYSUPERB));
  ASSERT_TRUE(image.Save(PathOf("bad.x").c_str(), 7, JPEG_QUALITYBAD));
  EXPECT_EQ(FreeImage_GetFileType(PathOf("good.x").c_str(), 0), FIF_JPEG);
  EXPECT_GT(fs::file_size(PathOf("good.x")), fs::file_size(PathOf("bad.x")));
  // PNG ignores the flags.
  ASSERT_TRUE(image.Save(PathOf("plain.png").c_str(), 1, 0));
  ASSERT_TRUE(image.Save(PathOf("flagged.png").c_str(), 1, PNG_Z_NO_COMPRESSION));
  // The two files are byte-for-byte equal, so the compression flag had no effect.
  EXPECT_EQ(ReadBytes(PathOf("plain.png")), ReadBytes(PathOf("flagged.png")));
}

TEST_F(ImageFile, FloatAndS16SaveThroughEightBits) {
  TBitmap3Float f;
  ASSERT_TRUE(f.Create(2, 1, 1));
  // Saving truncates where loading rounds. -0.5 becomes 0, 0.5 gives 127.5, which becomes 127, 2.0
  // becomes 255, and NaN becomes 0.
  f.SetPixelValue(0, 0, -0.5f, 0.5f, 2.0f);
  f.SetPixelValue(1, 0, std::nanf(""), 1.0f, 0.0f);
  ASSERT_TRUE(f.Save(PathOf("float.png").c_str(), 1, 0));
  TBitmap3U8 back;
  ASSERT_EQ(back.LoadFile(PathOf("float.png").c_str(), 0, nullptr), 0);
  EXPECT_EQ(U8At(back, 0, 0)[0], 0);
  EXPECT_EQ(U8At(back, 0, 0)[1], 127);
  EXPECT_EQ(U8At(back, 0, 0)[2], 255);
  EXPECT_EQ(U8At(back, 1, 0)[0], 0);
  EXPECT_EQ(U8At(back, 1, 0)[1], 255);

  TBitmap3S16 s16;
  ASSERT_TRUE(s16.Create(2, 1, 1000));
  // Saving scales by the maximum 1000: 500 gives 127, -20 becomes 0, and 2000 is capped at 255.
  s16.SetPixelValue(0, 0, 1000, 500, -20);
  s16.SetPixelValue(1, 0, 4, 2000, 0);
  ASSERT_TRUE(s16.Save(PathOf("s16.png").c_str(), 1, 0));
  ASSERT_EQ(back.LoadFile(PathOf("s16.png").c_str(), 0, nullptr), 0);
  EXPECT_EQ(U8At(back, 0, 0)[0], 255);
  EXPECT_EQ(U8At(back, 0, 0)[1], 127);
  EXPECT_EQ(U8At(back, 0, 0)[2], 0);
  EXPECT_EQ(U8At(back, 1, 0)[0], 1);  // trunc(0.004 * 255)
  EXPECT_EQ(U8At(back, 1, 0)[1], 255);

  // 5 / 25 is 0.2 and writes 51; 5 times the float reciprocal of 25 would write 50.
  ASSERT_TRUE(s16.Create(1, 1, 25));
  s16.SetPixelValue(0, 0, 5, 25, 0);
  ASSERT_TRUE(s16.Save(PathOf("s16max25.png").c_str(), 1, 0));
  ASSERT_EQ(back.LoadFile(PathOf("s16max25.png").c_str(), 0, nullptr), 0);
  EXPECT_EQ(U8At(back, 0, 0)[0], 51);
  EXPECT_EQ(U8At(back, 0, 0)[1], 255);
}

}  // namespace
