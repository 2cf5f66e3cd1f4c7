/*
 * Builds small FreeImage bitmaps, encodes them to PNG in memory and decodes them back through
 * LoadImageFromMemory. The checks cover size, colours, alpha, and that rows come out top-down.
 * ImageLibraryBitmapToRgb is also called directly on a float bitmap and on a 16-bit packed one.
 */
#include "ui/frame/memory_images.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/image.h>

#include "imaging/free_image.h"

namespace {

// Takes over the bitmap, which is unloaded once encoded. The bytes are copied out because the
// acquired buffer belongs to the memory stream closed below.
std::vector<unsigned char> EncodePng(FIBITMAP* bitmap) {
  FIMEMORY* memory = FreeImage_OpenMemory(nullptr, 0);
  EXPECT_TRUE(FreeImage_SaveToMemory(FIF_PNG, bitmap, memory, 0));
  BYTE* data = nullptr;
  DWORD size = 0;
  FreeImage_AcquireMemory(memory, &data, &size);
  std::vector<unsigned char> bytes(data, data + size);
  FreeImage_CloseMemory(memory);
  FreeImage_Unload(bitmap);
  return bytes;
}

TEST(LoadImageFromMemory, SixteenBitPngArrivesAsEightBitRgbTopDown) {
  FIBITMAP* bitmap = FreeImage_AllocateT(FIT_RGB16, 4, 3);
  for (unsigned y = 0; y < 3; ++y) {
    auto* row = reinterpret_cast<FIRGB16*>(FreeImage_GetScanLine(bitmap, y));
    // Full red and half green: 0x8000 comes out as 128 once reduced to 8 bits.
    for (unsigned x = 0; x < 4; ++x) row[x] = {0xFFFF, 0x8000, 0x0000};
  }
  // Scan line 2 is the top row in FreeImage; mark its first pixel.
  reinterpret_cast<FIRGB16*>(FreeImage_GetScanLine(bitmap, 2))[0] = {0x0000, 0x0000, 0xFFFF};
  const std::vector<unsigned char> png = EncodePng(bitmap);
  const auto image = LoadImageFromMemory(png.data(), static_cast<int>(png.size()));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetSize(), wxSize(4, 3));
  EXPECT_FALSE(image->HasAlpha());
  EXPECT_EQ(image->GetRed(1, 1), 255);
  EXPECT_EQ(image->GetGreen(1, 1), 128);
  EXPECT_EQ(image->GetBlue(1, 1), 0);
  // The marked pixel lands at (0, 0), so the rows were turned the right way up.
  EXPECT_EQ(image->GetBlue(0, 0), 255);  // top-left
  EXPECT_EQ(image->GetRed(0, 0), 0);
}

TEST(LoadImageFromMemory, PalettedPngWithATransparentEntryArrivesWithAlpha) {
  FIBITMAP* bitmap = FreeImage_Allocate(3, 2, 8);
  RGBQUAD* palette = FreeImage_GetPalette(bitmap);
  palette[0] = {10, 20, 30, 0};  // blue, green, red
  palette[1] = {0, 0, 250, 0};
  BYTE transparency[256];
  std::fill(std::begin(transparency), std::end(transparency), 255);
  // Only entry 1 is transparent; a nonzero transparency count makes the conversion go to 32 bits
  // and keep alpha.
  transparency[1] = 0;
  FreeImage_SetTransparencyTable(bitmap, transparency, 256);
  for (unsigned y = 0; y < 2; ++y) std::fill_n(FreeImage_GetScanLine(bitmap, y), 3, 0);
  FreeImage_GetScanLine(bitmap, 1)[2] = 1;  // top-right pixel transparent
  const std::vector<unsigned char> png = EncodePng(bitmap);
  const auto image = LoadImageFromMemory(png.data(), static_cast<int>(png.size()));
  ASSERT_NE(image, nullptr);
  ASSERT_TRUE(image->HasAlpha());
  EXPECT_EQ(image->GetAlpha(2, 0), 0);
  EXPECT_EQ(image->GetRed(2, 0), 250);
  EXPECT_EQ(image->GetAlpha(0, 1), 255);
  // Entry 0 gives red 30 and blue 10 with full alpha.
  EXPECT_EQ(image->GetRed(0, 1), 30);
  EXPECT_EQ(image->GetBlue(0, 1), 10);

  const auto bitmapFromBytes = LoadBitmapFromMemory(png.data(), static_cast<int>(png.size()));
  ASSERT_NE(bitmapFromBytes, nullptr);
  EXPECT_EQ(bitmapFromBytes->GetSize(), wxSize(3, 2));
}

TEST(LoadImageFromMemory, BytesThatAreNoPictureGiveNull) {
  const unsigned char garbage[] = "certainly not an image file";
  // sizeof includes the terminating zero; the bytes match no format.
  EXPECT_EQ(LoadImageFromMemory(garbage, sizeof garbage), nullptr);
  EXPECT_EQ(LoadImageFromMemory(nullptr, 0), nullptr);
  EXPECT_EQ(LoadBitmapFromMemory(garbage, sizeof garbage), nullptr);
}

TEST(ImageLibraryBitmapToRgb, ScalesOtherKindsAndRefusesWhatIsNotRgb) {
  unsigned char* rgb = nullptr;
  unsigned char* alpha = nullptr;
  int width = 0;
  int height = 0;

  FIBITMAP* floats = FreeImage_AllocateT(FIT_FLOAT, 2, 1);
  auto* values = reinterpret_cast<float*>(FreeImage_GetScanLine(floats, 0));
  values[0] = 0.0f;
  values[1] = 4.0f;  // linear scaling maps the range onto 0..255
  ASSERT_EQ(ImageLibraryBitmapToRgb(rgb, alpha, width, height, floats), 0);
  EXPECT_EQ(width, 2);
  EXPECT_EQ(alpha, nullptr);
  // The float values become grey, so all three bytes of the second pixel are 255.
  EXPECT_EQ(rgb[0], 0);
  EXPECT_EQ(rgb[3], 255);
  EXPECT_EQ(rgb[4], 255);
  EXPECT_NE(FreeImage_GetBits(floats), nullptr);  // the caller's bitmap is still there
  FreeImage_Unload(floats);
  std::free(rgb);

  FIBITMAP* packed = FreeImage_Allocate(2, 2, 16);  // 16-bit 5-6-5 pixels
  // A 16-bit standard bitmap is neither paletted nor 24 or 32 bits, so the result is -2 with no
  // buffer.
  EXPECT_EQ(ImageLibraryBitmapToRgb(rgb, alpha, width, height, packed), -2);
  EXPECT_EQ(rgb, nullptr);
  FreeImage_Unload(packed);
}

}  // namespace
