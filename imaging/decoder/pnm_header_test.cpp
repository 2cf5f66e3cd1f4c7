#include "imaging/decoder/pnm_header.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TPnmHeaderRead Read(const std::string& text, TPnmHeader& header) {
  TImageFileSource source;
  source.OpenMemory(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  return ReadPnmHeader(source, header);
}

// Headers as netpbm and the other writers lay them out, with comments and any whitespace:
// the fields and where the raster begins (after the one whitespace byte that ends the last).
TEST(PnmHeader, ReadsTheFieldsAndWhereTheRasterBegins) {
  const struct {
    std::string text;
    char kind;
    uint64_t width, height;
    uint32_t maxValue;
    double scale;
    uint64_t rasterAt;
  } cases[] = {
      {"P5\n40 30\n255\n", '5', 40, 30, 255, 0, 13},
      {"P6 7\t3\r\n65535 ", '6', 7, 3, 65535, 0, 14},
      {"P2\n# made by hand\n#\n12 # width\n 4\n15\n1 2", '2', 12, 4, 15, 0, 37},
      {"P4\n10 3\n\xff", '4', 10, 3, 1, 0, 8},
      {"P1 2 2 0 1 1 0", '1', 2, 2, 1, 0, 7},
      {"PF\n40 30\n-1.000000\n", 'F', 40, 30, 1, -1.0, 19},
      {"Pf 5 6 2.5e1  \n", 'f', 5, 6, 1, 25.0, 15},
  };
  for (const auto& c : cases) {
    TPnmHeader header;
    ASSERT_EQ(Read(c.text, header), TPnmHeaderRead::kRead) << c.text;
    EXPECT_EQ(header.kind, c.kind) << c.text;
    EXPECT_EQ(header.width, c.width) << c.text;
    EXPECT_EQ(header.height, c.height) << c.text;
    EXPECT_EQ(header.maxValue, c.maxValue) << c.text;
    EXPECT_EQ(header.scale, c.scale) << c.text;
    EXPECT_EQ(header.rasterAt, c.rasterAt) << c.text;
  }
}

// What FreeImage's reading passes over: any byte that is no digit taken for a separator (a
// minus sign, a decimal point, a comment's mark right after a number), a scale of 0, which
// it reads as little-endian, and a largest value beyond 16 bits; a header the file ends in.
TEST(PnmHeader, FieldsThatAreNoWholePositiveNumbersAreMalformed) {
  for (const std::string text :
       {"P5\n40 120.5\n65535\n", "P5\n-1 41\n255\n", "P6\n40 30\n0\n", "P2\n40 30\n65536\n", "P2\n0 30\n255\n",
        "P5\n40 30\n255#x\n", "P5\n40 30\n255", "P4\n10", "PF\n40 30\n0\n", "PF\n40 30\n0.000\n",
        "Pf\n40 30\nnan\n", "PF\n40 30\n-1.0 x\n", "PF\n40 30\n-1.0"}) {
    TPnmHeader header;
    EXPECT_EQ(Read(text, header), TPnmHeaderRead::kMalformed) << text;
  }
  TPnmHeader header;
  EXPECT_EQ(Read("P7\nWIDTH 4\n", header), TPnmHeaderRead::kNotPnm);
  EXPECT_EQ(Read("BM", header), TPnmHeaderRead::kNotPnm);
}

}  // namespace
