#include "imaging/decoder/misread_layout.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
