// Damaged image files: cut files of every format, files that declare absurd sizes and
// cut OpenEXR headers. Fixtures are generated with FreeImage and cut in memory.
#include <FreeImage.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "imaging/bitmap3.h"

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

// A noisy 64 x 48 picture (so that no format squeezes it much), encoded in memory.
TBytes Encode(FREE_IMAGE_FORMAT fif, int flags, bool asFloat) {
  FIBITMAP* dib = FreeImage_Allocate(64, 48, 24);
  uint32_t state = 12345;
  for (int y = 0; y < 48; ++y) {
    BYTE* row = FreeImage_GetScanLine(dib, y);
    for (int i = 0; i < 64 * 3; ++i) {
      state = state * 1103515245u + 12345u;
      row[i] = static_cast<BYTE>(state >> 24);
    }
  }
  if (asFloat) {
    FIBITMAP* rgbf = FreeImage_ConvertToRGBF(dib);
    FreeImage_Unload(dib);
    dib = rgbf;
  }
  FIMEMORY* memory = FreeImage_OpenMemory(nullptr, 0);
  TBytes bytes;
  BYTE* data = nullptr;
  DWORD size = 0;
  if (FreeImage_SaveToMemory(fif, dib, memory, flags) && FreeImage_AcquireMemory(memory, &data, &size))
    bytes.assign(data, data + size);
  FreeImage_CloseMemory(memory);
  FreeImage_Unload(dib);
  return bytes;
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

// CRC-32 of PNG chunks.
uint32_t Crc32(const uint8_t* data, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void PutBigEndian(TBytes& bytes, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(v >> shift));
}

void PutChunk(TBytes& png, const char* type, const TBytes& data) {
  PutBigEndian(png, static_cast<uint32_t>(data.size()));
  const size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  PutBigEndian(png, Crc32(png.data() + start, png.size() - start));
}

// A PNG of 8-bit RGB that declares width x height, with one tiny compressed block
// of data: about 70 bytes whatever the size.
TBytes TinyPng(uint32_t width, uint32_t height) {
  TBytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  TBytes header;
  PutBigEndian(header, width);
  PutBigEndian(header, height);
  header.insert(header.end(), {8, 2, 0, 0, 0});
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", {0x78, 0x9C, 0x63, 0x60, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01});
  PutChunk(png, "IEND", {});
  return png;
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
  EXPECT_EQ(image.GetWidth(), 0u);
  EXPECT_STREQ(LoadResultText(kLoadTooLarge), "image larger than 16384 pixels on a side");

  // The largest side itself is no reason to refuse; its missing pixels are.
  EXPECT_EQ(image.LoadFile(Write("edge.bmp", TinyBmp(16384, 2)).c_str(), 0, nullptr), kLoadDamaged);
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

TEST_F(DamagedImageFile, CutOpenExrHeadersAreRefusedWithoutHanging) {
  // The stub and every cut of a real header, each loaded ten times: a loader that
  // reads stale memory past the end loops for ever on some of them.
  const TBytes stub = {'v', '/', '1', 0x01, 0x02, 0x00, 0x00, 0x00};
  const TBytes whole = Encode(FIF_EXR, EXR_DEFAULT, true);
  std::vector<std::string> paths = {Write("stub.exr", stub)};
  for (size_t length = 8; length <= 200; ++length)
    paths.push_back(Write("cut" + std::to_string(length) + ".exr", Cut(whole, length)));
  const int exitCode = ExitCodeWithin(std::chrono::seconds(120), [&paths] {
    for (int round = 0; round < 10; ++round)
      for (const std::string& path : paths) {
        TBitmap3Float image;
        if (image.LoadFile(path.c_str(), 0, nullptr) >= 0) return 1;
      }
    return 0;
  });
  EXPECT_NE(exitCode, -1) << "a cut OpenEXR file hung the loader";
  EXPECT_EQ(exitCode, 0) << "a cut OpenEXR file loaded";
}

}  // namespace
