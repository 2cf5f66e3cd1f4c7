// PNG files whose image data libpng makes into whole rows but then finds damaged (the zlib
// stream's check not met), which FreeImage passes off as good, are damaged; image data
// followed by more than the image needs loses nothing and loads. The fixtures are grey PNG
// files built here, their image data a zlib stream of one stored (uncompressed) block, so
// that an edited byte changes one pixel and nothing else.
#include "imaging/decoder/png_data_warnings.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "imaging/decoder/decode_test_support.h"
#include "imaging/test_image_files.h"

namespace {

constexpr uint32_t kPngWidth = 16, kPngHeight = 4;

// kPngWidth x kPngHeight 8-bit grey rows (each led by its filter type, 0) and, with extraRows, as
// many rows more than the header declares.
TFileBytes Rows(uint32_t extraRows = 0) {
  TFileBytes rows;
  for (uint32_t y = 0; y < kPngHeight + extraRows; ++y) {
    rows.push_back(0);
    for (uint32_t x = 0; x < kPngWidth; ++x) rows.push_back(static_cast<uint8_t>(16 * x + 3 * y));
  }
  return rows;
}

// A zlib stream of one final stored block of the bytes, then their Adler-32 check.
TFileBytes StoredStream(const TFileBytes& bytes) {
  TFileBytes stream = {0x78, 0x01, 0x01, 0, 0, 0, 0};
  PutNumber(stream, 3, static_cast<uint32_t>(bytes.size()), 2, false);
  PutNumber(stream, 5, static_cast<uint32_t>(~bytes.size() & 0xFFFF), 2, false);
  stream = Joined({stream, bytes, TFileBytes(4)});
  PutNumber(stream, stream.size() - 4,
            static_cast<uint32_t>(adler32(1, bytes.data(), static_cast<uInt>(bytes.size()))), 4, true);
  return stream;
}

// A grey PNG of kPngWidth x kPngHeight whose image data chunk holds the bytes.
TFileBytes GreyPng(const TFileBytes& imageData) {
  TFileBytes header(13, 0);
  PutNumber(header, 0, kPngWidth, 4, true);
  PutNumber(header, 4, kPngHeight, 4, true);
  header[8] = 8;  // bits a sample; colour type 0 (grey), no interlace
  return Joined({{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, PngChunk("IHDR", header),
                 PngChunk("IDAT", imageData), PngChunk("IEND", {})});
}

TEST(PngDataWarnings, ImageDataWhoseCheckFailsIsDamaged) {
  const TFileBytes whole = StoredStream(Rows()), withExtraRow = StoredStream(Rows(1));
  std::vector<uint8_t> wholePixels;
  ASSERT_EQ(DecodeToRgb8(GreyPng(whole), wholePixels), 0);
  ASSERT_EQ(wholePixels.size(), size_t{kPngWidth} * kPngHeight * 3);
  EXPECT_EQ(wholePixels[3 * (kPngWidth + 2)], 16 * 2 + 3);

  // More than the image needs loses nothing: a row after the last one, bytes after the
  // stream's end.
  const TFileBytes extraData = Joined({whole, {1, 2, 3, 4}});
  for (const auto& [name, data] :
       {std::pair{"an extra row", withExtraRow}, std::pair{"extra compressed data", extraData}}) {
    std::vector<uint8_t> pixels;
    EXPECT_EQ(DecodeToRgb8(GreyPng(data), pixels), 0) << name;
    EXPECT_EQ(pixels, wholePixels) << name;
  }

  // A pixel byte of the second row changed. Where the stream ends with the last row, zlib
  // meets its check while it makes that row, an error that fails the decode; with a row
  // more, libpng has made every row before it reaches the check, and only warns.
  TFileBytes changed = withExtraRow;
  changed[7 + (1 + kPngWidth) + 1 + 2] ^= 0x55;
  std::vector<uint8_t> pixels;
  EXPECT_EQ(DecodeToRgb8(GreyPng(changed), pixels), kLoadDamaged);
}

}  // namespace
