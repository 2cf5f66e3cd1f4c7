// TIFF files whose pixel data falls short of what they declare, which the TIFF library
// reads with no more than a warning (a JPEG strip or tile cut short, a strip table shorter
// than the image) or none (uncompressed strips shorter than their rows), are damaged;
// whole files, with trailing bytes or warnings that lose nothing, load as they are.
// Fixtures are written with the TIFF library and edited in memory.
#include "imaging/decoder/tiff_strip_data.h"

#include <gtest/gtest.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "imaging/decoder/decode_test_support.h"
#include "imaging/test_image_files.h"

namespace {

constexpr uint32_t kTiffWidth = 64, kTiffHeight = 48, kTileSide = 16;

struct TTiffLayout {
  uint16_t compression = COMPRESSION_NONE;
  bool tiled = false;  // kTileSide tiles, else strips of rowsPerStrip rows
  uint32_t rowsPerStrip = 8;
  int pages = 1;
};

// The sample picture (test_image_files.h) at kTiffWidth x kTiffHeight in 8-bit RGB, on every page.
TFileBytes WriteTiff(const TTiffLayout& layout) {
  char path[] = "/tmp/quiltora_tiff_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return {};
  TIFF* tiff = TIFFFdOpen(fd, path, "w");
  std::vector<uint8_t> picture(size_t{kTiffWidth} * kTiffHeight * 3);
  for (uint32_t y = 0; y < kTiffHeight; ++y)
    for (uint32_t x = 0; x < kTiffWidth; ++x)
      for (int c = 0; c < 3; ++c)
        picture[(y * kTiffWidth + x) * 3 + c] =
            static_cast<uint8_t>(255 * std::min(1.0, SamplePicture(x, y, c)));
  for (int page = 0; page < layout.pages; ++page) {
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kTiffWidth);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kTiffHeight);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, layout.compression);
    if (layout.compression == COMPRESSION_JPEG) TIFFSetField(tiff, TIFFTAG_JPEGQUALITY, 90);
    if (layout.pages > 1) TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    if (layout.tiled) {
      TIFFSetField(tiff, TIFFTAG_TILEWIDTH, kTileSide);
      TIFFSetField(tiff, TIFFTAG_TILELENGTH, kTileSide);
      std::vector<uint8_t> tile(size_t{kTileSide} * kTileSide * 3);
      for (uint32_t top = 0; top < kTiffHeight; top += kTileSide)
        for (uint32_t left = 0; left < kTiffWidth; left += kTileSide) {
          for (uint32_t y = 0; y < kTileSide; ++y)
            std::copy_n(&picture[((top + y) * kTiffWidth + left) * 3], kTileSide * 3,
                        &tile[y * kTileSide * 3]);
          TIFFWriteTile(tiff, tile.data(), left, top, 0, 0);
        }
    } else {
      TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, layout.rowsPerStrip);
      for (uint32_t y = 0; y < kTiffHeight; ++y) TIFFWriteScanline(tiff, &picture[y * kTiffWidth * 3], y, 0);
    }
    TIFFWriteDirectory(tiff);
  }
  TIFFClose(tiff);
  TFileBytes bytes = ReadFileBytes(path);
  unlink(path);
  return bytes;
}

// The fields of the first directory of a little-endian TIFF, read and written in place.
uint32_t Number(const TFileBytes& bytes, size_t at, int byteCount) { return GetNumber(bytes, at, byteCount, false); }

// Where a value of a tag (SHORT or LONG) lies.
struct TField {
  size_t at;
  int byteCount;
};

// The directory entry of the tag: tag, type, count, then the value or its offset.
size_t EntryOf(const TFileBytes& bytes, uint16_t tag) {
  const size_t directory = Number(bytes, 4, 4);
  for (uint32_t i = 0; i < Number(bytes, directory, 2); ++i)
    if (Number(bytes, directory + 2 + 12 * i, 2) == tag) return directory + 2 + 12 * i;
  ADD_FAILURE() << "no tag " << tag;
  return 0;
}

TField FieldOf(const TFileBytes& bytes, uint16_t tag, uint32_t index = 0) {
  const size_t entry = EntryOf(bytes, tag);
  const int byteCount = Number(bytes, entry + 2, 2) == TIFF_SHORT ? 2 : 4;
  const bool inEntry = Number(bytes, entry + 4, 4) * byteCount <= 4;
  return {(inEntry ? entry + 8 : Number(bytes, entry + 8, 4)) + index * byteCount, byteCount};
}

TFileBytes WithField(TFileBytes bytes, uint16_t tag, uint32_t index, uint32_t value) {
  const TField field = FieldOf(bytes, tag, index);
  PutNumber(bytes, field.at, value, field.byteCount, false);
  return bytes;
}

TFileBytes WithHalvedCount(const TFileBytes& bytes, uint16_t tag, uint32_t index) {
  const TField field = FieldOf(bytes, tag, index);
  return WithField(bytes, tag, index, Number(bytes, field.at, field.byteCount) / 2);
}

TFileBytes WithTrailingBytes(TFileBytes bytes) {
  bytes.insert(bytes.end(), 4000, 0x5A);
  return bytes;
}

constexpr TTiffLayout kJpegStrips{.compression = COMPRESSION_JPEG, .rowsPerStrip = 16};
constexpr TTiffLayout kJpegTiles{.compression = COMPRESSION_JPEG, .tiled = true};

TEST(TiffStripData, FilesShortOfTheirPixelDataAreDamaged) {
  const TFileBytes strips = WriteTiff({});
  const struct {
    const char* name;
    TFileBytes bytes;
  } cases[] = {
      {"JPEG strips, a strip's byte count halved",
       WithHalvedCount(WriteTiff(kJpegStrips), TIFFTAG_STRIPBYTECOUNTS, 1)},
      {"JPEG tiles, a tile's byte count halved",
       WithHalvedCount(WriteTiff(kJpegTiles), TIFFTAG_TILEBYTECOUNTS, 5)},
      {"two JPEG pages, the first's first strip halved",
       WithHalvedCount(WriteTiff({.compression = COMPRESSION_JPEG, .rowsPerStrip = 16, .pages = 2}),
                       TIFFTAG_STRIPBYTECOUNTS, 0)},
      {"uncompressed strips, the length doubled", WithField(strips, TIFFTAG_IMAGELENGTH, 0, 2 * kTiffHeight)},
      {"uncompressed strips, the length raised by a strip",
       WithField(strips, TIFFTAG_IMAGELENGTH, 0, kTiffHeight + 8)},
      {"uncompressed strips and other bytes, the width raised",
       WithField(WithTrailingBytes(strips), TIFFTAG_IMAGEWIDTH, 0, kTiffWidth + 16)},
      {"uncompressed strips and other bytes, a strip's byte count halved",
       WithHalvedCount(WithTrailingBytes(strips), TIFFTAG_STRIPBYTECOUNTS, 2)},
  };
  for (const auto& [name, bytes] : cases) {
    std::vector<uint8_t> pixels;
    EXPECT_EQ(DecodeToRgb8(bytes, pixels), kLoadDamaged) << name;
  }
}

// A JPEG strip moved to the end of the file with two bytes that are no marker before its
// scan: libjpeg skips them and warns.
TFileBytes WithExtraneousBytesInAStrip(const TFileBytes& tiff) {
  const TField offset = FieldOf(tiff, TIFFTAG_STRIPOFFSETS), count = FieldOf(tiff, TIFFTAG_STRIPBYTECOUNTS);
  const size_t from = Number(tiff, offset.at, offset.byteCount);
  TFileBytes strip(tiff.begin() + from, tiff.begin() + from + Number(tiff, count.at, count.byteCount));
  const TFileBytes startOfScan = {0xFF, 0xDA};
  strip.insert(std::search(strip.begin(), strip.end(), startOfScan.begin(), startOfScan.end()), {0x12, 0x34});
  TFileBytes moved = WithField(tiff, TIFFTAG_STRIPOFFSETS, 0, static_cast<uint32_t>(tiff.size()));
  moved = WithField(moved, TIFFTAG_STRIPBYTECOUNTS, 0, static_cast<uint32_t>(strip.size()));
  moved.insert(moved.end(), strip.begin(), strip.end());
  return moved;
}

TEST(TiffStripData, WholeFilesLoadAsTheyAre) {
  const struct {
    const char* name;
    TFileBytes bytes;
  } wholes[] = {
      {"uncompressed strips", WriteTiff({})},
      {"uncompressed, one strip", WriteTiff({.rowsPerStrip = kTiffHeight})},
      {"uncompressed tiles", WriteTiff({.tiled = true})},
      {"JPEG strips", WriteTiff(kJpegStrips)},
      {"JPEG tiles", WriteTiff(kJpegTiles)},
      {"two JPEG pages", WriteTiff({.compression = COMPRESSION_JPEG, .rowsPerStrip = 16, .pages = 2})},
  };
  for (const auto& [name, whole] : wholes) {
    std::vector<uint8_t> pixels, edited;
    ASSERT_EQ(DecodeToRgb8(whole, pixels), 0) << name;
    ASSERT_EQ(pixels.size(), size_t{kTiffWidth} * kTiffHeight * 3) << name;
    EXPECT_EQ(DecodeToRgb8(WithTrailingBytes(whole), edited), 0) << name;
    EXPECT_TRUE(edited == pixels) << name;
  }
  // Warnings that lose nothing: an unknown tag (in place of the planar configuration, whose
  // default it has), bytes skipped before a marker inside a JPEG strip.
  std::vector<uint8_t> pixels, edited;
  const TFileBytes strips = WriteTiff({});
  ASSERT_EQ(DecodeToRgb8(strips, pixels), 0);
  TFileBytes unknownTag = strips;
  PutNumber(unknownTag, EntryOf(strips, TIFFTAG_PLANARCONFIG), 65000, 2, false);
  EXPECT_EQ(DecodeToRgb8(unknownTag, edited), 0);
  EXPECT_TRUE(edited == pixels);
  const TFileBytes jpeg = WriteTiff(kJpegStrips);
  ASSERT_EQ(DecodeToRgb8(jpeg, pixels), 0);
  EXPECT_EQ(DecodeToRgb8(WithExtraneousBytesInAStrip(jpeg), edited), 0);
  EXPECT_TRUE(edited == pixels);
}

}  // namespace
