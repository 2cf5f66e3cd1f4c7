// Tiny files that declare the largest image (valid small files with only their sizes raised)
// are refused as damaged before the decoder is asked for the image; valid files of one colour
// that their codings squeeze the most still load, and are no shorter than their least.
#include "imaging/decoder/least_file_length.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "imaging/decoder/decode_test_support.h"
#include "imaging/decoder/raised_size_files.h"

namespace {

// The bytes decoded as a file of the name would be (formats without a signature are known by
// it), decoded only; asked, whether the decode asked for the image's memory (it tells the
// size before the decoder makes the image).
int DecodeAsFile(const TSampleFile& file, bool& asked) {
  TImageFileSource source;
  source.OpenMemory(file.bytes.data(), file.bytes.size());
  TDecodeRequest request;
  request.target = kDecodeOnly;
  request.formatByName = FreeImage_GetFIFFromFilename(file.name.c_str());
  TExpectedPixels output;
  const int result = DecodeImageFile(source, request, output);
  asked = output.asked;
  return result;
}

uint64_t LeastLengthOf(const TSampleFile& file) {
  TImageFileSource source;
  source.OpenMemory(file.bytes.data(), file.bytes.size());
  FREE_IMAGE_FORMAT fif = FreeImage_GetFileTypeFromHandle(source.Io(), source.Handle(), 0);
  if (fif == FIF_UNKNOWN) fif = FreeImage_GetFIFFromFilename(file.name.c_str());
  return LeastFileLength(fif, source);
}

// A FreeImage image of one colour (grey 0x80, or white in 1 bit).
FIBITMAP* FlatDib(FREE_IMAGE_TYPE type, int bpp, int side) {
  FIBITMAP* dib =
      type == FIT_BITMAP ? FreeImage_Allocate(side, side, bpp) : FreeImage_AllocateT(type, side, side);
  if (type == FIT_BITMAP && bpp == 1) {
    RGBQUAD* palette = FreeImage_GetPalette(dib);
    palette[1] = RGBQUAD{255, 255, 255, 0};
  }
  for (int y = 0; y < side; ++y) {
    BYTE* row = FreeImage_GetScanLine(dib, y);
    if (type == FIT_RGBF) {
      for (int x = 0; x < 3 * side; ++x) reinterpret_cast<float*>(row)[x] = 0.5F;
    } else {
      std::fill(row, row + FreeImage_GetLine(dib), bpp == 1 ? 0xFF : 0x80);
    }
  }
  return dib;
}

TEST(LeastFileLength, TinyFilesDeclaringTheLargestImageAreRefusedBeforeTheDecode) {
  constexpr uint32_t kSide = 16384;
  std::vector<TSampleFile> seeds = SampleFilesOfEveryFormat(QUILTORA_TESTDATA_DIR);
  seeds.push_back({"cmyk.jpg", WriteJpeg({.width = 37, .height = 23, .space = JCS_CMYK})});
  seeds.push_back({"planes.iff", Ilbm()});
  // Codings with no least for a size: lossless WebP's (a code of one symbol takes no bits),
  // JPEG 2000's (an image of one tile takes a packet of one byte a resolution and component),
  // and arithmetic-coded JPEG's. Their decoders are left to refuse them.
  const auto withoutLeast = [](const std::string& name) {
    return name == "lossless.webp" || name.ends_with(".j2k") || name.ends_with(".jp2");
  };
  size_t tried = 0;
  for (const TSampleFile& seed : seeds) {
    const TSampleFile raised{seed.name, WithSizeRaised(seed, kSide)};
    if (raised.bytes.empty() || withoutLeast(seed.name)) continue;
    ++tried;
    EXPECT_LT(raised.bytes.size(), 12000u) << seed.name;
    bool asked = true;
    EXPECT_EQ(DecodeAsFile(raised, asked), kLoadDamaged) << seed.name;
    EXPECT_FALSE(asked) << seed.name << " was decoded";
  }
  EXPECT_GE(tried, 60u);
}

TEST(LeastFileLength, ValidFilesOfOneColourAtTheirCodingsBestLoad) {
  constexpr int kSide = 512;
  const auto encoded = [](FREE_IMAGE_TYPE type, int bpp, FREE_IMAGE_FORMAT fif, int flags) {
    return EncodeDib(FlatDib(type, bpp, kSide), fif, flags);
  };
  const std::vector<TSampleFile> files = {
      {"rgb.png", encoded(FIT_BITMAP, 24, FIF_PNG, PNG_Z_BEST_COMPRESSION)},
      {"grey.png", encoded(FIT_BITMAP, 8, FIF_PNG, PNG_Z_BEST_COMPRESSION)},
      {"deflate.tif", encoded(FIT_BITMAP, 24, FIF_TIFF, TIFF_ADOBE_DEFLATE)},
      {"lzw.tif", encoded(FIT_BITMAP, 24, FIF_TIFF, TIFF_LZW)},
      {"packbits.tif", encoded(FIT_BITMAP, 24, FIF_TIFF, TIFF_PACKBITS)},
      {"jpeg.tif", encoded(FIT_BITMAP, 24, FIF_TIFF, TIFF_JPEG)},
      {"fax4.tif", encoded(FIT_BITMAP, 1, FIF_TIFF, TIFF_CCITTFAX4)},
      {"fax3.tif", encoded(FIT_BITMAP, 1, FIF_TIFF, TIFF_CCITTFAX3)},
      {"rgbf_deflate.tif", encoded(FIT_RGBF, 96, FIF_TIFF, TIFF_ADOBE_DEFLATE)},
      {"rgbf.hdr", encoded(FIT_RGBF, 96, FIF_HDR, 0)},
      {"mono.wbmp", encoded(FIT_BITMAP, 1, FIF_WBMP, 0)},
      {"lossy.webp", encoded(FIT_BITMAP, 24, FIF_WEBP, 0)},
      // Huffman tables made for the image: two bits a block, one in progressive DC scans.
      {"rgb.jpg", WriteJpeg({.width = kSide, .height = kSide, .optimized = true, .fullChroma = true}, 0)},
      {"rgb_420.jpg", WriteJpeg({.width = kSide + 5, .height = kSide + 3, .optimized = true}, 0)},
      {"grey.jpg",
       WriteJpeg({.width = kSide, .height = kSide, .optimized = true, .space = JCS_GRAYSCALE}, 0)},
      {"progressive.jpg",
       WriteJpeg({.progressive = true, .width = kSide, .height = kSide, .optimized = true}, 0)},
  };
  for (const TSampleFile& file : files) {
    ASSERT_FALSE(file.bytes.empty()) << file.name;
    const uint64_t least = LeastLengthOf(file);
    EXPECT_GT(least, 0u) << file.name;
    EXPECT_LE(least, file.bytes.size()) << file.name;
    bool asked = false;
    EXPECT_EQ(DecodeAsFile(file, asked), 0) << file.name;
  }
}

}  // namespace
