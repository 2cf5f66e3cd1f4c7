// The sizes read from the headers of formats whose FreeImage decoders cannot read a header
// alone or quickly, and what a decode of such a file reports.
#include "imaging/decoder/declared_pixels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/decoder/decode_test_support.h"
#include "imaging/decoder/image_decoding.h"
#include "imaging/test_image_files.h"

namespace {

constexpr uint64_t kLargest = uint64_t{16384} * 16384;

TDeclaredPixels PixelsDeclaredBy(FREE_IMAGE_FORMAT fif, const TFileBytes& bytes) {
  TImageFileSource source;
  source.OpenMemory(bytes.data(), bytes.size());
  return DeclaredPixels(fif, source);
}

TFileBytes Resized(TFileBytes bytes, size_t at, uint32_t first, uint32_t second, int byteCount,
                   bool bigEndian) {
  PutNumber(bytes, at, first, byteCount, bigEndian);
  PutNumber(bytes, at + byteCount, second, byteCount, bigEndian);
  return bytes;
}

// Where a JPEG's frame header (SOF0 or SOF2) gives its height, then its width.
size_t JpegFrameSize(const TFileBytes& jpeg) {
  size_t at = FindBytes(jpeg, {0xFF, 0xC0});
  if (at == jpeg.size()) at = FindBytes(jpeg, {0xFF, 0xC2});
  EXPECT_LT(at, jpeg.size());
  return at + 5;
}

// An OpenEXR file with its data window's maximum corner moved (the minimum is at 0, 0).
TFileBytes WithExrDataWindow(TFileBytes exr, uint32_t xMax, uint32_t yMax) {
  const std::string key("dataWindow\0box2i\0", 17);
  const size_t at = FindBytes(exr, TFileBytes(key.begin(), key.end()));
  EXPECT_LT(at, exr.size());
  return Resized(exr, at + key.size() + 4 + 8, xMax, yMax, 4, false);
}

TEST(DeclaredPixels, ReadFromTheHeadersOfFormatsWithoutAHeaderRead) {
  const std::string formats = std::string(QUILTORA_TESTDATA_DIR) + "/formats/";
  const TFileBytes jpeg = EncodeDib(MakeSampleDib(FIT_BITMAP, 24, 5, 3), FIF_JPEG);
  const TFileBytes progressive = EncodeDib(MakeSampleDib(FIT_BITMAP, 24, 5, 3), FIF_JPEG, JPEG_PROGRESSIVE);
  const TFileBytes j2k = ReadFileBytes(formats + "rgb_16x12.j2k");
  const TFileBytes jp2 = ReadFileBytes(formats + "rgb_16x12.jp2");
  const TFileBytes gif = EncodeDib(MakeSampleDib(FIT_BITMAP, 8, 5, 3), FIF_GIF);
  const TFileBytes dds = ReadFileBytes(formats + "rgb_16x12.dds");
  const TFileBytes sgi = ReadFileBytes(formats + "rgb_16x12.sgi");
  const TFileBytes exr = EncodeDib(MakeSampleDib(FIT_RGBF, 96, 5, 3), FIF_EXR, EXR_ZIP);
  // A FORM of a bitmap header (width, height, origin, planes, masking, compression, pad,
  // transparent colour, aspect, page size) and a body of no rows.
  const TFileBytes iff = Joined({{'F', 'O', 'R', 'M', 0, 0, 0, 40, 'I', 'L', 'B', 'M'},
                                 {'B', 'M', 'H', 'D', 0, 0, 0, 20, 0, 5, 0, 3, 0, 0, 0, 0},
                                 {1, 0, 0, 0, 0, 0, 1, 1, 0, 5, 0, 3},
                                 {'B', 'O', 'D', 'Y', 0, 0, 0, 0}});
  ASSERT_GT(j2k.size(), 24u);
  ASSERT_GT(jp2.size(), 56u);
  ASSERT_GT(gif.size(), 10u);
  const size_t frame = JpegFrameSize(jpeg), progressiveFrame = JpegFrameSize(progressive);
  // Bytes before the frame's marker that libjpeg skips (no 0xFF among them).
  const TFileBytes padded = Spliced(Resized(jpeg, frame, 3, 16385, 2, true), frame - 5, frame - 5, {1, 2, 3});
  TFileBytes shifted = Resized(j2k, 8, 16384 + 100, 16384 + 7, 4, true);  // the image area's right and bottom
  shifted = Resized(shifted, 16, 100, 7, 4, true);                        // and its left and top
  struct Case {
    const char* name;
    FREE_IMAGE_FORMAT fif;
    TFileBytes bytes;
    uint64_t pixels;
    bool tooLarge;
  };
  const Case cases[] = {
      {"JPEG", FIF_JPEG, jpeg, 5 * 3, false},
      {"progressive JPEG", FIF_JPEG, progressive, 5 * 3, false},
      {"JPEG of the largest size", FIF_JPEG, Resized(jpeg, frame, 16384, 16384, 2, true), kLargest, false},
      {"JPEG wider than the largest", FIF_JPEG, Resized(jpeg, frame, 3, 16385, 2, true), 3 * 16384, true},
      {"progressive JPEG far larger than the largest", FIF_JPEG,
       Resized(progressive, progressiveFrame, 27397, 49157, 2, true), kLargest, true},
      {"JPEG with other bytes before its frame", FIF_JPEG, padded, 3 * 16384, true},
      {"JPEG whose height comes after its scan", FIF_JPEG, Resized(jpeg, frame, 0, 16385, 2, true), 0, false},
      {"JPEG cut in its frame header", FIF_JPEG, Spliced(jpeg, frame + 2, jpeg.size()), 0, false},
      {"codestream", FIF_J2K, j2k, 16 * 12, false},
      {"codestream of the largest size", FIF_J2K, Resized(j2k, 8, 16384, 16384, 4, true), kLargest, false},
      {"codestream with an offset image area", FIF_J2K, shifted, kLargest, false},
      {"codestream larger than the largest", FIF_J2K, Resized(j2k, 8, 30000, 40000, 4, true), kLargest, true},
      {"codestream cut in its header", FIF_J2K, TFileBytes(j2k.begin(), j2k.begin() + 20), 0, false},
      // ihdr: its height, then its width.
      {"boxed", FIF_JP2, jp2, 16 * 12, false},
      {"boxed, of the largest size", FIF_JP2, Resized(jp2, 0x30, 16384, 16384, 4, true), kLargest, false},
      {"boxed, larger than the largest", FIF_JP2, Resized(jp2, 0x30, 12, 16385, 4, true), 12 * 16384, true},
      {"boxed, cut before its image header", FIF_JP2, TFileBytes(jp2.begin(), jp2.begin() + 0x30), 0, false},
      {"GIF", FIF_GIF, gif, 5 * 3, false},
      {"GIF of the largest size", FIF_GIF, Resized(gif, 6, 16384, 16384, 2, false), kLargest, false},
      // Its frame, not its logical screen, is what the decoder makes.
      {"GIF of a larger screen", FIF_GIF, Resized(gif, 6, 65535, 3, 2, false), 16384 * 3, false},
      {"GIF of no size", FIF_GIF, Resized(gif, 6, 0, 0, 2, false), 0, false},
      // The header's height, then its width.
      {"DDS", FIF_DDS, dds, 16 * 12, false},
      {"DDS larger than the largest", FIF_DDS, Resized(dds, 12, 20000, 20000, 4, false), kLargest, true},
      // Its dimension, width, height and channels.
      {"SGI", FIF_SGI, sgi, 16 * 12, false},
      {"SGI taller than the largest", FIF_SGI, Resized(sgi, 6, 16, 65535, 2, true), 16 * 16384, true},
      {"SGI of one row", FIF_SGI, Resized(sgi, 4, 1, 16, 2, true), 16, false},
      {"IFF", FIF_IFF, iff, 5 * 3, false},
      {"IFF larger than the largest", FIF_IFF, Resized(iff, 20, 60000, 60000, 2, true), kLargest, true},
      {"IFF of another first chunk", FIF_IFF, Spliced(iff, 12, 12, {'A', 'N', 'N', 'O', 0, 0, 0, 0}), 0,
       false},
      // Its first part's data window, whose header read alone takes minutes where it is tall.
      {"OpenEXR", FIF_EXR, exr, 5 * 3, false},
      {"OpenEXR of the largest size", FIF_EXR, WithExrDataWindow(exr, 16383, 16383), kLargest, false},
      {"OpenEXR of one column far taller than the largest", FIF_EXR, WithExrDataWindow(exr, 0, 452984832),
       16384, true},
      {"OpenEXR wider than the largest", FIF_EXR, WithExrDataWindow(exr, 16384, 2), 16384 * 3, true},
      {"OpenEXR cut in its header", FIF_EXR, TFileBytes(exr.begin(), exr.begin() + 100), 0, false},
      {"another format", FIF_PNG, gif, 0, false},
  };
  for (const Case& c : cases) {
    const TDeclaredPixels declared = PixelsDeclaredBy(c.fif, c.bytes);
    EXPECT_EQ(declared.count, c.pixels) << c.name;
    EXPECT_EQ(declared.tooLarge, c.tooLarge) << c.name;
  }
}

// A decode reports such a size as declared, as for formats whose header FreeImage reads.
TEST(DeclaredPixels, AreReportedByTheDecode) {
  const TFileBytes jp2 = ReadFileBytes(std::string(QUILTORA_TESTDATA_DIR) + "/formats/rgb_16x12.jp2");
  TImageFileSource source;
  source.OpenMemory(jp2.data(), jp2.size());
  TDecodeRequest request;
  request.fromMemory = 1;
  TExpectedPixels output;
  EXPECT_EQ(DecodeImageFile(source, request, output), 0);
  EXPECT_EQ(output.pixels, 16u * 12);
  EXPECT_TRUE(output.declared);
}

// Where the decoder had read the file to when the decode was told the size.
class TReadWhenExpected : public TExpectedPixels {
 public:
  explicit TReadWhenExpected(TImageFileSource& source) : source_(source) {}
  void ExpectPixels(uint64_t, bool) override { readTo = source_.Io()->tell_proc(source_.Handle()); }

  long readTo = -1;

 private:
  TImageFileSource& source_;
};

// FreeImage's header read of a progressive JPEG decodes all of its scans (seconds for a
// large image of one colour in a small file): the decode is told the size the frame
// declares before the decoder reads a scan, so that the time and memory it may use have
// grown for that size first.
TEST(DeclaredPixels, OfAProgressiveJpegAreReportedBeforeItsScansAreRead) {
  const TFileBytes files[] = {
      EncodeDib(MakeSampleDib(FIT_BITMAP, 24, 64, 48), FIF_JPEG, JPEG_PROGRESSIVE),
      WriteJpeg({.progressive = true, .arithmetic = true}),
      WriteJpeg({.progressive = true}),
  };
  for (const TFileBytes& jpeg : files) {
    const size_t firstScan = FindBytes(jpeg, {0xFF, 0xDA});
    ASSERT_LT(firstScan, jpeg.size());
    TImageFileSource source;
    source.OpenMemory(jpeg.data(), jpeg.size());
    TReadWhenExpected output(source);
    EXPECT_EQ(DecodeImageFile(source, TDecodeRequest(), output), 0);
    EXPECT_GE(output.readTo, 0);
    EXPECT_LT(output.readTo, static_cast<long>(firstScan));
  }
}

}  // namespace
