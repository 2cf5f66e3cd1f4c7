// Good files of every format load into every pixel type as they always have: for each
// sample file (test_image_files.h) and real photograph, each way in (8-bit and float from a
// file, 8-bit from memory) gives the recorded result code,
// format code, size and pixels (an FNV-1a hash of the rows). The table was recorded from
// the loader that decoded in its own process; since then 16-bit BMPs load in colour in
// every way (they were refused as 8-bit and read as grey into float), PCX files load (they
// were refused as damaged), the run-length BMP that FreeImage writes but its decoder
// cannot read is image data that cannot be decoded (it was damaged for a while), and the
// 8-bit loads of images of more than 8 bits a channel are their float loads rounded (16-bit
// colour was cut to its high bytes, grey stretched over its own range, float colour refused
// with -2). FreeImage writes a PFM's rows top first, where the format stores them bottom
// first: its PFM samples show upside down.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "imaging/bitmap3.h"
#include "imaging/pixel_hash.h"
#include "imaging/test_image_files.h"

namespace fs = std::filesystem;

namespace {

struct TLoaded {
  // The return value of LoadFile or LoadFromMemory. Only 0 leads the test to read the image's size
  // and pixels.
  int result;
  // The value the loader wrote through its format pointer. It stays -7, the value set before the
  // call, when the loader writes nothing, as the mono.wbmp row shows for its load from memory.
  int format;
  uint32_t width, height;
  // PixelHash of the loaded image. It is zero for every nonzero result.
  uint64_t hash;
  // Defaulted equality compares all five fields, so any change in code, size or any pixel makes a
  // whole way differ.
  bool operator==(const TLoaded&) const = default;
};

// One row of the table: a sample's name and its three outcomes, indexed 0 to 2 in the order of
// kWayTypes and kWayFromMemory.
struct TExpected {
  const char* name;
  // Way 0 is 8-bit from a file, way 1 is float from a file, and way 2 is 8-bit from memory.
  TLoaded ways[3];
};

// The three ways in, in the table's order.
constexpr TPixelType kWayTypes[3] = {kPixelU8, kPixelFloat, kPixelU8};
// Only way 2 reads from memory. Ways 0 and 2 both load 8-bit, so wherever both succeed their rows
// hold the same hash, as every such row here does.
constexpr bool kWayFromMemory[3] = {false, false, true};

// Rows run in the order the samples are gathered: SampleFilesOfEveryFormat's order first, then the
// eight photographs appended below. The test asserts each name at its position, so a new sample
// needs its row at the matching place. Each row is in the exact form Describe prints, so a row
// whose load changed on purpose can be replaced by the printed "loaded" line.
const TExpected kExpected[] = {
      {"rgb.png", {{0, 1, 37, 23, 0x2f2e49c15988127dull}, {0, 1, 37, 23, 0xfb4875a55005ef8full}, {0, 1, 37, 23, 0x2f2e49c15988127dull}}},
      {"rgba.png", {{0, 1, 37, 23, 0x2f2e49c15988127dull}, {0, 1, 37, 23, 0xfb4875a55005ef8full}, {0, 1, 37, 23, 0x2f2e49c15988127dull}}},
      {"palette.png", {{0, 1, 37, 23, 0xc8c2ffcb94716f47ull}, {0, 1, 37, 23, 0x5d0564b4d79e7cf8ull}, {0, 1, 37, 23, 0xc8c2ffcb94716f47ull}}},
      {"mono.png", {{0, 1, 37, 23, 0xb4d3054e810c3348ull}, {0, 1, 37, 23, 0x3b5aec99eaeb303aull}, {0, 1, 37, 23, 0xb4d3054e810c3348ull}}},
      {"grey16.png", {{0, 1, 37, 23, 0xae0632c76be9b7b0ull}, {0, 1, 37, 23, 0x51412612d4b001a0ull}, {0, 1, 37, 23, 0xae0632c76be9b7b0ull}}},
      {"rgb16.png", {{0, 1, 37, 23, 0x1f0fc1aefedd42e9ull}, {0, 1, 37, 23, 0xa9a7e3072ddaf3fdull}, {0, 1, 37, 23, 0x1f0fc1aefedd42e9ull}}},
      {"rgba16.png", {{0, 1, 37, 23, 0x1f0fc1aefedd42e9ull}, {0, 1, 37, 23, 0xa9a7e3072ddaf3fdull}, {0, 1, 37, 23, 0x1f0fc1aefedd42e9ull}}},
      {"rgb.bmp", {{0, 2, 37, 23, 0x2f2e49c15988127dull}, {0, 2, 37, 23, 0xfb4875a55005ef8full}, {0, 2, 37, 23, 0x2f2e49c15988127dull}}},
      {"rgba.bmp", {{0, 2, 37, 23, 0x2f2e49c15988127dull}, {0, 2, 37, 23, 0xfb4875a55005ef8full}, {0, 2, 37, 23, 0x2f2e49c15988127dull}}},
      {"palette.bmp", {{0, 2, 37, 23, 0xc8c2ffcb94716f47ull}, {0, 2, 37, 23, 0x5d0564b4d79e7cf8ull}, {0, 2, 37, 23, 0xc8c2ffcb94716f47ull}}},
      {"palette_rle.bmp", {{-2, 2, 0, 0, 0x0000000000000000ull}, {-2, 2, 0, 0, 0x0000000000000000ull}, {-2, 2, 0, 0, 0x0000000000000000ull}}},
      {"palette4.bmp", {{0, 2, 37, 23, 0x89755c2d7a41005bull}, {0, 2, 37, 23, 0xaee15431c661b974ull}, {0, 2, 37, 23, 0x89755c2d7a41005bull}}},
      {"mono.bmp", {{0, 2, 37, 23, 0xb4d3054e810c3348ull}, {0, 2, 37, 23, 0x3b5aec99eaeb303aull}, {0, 2, 37, 23, 0xb4d3054e810c3348ull}}},
      {"rgb555.bmp", {{0, 2, 37, 23, 0xf5ae30eb9d27848eull}, {0, 2, 37, 23, 0xf0fd2cedeee58013ull}, {0, 2, 37, 23, 0xf5ae30eb9d27848eull}}},
      {"photo.jpg", {{0, 0, 37, 23, 0x6f50af0251d8ffc5ull}, {0, 0, 37, 23, 0xd94e70973ac7664aull}, {0, 0, 37, 23, 0x6f50af0251d8ffc5ull}}},
      {"progressive.jpg", {{0, 0, 37, 23, 0xd088cea01868065bull}, {0, 0, 37, 23, 0x6e59f5c3adca3142ull}, {0, 0, 37, 23, 0xd088cea01868065bull}}},
      {"grey.jpg", {{0, 0, 37, 23, 0x8be07705c17207ffull}, {0, 0, 37, 23, 0x7495c10389a8c054ull}, {0, 0, 37, 23, 0x8be07705c17207ffull}}},
      {"photo.jng", {{0, 255, 37, 23, 0x31e5d6dfa08accaeull}, {0, 255, 37, 23, 0x7039bdcb1bf94f86ull}, {0, 255, 37, 23, 0x31e5d6dfa08accaeull}}},
      {"rgb.tif", {{0, 3, 37, 23, 0x2f2e49c15988127dull}, {0, 3, 37, 23, 0xfb4875a55005ef8full}, {0, 3, 37, 23, 0x2f2e49c15988127dull}}},
      {"lzw.tif", {{0, 3, 37, 23, 0x2f2e49c15988127dull}, {0, 3, 37, 23, 0xfb4875a55005ef8full}, {0, 3, 37, 23, 0x2f2e49c15988127dull}}},
      {"deflate.tif", {{0, 3, 37, 23, 0x2f2e49c15988127dull}, {0, 3, 37, 23, 0xfb4875a55005ef8full}, {0, 3, 37, 23, 0x2f2e49c15988127dull}}},
      {"packbits.tif", {{0, 3, 37, 23, 0x2f2e49c15988127dull}, {0, 3, 37, 23, 0xfb4875a55005ef8full}, {0, 3, 37, 23, 0x2f2e49c15988127dull}}},
      {"jpeg.tif", {{0, 3, 37, 23, 0x932ee608400d22f9ull}, {0, 3, 37, 23, 0x8bd2bf144a220836ull}, {0, 3, 37, 23, 0x932ee608400d22f9ull}}},
      {"rgba.tif", {{0, 3, 37, 23, 0x2f2e49c15988127dull}, {0, 3, 37, 23, 0xfb4875a55005ef8full}, {0, 3, 37, 23, 0x2f2e49c15988127dull}}},
      {"cmyk.tif", {{0, 3, 37, 23, 0xd534811a4f2ae41aull}, {0, 3, 37, 23, 0xf761065ddce3841bull}, {0, 3, 37, 23, 0xd534811a4f2ae41aull}}},
      {"palette.tif", {{0, 3, 37, 23, 0xc8c2ffcb94716f47ull}, {0, 3, 37, 23, 0x5d0564b4d79e7cf8ull}, {0, 3, 37, 23, 0xc8c2ffcb94716f47ull}}},
      {"mono_fax.tif", {{0, 3, 37, 23, 0xb4d3054e810c3348ull}, {0, 3, 37, 23, 0x3b5aec99eaeb303aull}, {0, 3, 37, 23, 0xb4d3054e810c3348ull}}},
      {"grey16.tif", {{0, 3, 37, 23, 0xae0632c76be9b7b0ull}, {0, 3, 37, 23, 0x51412612d4b001a0ull}, {0, 3, 37, 23, 0xae0632c76be9b7b0ull}}},
      {"rgba16.tif", {{0, 3, 37, 23, 0x1f0fc1aefedd42e9ull}, {0, 3, 37, 23, 0xa9a7e3072ddaf3fdull}, {0, 3, 37, 23, 0x1f0fc1aefedd42e9ull}}},
      {"float.tif", {{0, 3, 37, 23, 0xc8c2ffcb94716f47ull}, {0, 3, 37, 23, 0x24e9add999bd713dull}, {0, 3, 37, 23, 0xc8c2ffcb94716f47ull}}},
      {"rgbf.tif", {{0, 3, 37, 23, 0x844f70f735c07319ull}, {0, 3, 37, 23, 0x31a840c831677443ull}, {0, 3, 37, 23, 0x844f70f735c07319ull}}},
      {"logluv.tif", {{0, 3, 37, 23, 0x1ba1f147bf737da7ull}, {0, 3, 37, 23, 0x310c5ca303ebbe93ull}, {0, 3, 37, 23, 0x1ba1f147bf737da7ull}}},
      {"rgb.tga", {{0, 4, 37, 23, 0x2f2e49c15988127dull}, {0, 4, 37, 23, 0xfb4875a55005ef8full}, {0, 4, 37, 23, 0x2f2e49c15988127dull}}},
      {"rle.tga", {{0, 4, 37, 23, 0x2f2e49c15988127dull}, {0, 4, 37, 23, 0xfb4875a55005ef8full}, {0, 4, 37, 23, 0x2f2e49c15988127dull}}},
      {"rgba.tga", {{0, 4, 37, 23, 0x2f2e49c15988127dull}, {0, 4, 37, 23, 0xfb4875a55005ef8full}, {0, 4, 37, 23, 0x2f2e49c15988127dull}}},
      {"palette.tga", {{0, 4, 37, 23, 0xc8c2ffcb94716f47ull}, {0, 4, 37, 23, 0x5d0564b4d79e7cf8ull}, {0, 4, 37, 23, 0xc8c2ffcb94716f47ull}}},
      {"palette.gif", {{0, 5, 37, 23, 0xc8c2ffcb94716f47ull}, {0, 5, 37, 23, 0x5d0564b4d79e7cf8ull}, {0, 5, 37, 23, 0xc8c2ffcb94716f47ull}}},
      {"rgb.ppm", {{0, 255, 37, 23, 0x2f2e49c15988127dull}, {0, 255, 37, 23, 0xfb4875a55005ef8full}, {0, 255, 37, 23, 0x2f2e49c15988127dull}}},
      {"rgb_raw.ppm", {{0, 255, 37, 23, 0x2f2e49c15988127dull}, {0, 255, 37, 23, 0xfb4875a55005ef8full}, {0, 255, 37, 23, 0x2f2e49c15988127dull}}},
      {"grey.pgm", {{0, 255, 37, 23, 0xc8c2ffcb94716f47ull}, {0, 255, 37, 23, 0x5d0564b4d79e7cf8ull}, {0, 255, 37, 23, 0xc8c2ffcb94716f47ull}}},
      {"grey_raw.pgm", {{0, 255, 37, 23, 0xc8c2ffcb94716f47ull}, {0, 255, 37, 23, 0x5d0564b4d79e7cf8ull}, {0, 255, 37, 23, 0xc8c2ffcb94716f47ull}}},
      {"mono.pbm", {{0, 255, 37, 23, 0x540af242bcb471b1ull}, {0, 255, 37, 23, 0xe7122aa578c74473ull}, {0, 255, 37, 23, 0x540af242bcb471b1ull}}},
      {"mono_raw.pbm", {{0, 255, 37, 23, 0x6c517ef9b0eb3a05ull}, {0, 255, 37, 23, 0xcfa7cc16e8516e53ull}, {0, 255, 37, 23, 0x6c517ef9b0eb3a05ull}}},
      {"palette.xpm", {{0, 255, 37, 23, 0xc8c2ffcb94716f47ull}, {0, 255, 37, 23, 0x5d0564b4d79e7cf8ull}, {0, 255, 37, 23, 0xc8c2ffcb94716f47ull}}},
      {"mono.wbmp", {{0, 255, 37, 23, 0xb4d3054e810c3348ull}, {0, 255, 37, 23, 0x3b5aec99eaeb303aull}, {-1, -7, 0, 0, 0x0000000000000000ull}}},
      {"rgbf.hdr", {{0, 255, 37, 23, 0x2ea417f5eb5d569bull}, {0, 255, 37, 23, 0xf38da42c6b1c49aaull}, {0, 255, 37, 23, 0x2ea417f5eb5d569bull}}},
      {"rgbf.pfm", {{0, 255, 37, 23, 0x03ed1aea72488fa5ull}, {0, 255, 37, 23, 0x3be1e5a419c3604full}, {0, 255, 37, 23, 0x03ed1aea72488fa5ull}}},
      {"float.pfm", {{0, 255, 37, 23, 0x5b65b9f03647be3full}, {0, 255, 37, 23, 0xf99e599b618f01d9ull}, {0, 255, 37, 23, 0x5b65b9f03647be3full}}},
      {"half_zip.exr", {{0, 255, 37, 23, 0x35eacd81d940821full}, {0, 255, 37, 23, 0xb4da182337ea74b6ull}, {0, 255, 37, 23, 0x35eacd81d940821full}}},
      {"float_none.exr", {{0, 255, 37, 23, 0x844f70f735c07319ull}, {0, 255, 37, 23, 0x31a840c831677443ull}, {0, 255, 37, 23, 0x844f70f735c07319ull}}},
      {"half_piz.exr", {{0, 255, 37, 23, 0x35eacd81d940821full}, {0, 255, 37, 23, 0xb4da182337ea74b6ull}, {0, 255, 37, 23, 0x35eacd81d940821full}}},
      {"half_b44.exr", {{0, 255, 37, 23, 0x81af97bace240e00ull}, {0, 255, 37, 23, 0xc8cd45fda961f6a2ull}, {0, 255, 37, 23, 0x81af97bace240e00ull}}},
      {"float_pxr24.exr", {{0, 255, 37, 23, 0x844f70f735c07319ull}, {0, 255, 37, 23, 0x1cef94ef5696044bull}, {0, 255, 37, 23, 0x844f70f735c07319ull}}},
      {"rgbaf_zip.exr", {{0, 255, 37, 23, 0x35eacd81d940821full}, {0, 255, 37, 23, 0xaab8c7cacaa457e4ull}, {0, 255, 37, 23, 0x35eacd81d940821full}}},
      {"grey_float.exr", {{0, 255, 37, 23, 0xc8c2ffcb94716f47ull}, {0, 255, 37, 23, 0x24e9add999bd713dull}, {0, 255, 37, 23, 0xc8c2ffcb94716f47ull}}},
      {"lossy.webp", {{0, 255, 37, 23, 0x8e419eef4e00291bull}, {0, 255, 37, 23, 0x1a955e8ce5f3286eull}, {0, 255, 37, 23, 0x8e419eef4e00291bull}}},
      {"lossless.webp", {{0, 255, 37, 23, 0x2f2e49c15988127dull}, {0, 255, 37, 23, 0xfb4875a55005ef8full}, {0, 255, 37, 23, 0x2f2e49c15988127dull}}},
      {"rgb.ico", {{0, 255, 32, 32, 0xfb23f874ed624ebbull}, {0, 255, 32, 32, 0x2ed7903d82399b52ull}, {0, 255, 32, 32, 0xfb23f874ed624ebbull}}},
      {"rgba.ico", {{0, 255, 32, 32, 0xfb23f874ed624ebbull}, {0, 255, 32, 32, 0x2ed7903d82399b52ull}, {0, 255, 32, 32, 0xfb23f874ed624ebbull}}},
      {"rgb565.bmp", {{0, 2, 37, 23, 0xd298c097d887a3adull}, {0, 2, 37, 23, 0x4b28df5e5b40a9abull}, {0, 2, 37, 23, 0xd298c097d887a3adull}}},
      {"mono_16x12.xbm", {{0, 255, 16, 12, 0x6ea948e983f69b17ull}, {0, 255, 16, 12, 0xdbbaa19e63f84643ull}, {0, 255, 16, 12, 0x6ea948e983f69b17ull}}},
      {"pal_16x12.pcx", {{0, 255, 16, 12, 0xe817726a4b3e8340ull}, {0, 255, 16, 12, 0x5a8c1e3be8fb4ec3ull}, {0, 255, 16, 12, 0xe817726a4b3e8340ull}}},
      {"rgb.psd", {{0, 255, 37, 23, 0x2f2e49c15988127dull}, {0, 255, 37, 23, 0xfb4875a55005ef8full}, {0, 255, 37, 23, 0x2f2e49c15988127dull}}},
      {"rgb16.psd", {{0, 255, 37, 23, 0x1f0fc1aefedd42e9ull}, {0, 255, 37, 23, 0xa9a7e3072ddaf3fdull}, {0, 255, 37, 23, 0x1f0fc1aefedd42e9ull}}},
      {"rgb_16x12.dds", {{0, 255, 16, 12, 0x6c49a8de76598b73ull}, {0, 255, 16, 12, 0xf4dd0efefa19eb0aull}, {0, 255, 16, 12, 0x6c49a8de76598b73ull}}},
      {"rgb_16x12.j2k", {{0, 255, 16, 12, 0x6c49a8de76598b73ull}, {0, 255, 16, 12, 0xf4dd0efefa19eb0aull}, {0, 255, 16, 12, 0x6c49a8de76598b73ull}}},
      {"rgb_16x12.jp2", {{0, 255, 16, 12, 0x6c49a8de76598b73ull}, {0, 255, 16, 12, 0xf4dd0efefa19eb0aull}, {0, 255, 16, 12, 0x6c49a8de76598b73ull}}},
      {"rgb_16x12.pcx", {{0, 255, 16, 12, 0x6c49a8de76598b73ull}, {0, 255, 16, 12, 0xf4dd0efefa19eb0aull}, {0, 255, 16, 12, 0x6c49a8de76598b73ull}}},
      {"rgb_16x12.sgi", {{0, 255, 16, 12, 0x6c49a8de76598b73ull}, {0, 255, 16, 12, 0xf4dd0efefa19eb0aull}, {0, 255, 16, 12, 0x6c49a8de76598b73ull}}},
      {"rgba.psd", {{0, 255, 37, 23, 0x2f2e49c15988127dull}, {0, 255, 37, 23, 0xfb4875a55005ef8full}, {0, 255, 37, 23, 0x2f2e49c15988127dull}}},
      {"rgbf.psd", {{0, 255, 37, 23, 0x844f70f735c07319ull}, {0, 255, 37, 23, 0x31a840c831677443ull}, {0, 255, 37, 23, 0x844f70f735c07319ull}}},
      {"gravel_512.png", {{0, 1, 512, 512, 0xe154ff25f3024b3cull}, {0, 1, 512, 512, 0x6a364b86a4e4b2a1ull}, {0, 1, 512, 512, 0xe154ff25f3024b3cull}}},
      {"brick_oblique_512.png", {{0, 1, 512, 512, 0xa12435572c618b44ull}, {0, 1, 512, 512, 0xcad4790691ceee02ull}, {0, 1, 512, 512, 0xa12435572c618b44ull}}},
      {"ground_1024.png", {{0, 1, 1024, 1024, 0xd9d37e8bac08252dull}, {0, 1, 1024, 1024, 0xf3e745ed720b2b0bull}, {0, 1, 1024, 1024, 0xd9d37e8bac08252dull}}},
      {"ground_normal16_1024.png", {{0, 1, 1024, 1024, 0xeed3c6ac30defc2dull}, {0, 1, 1024, 1024, 0xc4b103f49ef4e203ull}, {0, 1, 1024, 1024, 0xeed3c6ac30defc2dull}}},
      {"forest_float32_1024x512.exr", {{0, 255, 1024, 512, 0xa2f37978048fd7ccull}, {0, 255, 1024, 512, 0x52e7e1af76362d22ull}, {0, 255, 1024, 512, 0xa2f37978048fd7ccull}}},
      {"city_half_512x256.exr", {{0, 255, 512, 256, 0xff9a67a25ac2dbbfull}, {0, 255, 512, 256, 0x4d347c30b6001ab5ull}, {0, 255, 512, 256, 0xff9a67a25ac2dbbfull}}},
      {"chessboard_u16_be_200.tif", {{0, 3, 200, 200, 0x7370a1b29b187b83ull}, {0, 3, 200, 200, 0xdea92001d152557full}, {0, 3, 200, 200, 0x7370a1b29b187b83ull}}},
      {"chessboard_u16_rgb_2pages_10.tif", {{-2, 3, 0, 0, 0x0000000000000000ull}, {-2, 3, 0, 0, 0x0000000000000000ull}, {-2, 3, 0, 0, 0x0000000000000000ull}}},
};

// Formats a name and its three outcomes as a kExpected initializer, ending in "}},". Recorded and
// loaded rows therefore print in the same shape and can be compared by eye or pasted into the
// table.
std::string Describe(const char* name, const TLoaded (&ways)[3]) {
  std::string line = std::string("{\"") + name + "\", {";
  for (int way = 0; way < 3; ++way) {
    // The longest piece fits: two ints of up to 11 characters, two unsigned of up to 10, 16 hex
    // digits and the punctuation come to about 77 bytes with the terminator, under 96.
    char text[96];
    // %016llx pads the hash to 16 digits, so a failed load prints as 0x0000000000000000ull like
    // the table. The cast is there because uint64_t need not be unsigned long long.
    std::snprintf(text, sizeof text, "{%d, %d, %u, %u, 0x%016llxull}%s", ways[way].result, ways[way].format,
                  ways[way].width, ways[way].height, static_cast<unsigned long long>(ways[way].hash),
                  way < 2 ? ", " : "}},");
    line += text;
  }
  // For example {"rgb.png", {{0, 1, 37, 23, 0x2f2e49c15988127dull}, ...}},.
  return line;
}

// Loads every sample three ways and checks each row against the recorded table. A mismatch is
// reported per sample and does not stop the remaining samples.
TEST(ImageFileFormats, EveryFormatLoadsAsRecorded) {
  // mkdtemp replaces the six X's in place and creates the folder, so the pattern must be a
  // writable array rather than a string literal. A null return stops the test before anything is
  // written.
  char pattern[] = "/tmp/quiltora_formats_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path folder = pattern;
  // The samples come first, in the order the table's leading rows follow.
  std::vector<TSampleFile> samples = SampleFilesOfEveryFormat(QUILTORA_TESTDATA_DIR);
  // These names and their order must match the last eight rows of kExpected, the assertions below
  // check that.
  for (const char* photo : {"gravel_512.png", "brick_oblique_512.png", "ground_1024.png", "ground_normal16_1024.png",
                            "forest_float32_1024x512.exr", "city_half_512x256.exr", "chessboard_u16_be_200.tif",
                            "chessboard_u16_rgb_2pages_10.tif"})
    samples.push_back({photo, ReadFileBytes(std::string(QUILTORA_TESTDATA_DIR) + "/" + photo)});
  // The count is checked before the loop indexes kExpected by sample position, so an extra sample
  // cannot read past the table.
  ASSERT_EQ(samples.size(), std::size(kExpected));
  for (size_t i = 0; i < samples.size(); ++i) {
    const TSampleFile& sample = samples[i];
    // A sample added or reordered without its row stops the test here, naming the mismatch,
    // instead of comparing against another file's outcomes.
    ASSERT_STREQ(sample.name.c_str(), kExpected[i].name);
    // An empty file would make every way fail and could match nothing meaningful, so it stops the
    // test.
    ASSERT_FALSE(sample.bytes.empty()) << sample.name;
    // LoadFile takes a path, so each sample is written to the temporary folder under its own name.
    const std::string path = (folder / sample.name).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(sample.bytes.data()), sample.bytes.size());
    TLoaded loaded[3];
    // Each way builds its own bitmap, so no state left by one load reaches the next.
    for (int way = 0; way < 3; ++way) {
      // Owned by unique_ptr and released at the end of each way.
      const std::unique_ptr<TBitmap3> image(NewBitmap3(kWayTypes[way]));
      // A value the loader would not be expected to write as a format code. A recorded -7
      // therefore means the loader left format untouched.
      int format = -7;
      // Flags are 0 for every way. Only the source differs: way 2 hands the same bytes that were
      // written to the file.
      const int result = kWayFromMemory[way] ? image->LoadFromMemory(sample.bytes.data(), sample.bytes.size(), 0, &format)
                                             : image->LoadFile(path.c_str(), 0, &format);
      // Size and pixels are read only after success. For a failure, zeros are stored, so the
      // comparison never depends on what a failed load leaves in the image.
      loaded[way] = result == 0 ? TLoaded{result, format, image->GetWidth(), image->GetHeight(), PixelHash(*image)}
                                : TLoaded{result, format, 0, 0, 0};
    }
    // All three ways are compared before one expectation, so a sample that changes in any way
    // gives a single message showing both whole rows.
    bool same = true;
    for (int way = 0; way < 3; ++way) same = same && loaded[way] == kExpected[i].ways[way];
    // EXPECT rather than ASSERT lets the loop go on, so one run lists every changed sample.
    EXPECT_TRUE(same) << "recorded " << Describe(kExpected[i].name, kExpected[i].ways) << "\n   loaded "
                      << Describe(sample.name.c_str(), loaded);
  }
  // This line is reached only when no ASSERT above returned from the test. Otherwise the folder
  // and its written copies remain.
  fs::remove_all(folder);
}

}  // namespace
