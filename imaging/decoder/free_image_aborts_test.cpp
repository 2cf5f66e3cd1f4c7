// Files on which a FreeImage decoder would stop the program, or that it misreads, decoded in a
// child process: they are refused as image data that cannot be decoded, and the layouts
// beside them still load.
// TIFFs written with the TIFF library, PSDs edited from testdata/formats/.
#include "imaging/decoder/free_image_aborts.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "imaging/decoder/decode_test_support.h"
#include "imaging/test_image_files.h"

namespace {

// A TIFF of four samples a pixel (CMYK, or RGBA), 4 x 2 pixels, bits a sample of the sample
// format, in strips or one tile.
TFileBytes FourSampleTiff(uint16_t bits, uint16_t format, bool tiled, uint16_t photometric = PHOTOMETRIC_SEPARATED) {
  return LibraryWrittenTiff([&](TIFF* tiff) {
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, tiled ? 16 : 4);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, tiled ? 16 : 2);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, format);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, photometric);
    if (photometric == PHOTOMETRIC_RGB) {
      const uint16_t alpha = EXTRASAMPLE_UNASSALPHA;
      TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &alpha);
    }
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    std::vector<uint8_t> data(size_t{16} * 16 * 4 * bits / 8, 0x20);
    if (tiled) {
      TIFFSetField(tiff, TIFFTAG_TILEWIDTH, 16);
      TIFFSetField(tiff, TIFFTAG_TILELENGTH, 16);
      TIFFWriteTile(tiff, data.data(), 0, 0, 0, 0);
    } else {
      TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 2);
      TIFFWriteEncodedStrip(tiff, 0, data.data(), static_cast<tmsize_t>(size_t{4} * 2 * 4 * bits / 8));
    }
  });
}

// The load result of the bytes, decoded in a child process; -100 when it did not end normally.
int ResultInAChild(const TFileBytes& bytes) {
  const pid_t child = fork();
  if (child == 0) {
    std::vector<uint8_t> pixels;
    _exit(-DecodeToRgb8(bytes, pixels));
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -100;
  return -WEXITSTATUS(status);
}

// Of 32-bit integers FreeImage makes no image itself.
TEST(FreeImageAborts, CmykTiffsOfFloatSamplesInStripsCannotBeDecoded) {
  const struct {
    const char* name;
    TFileBytes tiff;
    int result;
  } cases[] = {
      {"float", FourSampleTiff(32, SAMPLEFORMAT_IEEEFP, false), -2},
      {"32-bit integer", FourSampleTiff(32, SAMPLEFORMAT_UINT, false), -2},
      {"16-bit integer", FourSampleTiff(16, SAMPLEFORMAT_UINT, false), 0},
      {"float in tiles", FourSampleTiff(32, SAMPLEFORMAT_IEEEFP, true), 0},
  };
  for (const auto& [name, tiff, result] : cases) {
    ASSERT_FALSE(tiff.empty()) << name;
    EXPECT_EQ(ResultInAChild(tiff), result) << name;
  }
}

// FreeImage reads four half floats a pixel as one double (misread_layout.h).
TEST(FreeImageAborts, HalfFloatRgbaTiffsAreNotReadAsDoubles) {
  EXPECT_EQ(ResultInAChild(FourSampleTiff(16, SAMPLEFORMAT_IEEEFP, false, PHOTOMETRIC_RGB)), -2);
  EXPECT_EQ(ResultInAChild(FourSampleTiff(16, SAMPLEFORMAT_UINT, false, PHOTOMETRIC_RGB)), 0);
}

// The PSD with image resources of the identifiers added, each holding a TIFF header of EXIF
// data.
TFileBytes WithExifResources(TFileBytes psd, std::initializer_list<uint16_t> ids) {
  const size_t lengthAt = 30 + GetNumber(psd, 26, 4, true);
  const uint32_t length = GetNumber(psd, lengthAt, 4, true);
  TFileBytes added;
  for (const uint16_t id : ids)
    added = Joined({added, {'8', 'B', 'I', 'M'}, NumberBytes(id, 2, true), {0, 0}, NumberBytes(8, 4, true),
                    {'I', 'I', 42, 0, 8, 0, 0, 0}});
  InsertBytes(psd, lengthAt + 4 + length, added);
  PutNumber(psd, lengthAt, length + static_cast<uint32_t>(added.size()), 4, true);
  return psd;
}

TEST(FreeImageAborts, PsdExifDataInTheLaterResourceAloneCannotBeDecoded) {
  const TFileBytes psd = ReadFileBytes(std::string(QUILTORA_TESTDATA_DIR) + "/formats/rgb.psd");
  EXPECT_EQ(ResultInAChild(WithExifResources(psd, {1059})), -2);
  EXPECT_EQ(ResultInAChild(WithExifResources(psd, {1058, 1059})), 0);
  EXPECT_EQ(ResultInAChild(WithExifResources(psd, {1058})), 0);
}

}  // namespace
