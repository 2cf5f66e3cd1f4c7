#include "imaging/decoder/misread_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "imaging/decoder/decode_test_support.h"
#include "imaging/test_image_files.h"

namespace {

// A 256-colour PCX of 8 x 4 pixels without run-length coding (encoding 0): every byte a
// pixel; the palette at the end.
TFileBytes UncodedPcx() {
  TFileBytes pcx(128, 0);
  pcx[0] = 0x0A;
  pcx[1] = 5;
  pcx[3] = 8;
  PutNumber(pcx, 8, 7, 2, false);
  PutNumber(pcx, 10, 3, 2, false);
  pcx[65] = 1;
  PutNumber(pcx, 66, 8, 2, false);
  for (int i = 0; i < 32; ++i) pcx.push_back(static_cast<uint8_t>(0xC0 + 2 * i));
  pcx.push_back(0x0C);
  for (int i = 0; i < 768; ++i) pcx.push_back(static_cast<uint8_t>(i / 3));
  return pcx;
}

// Whole files the decoder misreads are refused as data that cannot be decoded, not loaded
// wrong nor called damaged: a one-plane PCX without run-length coding, and a plain PBM whose
// digits are not separated, as netpbm writes it (the decoder reads each line as one pixel
// and runs out of file). The same PCX run-length coded, an RGB PCX of three planes without
// run-length coding, and the PBM with its digits separated, load.
TEST(MisreadLayout, WholeFilesTheDecoderMisreadsCannotBeDecoded) {
  std::vector<uint8_t> pixels;
  const TFileBytes uncoded = UncodedPcx();
  EXPECT_EQ(DecodeToRgb8(uncoded, pixels), -2);
  TFileBytes coded(uncoded.begin(), uncoded.begin() + 128);
  coded[2] = 1;
  for (int i = 0; i < 32; ++i) coded.insert(coded.end(), {0xC1, uncoded[128 + i]});
  coded.insert(coded.end(), uncoded.end() - 769, uncoded.end());
  ASSERT_EQ(DecodeToRgb8(coded, pixels), 0);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(pixels[3 * i], uncoded[128 + i]) << i;
  // The pixel bytes as the red, green and blue planes of an 8 x 4 RGB image, each line 8
  // bytes a plane.
  TFileBytes rgb(uncoded.begin(), uncoded.begin() + 128);
  rgb[65] = 3;
  rgb.resize(128 + 8 * 4 * 3);
  for (size_t i = 0; i < 8 * 4 * 3; ++i) rgb[128 + i] = static_cast<uint8_t>(0xC0 + i);
  ASSERT_EQ(DecodeToRgb8(rgb, pixels), 0);
  for (size_t line = 0; line < 4; ++line)
    for (size_t x = 0; x < 8; ++x)
      for (size_t plane = 0; plane < 3; ++plane)
        EXPECT_EQ(pixels[3 * (8 * line + x) + plane], rgb[128 + 24 * line + 8 * plane + x]) << line << " " << x;

  const std::string compact = "P1\n10 3\n1111111111\n0000000000\n1010101010\n";
  const std::string separated = "P1\n10 3\n1 1 1 1 1 1 1 1 1 1\n0 0 0 0 0 0 0 0 0 0\n1 0 1 0 1 0 1 0 1 0\n";
  EXPECT_EQ(DecodeToRgb8(TFileBytes(compact.begin(), compact.end()), pixels), -2);
  ASSERT_EQ(DecodeToRgb8(TFileBytes(separated.begin(), separated.end()), pixels), 0);
  EXPECT_EQ(pixels[0], 0);
  EXPECT_EQ(pixels[3 * 10], 255);
  EXPECT_EQ(pixels[3 * 21], 255);
}

// A Sun raster of width x 2 pixels of the depth in RGB order (type 3), each row padded to 16
// bits: pixel i's samples are 10 * i + 1, + 2, + 3 (after a byte of alpha at 32 bits).
TFileBytes SunRaster(uint32_t width, uint32_t depth) {
  const uint32_t rowBytes = (width * depth / 8 + 1) / 2 * 2;
  TFileBytes ras(32, 0);
  PutNumber(ras, 0, 0x59A66A95, 4, true);
  PutNumber(ras, 4, width, 4, true);
  PutNumber(ras, 8, 2, 4, true);
  PutNumber(ras, 12, depth, 4, true);
  PutNumber(ras, 16, 2 * rowBytes, 4, true);
  PutNumber(ras, 20, 3, 4, true);
  for (uint32_t i = 0; i < 2 * width; ++i) {
    if (depth == 32) ras.push_back(0xFF);
    for (int c = 1; c <= 3; ++c) ras.push_back(static_cast<uint8_t>(10 * i + c));
    if ((i + 1) % width == 0) ras.resize((ras.size() + 1) / 2 * 2);
  }
  return ras;
}

// The decoder skips a byte after each row of an odd width, which ends a row of 24 bits on 16
// bits but shifts the next row of 32 bits: such a raster cannot be decoded (ImageMagick writes
// them for images with alpha), not damaged for the bytes the decoder reads past the end.
// Rasters of 24 bits at an odd width, and of 32 bits at an even width, load.
TEST(MisreadLayout, SunRastersOf32BitsAtAnOddWidthCannotBeDecoded) {
  std::vector<uint8_t> pixels;
  EXPECT_EQ(DecodeToRgb8(SunRaster(3, 32), pixels), -2);
  for (const auto& [width, depth] : {std::pair{3u, 24u}, std::pair{4u, 32u}}) {
    ASSERT_EQ(DecodeToRgb8(SunRaster(width, depth), pixels), 0) << width << " " << depth;
    ASSERT_EQ(pixels.size(), 2 * width * 3) << width << " " << depth;
    for (uint32_t i = 0; i < 2 * width; ++i)
      for (int c = 0; c < 3; ++c)
        EXPECT_EQ(pixels[3 * i + c], 10 * i + c + 1) << width << " " << depth << " " << i;
  }
}

}  // namespace
