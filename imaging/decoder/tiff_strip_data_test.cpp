// TIFF files whose pixel data falls short of what they declare, or is read as other than
// written (deflate data that is no whole zlib stream, JPEG data a scan leaves over, a
// palette dropped), which the TIFF library reads with no more than a warning (a JPEG
// strip or tile cut short, a strip table shorter
// than the image) or none (uncompressed strips shorter than their rows), are damaged;
// whole files, with trailing bytes or warnings that lose nothing, load as they are, and so
// do files in the old LZW and JPEG codings and progressive JPEG strips. Fixtures are
// written with the TIFF library and edited in memory, or built here byte by byte.
#include "imaging/decoder/tiff_strip_data.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "imaging/decoder/decode_test_support.h"
#include "imaging/decoder/jpeg_markers.h"
#include "imaging/test_image_files.h"

namespace {

constexpr uint32_t kTiffWidth = 64, kTiffHeight = 48, kTileSide = 16;

struct TTiffLayout {
  uint16_t compression = COMPRESSION_NONE;
  bool tiled = false;  // kTileSide tiles, else strips of rowsPerStrip rows
  uint32_t rowsPerStrip = 8;
  int pages = 1;
  uint16_t fillOrder = FILLORDER_MSB2LSB;  // the library reverses each byte's bits for LSB2MSB
};

// The sample picture (test_image_files.h) at kTiffWidth x kTiffHeight in 8-bit RGB, rows top-down.
std::vector<uint8_t> SampleRgb() {
  std::vector<uint8_t> picture(size_t{kTiffWidth} * kTiffHeight * 3);
  for (uint32_t y = 0; y < kTiffHeight; ++y)
    for (uint32_t x = 0; x < kTiffWidth; ++x)
      for (int c = 0; c < 3; ++c)
        picture[(y * kTiffWidth + x) * 3 + c] =
            static_cast<uint8_t>(255 * std::min(1.0, SamplePicture(x, y, c)));
  return picture;
}

// The sample picture on every page.
TFileBytes WriteTiff(const TTiffLayout& layout) {
  std::vector<uint8_t> picture = SampleRgb();
  return LibraryWrittenTiff([&](TIFF* tiff) {
    for (int page = 0; page < layout.pages; ++page) {
      TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kTiffWidth);
      TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kTiffHeight);
      TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
      TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
      TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
      TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
      TIFFSetField(tiff, TIFFTAG_COMPRESSION, layout.compression);
      TIFFSetField(tiff, TIFFTAG_FILLORDER, layout.fillOrder);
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
  });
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

// Where the bytes of a strip or tile lie: [from, to).
struct TStrip {
  size_t from;
  size_t to;
};

TStrip StripOf(const TFileBytes& bytes, uint16_t offsetTag, uint16_t countTag, uint32_t index) {
  const TField offset = FieldOf(bytes, offsetTag, index), count = FieldOf(bytes, countTag, index);
  const size_t from = Number(bytes, offset.at, offset.byteCount);
  return {from, from + Number(bytes, count.at, count.byteCount)};
}

// The second half of a strip's or tile's bytes zeroed.
TFileBytes WithSecondHalfZeroed(TFileBytes bytes, uint16_t offsetTag, uint16_t countTag, uint32_t index) {
  const TStrip strip = StripOf(bytes, offsetTag, countTag, index);
  std::fill(bytes.begin() + (strip.from + strip.to) / 2, bytes.begin() + strip.to, 0);
  return bytes;
}

// The single strip's last row bytes of no image, and its byte count a row short.
TFileBytes WithLastRowOther(TFileBytes bytes) {
  const uint32_t rowBytes = kTiffWidth * 3;
  const TStrip strip = StripOf(bytes, TIFFTAG_STRIPOFFSETS, TIFFTAG_STRIPBYTECOUNTS, 0);
  const TFileBytes other = OtherBytes(rowBytes);
  std::copy(other.begin(), other.end(), bytes.begin() + strip.to - rowBytes);
  return WithField(bytes, TIFFTAG_STRIPBYTECOUNTS, 0, static_cast<uint32_t>(strip.to - strip.from - rowBytes));
}

// The directory with the entry of the tag moved before that of another, as a writer that
// does not sort its entries leaves them.
TFileBytes WithEntryMovedBefore(TFileBytes bytes, uint16_t tag, uint16_t before) {
  const size_t from = EntryOf(bytes, tag), to = EntryOf(bytes, before);
  const TFileBytes entry(bytes.begin() + from, bytes.begin() + from + 12);
  EraseBytes(bytes, from, from + 12);
  InsertBytes(bytes, to, entry);
  return bytes;
}

constexpr TTiffLayout kJpegStrips{.compression = COMPRESSION_JPEG, .rowsPerStrip = 16};
constexpr TTiffLayout kJpegTiles{.compression = COMPRESSION_JPEG, .tiled = true};
constexpr TTiffLayout kDeflateStrips{.compression = COMPRESSION_ADOBE_DEFLATE};
constexpr TTiffLayout kDeflateTiles{.compression = COMPRESSION_ADOBE_DEFLATE, .tiled = true};
constexpr TTiffLayout kDeflateStripsLsbFirst{.compression = COMPRESSION_ADOBE_DEFLATE,
                                             .fillOrder = FILLORDER_LSB2MSB};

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
      // The library takes the count for wrong and reads on into the other bytes (and cuts
      // the strip into strips of 42 and 6 rows, which the count would fit).
      {"one uncompressed strip, its last row other bytes and its byte count a row short",
       WithTrailingBytes(WithLastRowOther(WriteTiff({.rowsPerStrip = kTiffHeight})))},
  };
  for (const auto& [name, bytes] : cases) {
    std::vector<uint8_t> pixels;
    EXPECT_EQ(DecodeToRgb8(bytes, pixels), kLoadDamaged) << name;
  }
}

// A JPEG strip moved to the end of the file with bytes inserted before its first marker of
// the code.
TFileBytes WithBytesInAStrip(const TFileBytes& tiff, uint32_t index, uint8_t marker, const TFileBytes& inserted) {
  const TStrip at = StripOf(tiff, TIFFTAG_STRIPOFFSETS, TIFFTAG_STRIPBYTECOUNTS, index);
  TFileBytes strip(tiff.begin() + at.from, tiff.begin() + at.to);
  const TFileBytes code = {0xFF, marker};
  strip.insert(std::search(strip.begin(), strip.end(), code.begin(), code.end()), inserted.begin(), inserted.end());
  TFileBytes moved = WithField(tiff, TIFFTAG_STRIPOFFSETS, index, static_cast<uint32_t>(tiff.size()));
  moved = WithField(moved, TIFFTAG_STRIPBYTECOUNTS, index, static_cast<uint32_t>(strip.size()));
  moved.insert(moved.end(), strip.begin(), strip.end());
  return moved;
}

// Compressed data that the library stops reading once it has the rows: deflate data whose
// stream does not end with its check within the strip's bytes, JPEG data that a strip's
// scan leaves over when its last block is decoded.
TEST(TiffStripData, CompressedStripsThatDoNotDecodeAsWrittenAreDamaged) {
  const TFileBytes deflate = WriteTiff(kDeflateStrips);
  TFileBytes checkChanged = deflate;
  checkChanged.at(StripOf(deflate, TIFFTAG_STRIPOFFSETS, TIFFTAG_STRIPBYTECOUNTS, 3).to - 1) ^= 0x55;
  const struct {
    const char* name;
    TFileBytes bytes;
  } cases[] = {
      {"deflate strips, a strip's second half zeroed",
       WithSecondHalfZeroed(deflate, TIFFTAG_STRIPOFFSETS, TIFFTAG_STRIPBYTECOUNTS, 2)},
      {"deflate tiles, a tile's second half zeroed",
       WithSecondHalfZeroed(WriteTiff(kDeflateTiles), TIFFTAG_TILEOFFSETS, TIFFTAG_TILEBYTECOUNTS, 5)},
      {"deflate strips, a strip's zlib check changed", checkChanged},
      {"deflate strips filled least significant bit first, a strip's second half zeroed",
       WithSecondHalfZeroed(WriteTiff(kDeflateStripsLsbFirst), TIFFTAG_STRIPOFFSETS,
                            TIFFTAG_STRIPBYTECOUNTS, 2)},
  };
  for (const auto& [name, bytes] : cases) {
    std::vector<uint8_t> pixels;
    EXPECT_EQ(DecodeToRgb8(bytes, pixels), kLoadDamaged) << name;
  }
  // JPEG data left over before a strip's end of image. libjpeg takes up to 7 bytes ahead of
  // need and tells of no byte of those left over (the second strip's scan ends where it has
  // taken 7).
  const TFileBytes jpeg = WriteTiff(kJpegStrips);
  for (const size_t count : {1, 2, 7, 16}) {
    std::vector<uint8_t> pixels;
    EXPECT_EQ(DecodeToRgb8(WithBytesInAStrip(jpeg, 1, kJpegEndOfImage, OtherBytes(count)), pixels), kLoadDamaged)
        << count << " bytes";
  }
}

// An uncompressed 8-bit palette TIFF of the sample picture's grey as indices into a palette
// of reds, written by FreeImage.
TFileBytes PaletteTiff() {
  FIBITMAP* dib = MakeSampleDib(FIT_BITMAP, 8, kTiffWidth, kTiffHeight);
  RGBQUAD* palette = FreeImage_GetPalette(dib);
  for (int i = 0; i < 256; ++i) palette[i] = RGBQUAD{0, 0, static_cast<BYTE>(i), 0};
  return EncodeDib(dib, FIF_TIFF, TIFF_NONE);
}

// The library drops a palette whose entry comes before the bits per sample's and shows the
// indices as grey.
TEST(TiffStripData, PaletteImagesKeepTheirPalette) {
  const TFileBytes palette = PaletteTiff();
  std::vector<uint8_t> pixels;
  ASSERT_EQ(DecodeToRgb8(palette, pixels), 0);
  EXPECT_GT(pixels[3 * 40], 100);  // the palette's reds
  EXPECT_EQ(pixels[3 * 40 + 1], 0);
  EXPECT_EQ(DecodeToRgb8(WithEntryMovedBefore(palette, TIFFTAG_COLORMAP, TIFFTAG_BITSPERSAMPLE), pixels),
            kLoadDamaged);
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
      {"deflate strips", WriteTiff(kDeflateStrips)},
      {"deflate tiles", WriteTiff(kDeflateTiles)},
      {"deflate strips filled least significant bit first", WriteTiff(kDeflateStripsLsbFirst)},
      {"deflate tiles filled least significant bit first",
       WriteTiff({.compression = COMPRESSION_ADOBE_DEFLATE, .tiled = true, .fillOrder = FILLORDER_LSB2MSB})},
      {"JPEG strips filled least significant bit first",
       WriteTiff({.compression = COMPRESSION_JPEG, .rowsPerStrip = 16, .fillOrder = FILLORDER_LSB2MSB})},
      {"uncompressed strips filled least significant bit first", WriteTiff({.fillOrder = FILLORDER_LSB2MSB})},
      {"palette strips", PaletteTiff()},
  };
  for (const auto& [name, whole] : wholes) {
    std::vector<uint8_t> pixels, edited;
    ASSERT_EQ(DecodeToRgb8(whole, pixels), 0) << name;
    ASSERT_EQ(pixels.size(), size_t{kTiffWidth} * kTiffHeight * 3) << name;
    EXPECT_EQ(DecodeToRgb8(WithTrailingBytes(whole), edited), 0) << name;
    EXPECT_TRUE(edited == pixels) << name;
  }
  // Warnings that lose nothing: an unknown tag (in place of the planar configuration, whose
  // default it has), bytes that are no marker before the scan inside a JPEG strip (libjpeg
  // skips them).
  std::vector<uint8_t> pixels, edited;
  const TFileBytes strips = WriteTiff({});
  ASSERT_EQ(DecodeToRgb8(strips, pixels), 0);
  TFileBytes unknownTag = strips;
  PutNumber(unknownTag, EntryOf(strips, TIFFTAG_PLANARCONFIG), 65000, 2, false);
  EXPECT_EQ(DecodeToRgb8(unknownTag, edited), 0);
  EXPECT_TRUE(edited == pixels);
  const TFileBytes jpeg = WriteTiff(kJpegStrips);
  ASSERT_EQ(DecodeToRgb8(jpeg, pixels), 0);
  EXPECT_EQ(DecodeToRgb8(WithBytesInAStrip(jpeg, 0, kJpegStartOfScan, {0x12, 0x34}), edited), 0);
  EXPECT_TRUE(edited == pixels);
}

// A little-endian TIFF of one directory: the data from offset 8, then the values that do not
// fit in their entries, then the directory of the entries (SHORT or LONG values).
struct TTiffEntry {
  uint16_t tag;
  uint16_t type;
  std::vector<uint32_t> values;
};

TFileBytes OneDirectoryTiff(const TFileBytes& data, std::vector<TTiffEntry> entries) {
  std::sort(entries.begin(), entries.end(),
            [](const TTiffEntry& a, const TTiffEntry& b) { return a.tag < b.tag; });
  TFileBytes bytes = Joined({{'I', 'I', 42, 0, 0, 0, 0, 0}, data});
  const auto append = [&bytes](uint32_t value, int byteCount) {
    bytes.resize(bytes.size() + byteCount);
    PutNumber(bytes, bytes.size() - byteCount, value, byteCount, false);
  };
  std::vector<uint32_t> valuesAt(entries.size(), 0);
  for (size_t i = 0; i < entries.size(); ++i) {
    const int byteCount = entries[i].type == TIFF_SHORT ? 2 : 4;
    if (entries[i].values.size() * byteCount <= 4) continue;
    bytes.resize((bytes.size() + 1) / 2 * 2);
    valuesAt[i] = static_cast<uint32_t>(bytes.size());
    for (const uint32_t value : entries[i].values) append(value, byteCount);
  }
  bytes.resize((bytes.size() + 1) / 2 * 2);
  PutNumber(bytes, 4, static_cast<uint32_t>(bytes.size()), 4, false);
  append(static_cast<uint32_t>(entries.size()), 2);
  for (size_t i = 0; i < entries.size(); ++i) {
    const TTiffEntry& entry = entries[i];
    const int byteCount = entry.type == TIFF_SHORT ? 2 : 4;
    append(entry.tag, 2);
    append(entry.type, 2);
    append(static_cast<uint32_t>(entry.values.size()), 4);
    const size_t valueField = bytes.size();
    append(valuesAt[i], 4);
    if (valuesAt[i] == 0)
      for (size_t v = 0; v < entry.values.size(); ++v)
        PutNumber(bytes, valueField + v * byteCount, entry.values[v], byteCount, false);
  }
  append(0, 4);
  return bytes;
}

// Bytes as an old-style LZW strip: codes of 9 bits packed from the least significant bit on
// (new-style codes run from the most significant), led by the clear code, by which the
// library tells old codes. Every byte is a code of its own, with the clear code again
// before the table would need wider codes, and the end code last.
TFileBytes OldStyleLzwStrip(const uint8_t* bytes, size_t count) {
  std::vector<uint32_t> codes;
  for (size_t i = 0; i < count; ++i) {
    if (i % 253 == 0) codes.push_back(256);
    codes.push_back(bytes[i]);
  }
  codes.push_back(257);
  TFileBytes strip;
  uint32_t pending = 0;
  int bits = 0;
  for (const uint32_t code : codes) {
    pending |= code << bits;
    for (bits += 9; bits >= 8; bits -= 8, pending >>= 8) strip.push_back(static_cast<uint8_t>(pending));
  }
  if (bits > 0) strip.push_back(static_cast<uint8_t>(pending));
  return strip;
}

// The sample picture in old-style LZW strips of the rows.
TFileBytes OldStyleLzwTiff(uint32_t rowsPerStrip) {
  std::vector<uint8_t> picture = SampleRgb();
  const size_t stripBytes = size_t{kTiffWidth} * 3 * rowsPerStrip;
  TFileBytes strips;
  std::vector<uint32_t> offsets, counts;
  for (size_t from = 0; from < picture.size(); from += stripBytes) {
    const TFileBytes strip = OldStyleLzwStrip(&picture[from], std::min(stripBytes, picture.size() - from));
    offsets.push_back(static_cast<uint32_t>(8 + strips.size()));
    counts.push_back(static_cast<uint32_t>(strip.size()));
    strips.insert(strips.end(), strip.begin(), strip.end());
  }
  return OneDirectoryTiff(strips, {{TIFFTAG_IMAGEWIDTH, TIFF_SHORT, {kTiffWidth}},
                                   {TIFFTAG_IMAGELENGTH, TIFF_SHORT, {kTiffHeight}},
                                   {TIFFTAG_BITSPERSAMPLE, TIFF_SHORT, {8, 8, 8}},
                                   {TIFFTAG_COMPRESSION, TIFF_SHORT, {COMPRESSION_LZW}},
                                   {TIFFTAG_PHOTOMETRIC, TIFF_SHORT, {PHOTOMETRIC_RGB}},
                                   {TIFFTAG_STRIPOFFSETS, TIFF_LONG, offsets},
                                   {TIFFTAG_SAMPLESPERPIXEL, TIFF_SHORT, {3}},
                                   {TIFFTAG_ROWSPERSTRIP, TIFF_SHORT, {rowsPerStrip}},
                                   {TIFFTAG_STRIPBYTECOUNTS, TIFF_LONG, counts}});
}

// A JPEG stream of the sample picture, its chroma subsampled by the factor, as the one
// strip of a TIFF of the compression. The old JPEG compression finds the stream through
// JPEGInterchangeFormat and its length too.
TFileBytes JpegStripTiff(const TFileBytes& jpeg, uint16_t compression, uint32_t subsampling) {
  const auto length = static_cast<uint32_t>(jpeg.size());
  std::vector<TTiffEntry> entries = {{TIFFTAG_IMAGEWIDTH, TIFF_SHORT, {kTiffWidth}},
                                     {TIFFTAG_IMAGELENGTH, TIFF_SHORT, {kTiffHeight}},
                                     {TIFFTAG_BITSPERSAMPLE, TIFF_SHORT, {8, 8, 8}},
                                     {TIFFTAG_COMPRESSION, TIFF_SHORT, {compression}},
                                     {TIFFTAG_PHOTOMETRIC, TIFF_SHORT, {PHOTOMETRIC_YCBCR}},
                                     {TIFFTAG_STRIPOFFSETS, TIFF_LONG, {8}},
                                     {TIFFTAG_SAMPLESPERPIXEL, TIFF_SHORT, {3}},
                                     {TIFFTAG_ROWSPERSTRIP, TIFF_SHORT, {kTiffHeight}},
                                     {TIFFTAG_STRIPBYTECOUNTS, TIFF_LONG, {length}},
                                     {TIFFTAG_YCBCRSUBSAMPLING, TIFF_SHORT, {subsampling, subsampling}}};
  if (compression == COMPRESSION_OJPEG) {
    entries.push_back({TIFFTAG_JPEGPROC, TIFF_SHORT, {JPEGPROC_BASELINE}});
    entries.push_back({TIFFTAG_JPEGIFOFFSET, TIFF_LONG, {8}});
    entries.push_back({TIFFTAG_JPEGIFBYTECOUNT, TIFF_LONG, {length}});
  }
  return OneDirectoryTiff(jpeg, entries);
}

TFileBytes SampleJpeg(int flags) {
  return EncodeDib(MakeSampleDib(FIT_BITMAP, 24, kTiffWidth, kTiffHeight), FIF_JPEG,
                   JPEG_QUALITYGOOD | flags);
}

// The largest difference of two pictures' samples (255 for pictures of other sizes).
int LargestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size() || a.empty()) return 255;
  int largest = 0;
  for (size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::abs(a[i] - b[i]));
  return largest;
}

// Codings that the library reads in full, with a notice that they are old or unusual, load
// with the pixels another decoder gives: old-style LZW strips as the same picture
// uncompressed, JPEG strips (old-style, or new-style in progressive mode) as libjpeg
// decodes the stream (within the rounding of the library's own colour conversion).
TEST(TiffStripData, OldAndUnusualCodingsLoadWithThePixelsOfAnotherDecoder) {
  std::vector<uint8_t> plain;
  ASSERT_EQ(DecodeToRgb8(WriteTiff({}), plain), 0);
  const TFileBytes fullChroma = SampleJpeg(JPEG_SUBSAMPLING_444);
  const TFileBytes halfChroma = SampleJpeg(JPEG_SUBSAMPLING_420);
  const TFileBytes progressive = SampleJpeg(JPEG_SUBSAMPLING_444 | JPEG_PROGRESSIVE);
  const struct {
    const char* name;
    TFileBytes bytes;
    std::vector<uint8_t> expected;
  } cases[] = {
      {"old-style LZW, strips of 8 rows", OldStyleLzwTiff(8), plain},
      {"old-style LZW, one strip", OldStyleLzwTiff(kTiffHeight), plain},
      {"old-style JPEG, full chroma", JpegStripTiff(fullChroma, COMPRESSION_OJPEG, 1),
       LibjpegRgb8(fullChroma, true)},
      {"old-style JPEG, chroma halved both ways", JpegStripTiff(halfChroma, COMPRESSION_OJPEG, 2),
       LibjpegRgb8(halfChroma, true)},
      {"progressive JPEG strip", JpegStripTiff(progressive, COMPRESSION_JPEG, 1),
       LibjpegRgb8(progressive, true)},
  };
  for (const auto& [name, bytes, expected] : cases) {
    std::vector<uint8_t> pixels;
    EXPECT_EQ(DecodeToRgb8(bytes, pixels), 0) << name;
    EXPECT_LE(LargestDifference(pixels, expected), 1) << name;
  }
}

}  // namespace
