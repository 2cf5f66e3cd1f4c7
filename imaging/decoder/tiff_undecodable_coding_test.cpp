// TIFFs in codings the TIFF library cannot decode are refused as image data that cannot be
// decoded, not as damaged; the library's WebP coding of RGB still loads. Fixtures are written
// with the TIFF library: strips its codec encodes, or raw strips where it has none for them.
#include "imaging/decoder/tiff_undecodable_coding.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <vector>

#include "imaging/decoder/decode_test_support.h"
#include "imaging/test_image_files.h"

namespace {

constexpr uint32_t kSide = 8;
constexpr uint16_t kJpeg2000InTiff = 33004;  // a scheme the TIFF library has no codec for

// An 8 x 8 image of 8-bit samples in one strip under the compression: encoded where the
// library encodes it, else the strip's bytes written as they are.
TFileBytes CodedTiff(uint16_t compression, uint16_t samples, bool encode) {
  return LibraryWrittenTiff([&](TIFF* tiff) {
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kSide);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kSide);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    if (samples % 2 == 0) {
      const uint16_t alpha = EXTRASAMPLE_UNASSALPHA;
      TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &alpha);
    }
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kSide);
    std::vector<uint8_t> strip(size_t{kSide} * kSide * samples, 0x60);
    const tmsize_t size = static_cast<tmsize_t>(strip.size());
    if (encode)
      TIFFWriteEncodedStrip(tiff, 0, strip.data(), size);
    else
      TIFFWriteRawStrip(tiff, 0, strip.data(), size);
  });
}

TEST(TiffUndecodableCoding, CodingsTheLibraryCannotDecodeAreNoDamage) {
  const struct {
    const char* name;
    TFileBytes tiff;
    int result;
  } cases[] = {
      {"JPEG 2000", CodedTiff(kJpeg2000InTiff, 3, false), -2},
      {"WebP of grey", CodedTiff(COMPRESSION_WEBP, 1, false), -2},
      {"WebP of grey and alpha", CodedTiff(COMPRESSION_WEBP, 2, false), -2},
      {"WebP of RGB", CodedTiff(COMPRESSION_WEBP, 3, true), 0},
      {"WebP of RGBA", CodedTiff(COMPRESSION_WEBP, 4, true), 0},
  };
  for (const auto& [name, tiff, result] : cases) {
    ASSERT_FALSE(tiff.empty()) << name;
    std::vector<uint8_t> pixels;
    EXPECT_EQ(DecodeToRgb8(tiff, pixels), result) << name;
  }
}

}  // namespace
