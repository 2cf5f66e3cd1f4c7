// Files whose header declares more pixel data than the file holds for it, which FreeImage's
// decoders fill out of other bytes or leave empty: they are damaged, every way in. Whole
// files of the same kinds, also followed by other bytes, load as before. The fixtures are
// built here byte by byte or encoded with FreeImage, then edited as a damaged file would be.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "imaging/bitmap3.h"
#include "imaging/test_image_files.h"

namespace fs = std::filesystem;

namespace {

using TNamedFiles = std::vector<std::pair<std::string, TFileBytes>>;

class ImageFileExtent : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quiltora_extent_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Every way in (8-bit and float from a file, 8-bit from memory) refuses each file as damaged.
  void ExpectDamaged(const TNamedFiles& files) const {
    for (const auto& [name, bytes] : files) {
      const std::string path = Write(name, bytes);
      TBitmap3U8 u8;
      TBitmap3Float f;
      EXPECT_EQ(u8.LoadFile(path.c_str(), 0, nullptr), kLoadDamaged) << name;
      EXPECT_EQ(f.LoadFile(path.c_str(), 0, nullptr), kLoadDamaged) << name;
      EXPECT_EQ(u8.LoadFromMemory(bytes.data(), bytes.size(), 0, nullptr), kLoadDamaged) << name;
    }
  }

  // Every file loads every way, as width x height pixels that are the same for all files.
  void ExpectSameImage(const TNamedFiles& files, uint32_t width, uint32_t height) const {
    TBitmap3U8 first;
    const TFileBytes& firstBytes = files.front().second;
    ASSERT_EQ(first.LoadFromMemory(firstBytes.data(), firstBytes.size(), 0, nullptr), 0)
        << files.front().first;
    for (const auto& [name, bytes] : files) {
      const std::string path = Write(name, bytes);
      TBitmap3U8 fromFile, fromMemory;
      TBitmap3Float f;
      ASSERT_EQ(fromFile.LoadFile(path.c_str(), 0, nullptr), 0) << name;
      ASSERT_EQ(f.LoadFile(path.c_str(), 0, nullptr), 0) << name;
      ASSERT_EQ(fromMemory.LoadFromMemory(bytes.data(), bytes.size(), 0, nullptr), 0) << name;
      ASSERT_EQ(fromFile.GetWidth(), width) << name;
      ASSERT_EQ(fromFile.GetHeight(), height) << name;
      EXPECT_TRUE(SamePixels(fromFile, fromMemory)) << name;
      EXPECT_TRUE(SamePixels(fromFile, first)) << name << " differs from " << files.front().first;
    }
  }

 private:
  static bool SamePixels(const TBitmap3U8& a, const TBitmap3U8& b) {
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
           std::memcmp(a.GetPixels(), b.GetPixels(), size_t{a.GetStride()} * a.GetHeight()) == 0;
  }

  std::string Write(const std::string& name, const TFileBytes& bytes) const {
    const std::string path = (folder_ / name).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
  }

  fs::path folder_;
};

// A BMP of a grey palette (8 or 4 bits a pixel) and the given pixel data, with the sizes in
// its headers right: 40 x height pixels.
TFileBytes PaletteBitmap(int bits, int32_t height, uint32_t compression, const TFileBytes& pixels) {
  const uint32_t colours = 1u << bits, start = 14 + 40 + 4 * colours;
  TFileBytes bmp(start, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  PutNumber(bmp, 2, static_cast<uint32_t>(start + pixels.size()), 4, false);
  PutNumber(bmp, 10, start, 4, false);
  PutNumber(bmp, 14, 40, 4, false);
  PutNumber(bmp, 18, 40, 4, false);
  PutNumber(bmp, 22, static_cast<uint32_t>(height), 4, false);
  PutNumber(bmp, 26, 1, 2, false);
  PutNumber(bmp, 28, static_cast<uint32_t>(bits), 2, false);
  PutNumber(bmp, 30, compression, 4, false);
  PutNumber(bmp, 34, static_cast<uint32_t>(pixels.size()), 4, false);
  PutNumber(bmp, 46, colours, 4, false);
  for (uint32_t i = 0; i < colours; ++i)
    bmp[54 + 4 * i] = bmp[55 + 4 * i] = bmp[56 + 4 * i] = static_cast<uint8_t>(i * 255 / (colours - 1));
  return Joined({bmp, pixels});
}

constexpr uint32_t kRle8 = 1, kRle4 = 2;
const TFileBytes kEndOfRow = {0, 0}, kEndOfBitmap = {0, 1};

// Run-length codes of row y of a 40-pixel-wide picture: five runs of 8 pixels.
TFileBytes RowRuns(int bits, int y) {
  TFileBytes runs;
  for (int x = 0; x < 40; x += 8) {
    const int value = bits == 8 ? (x * 7 + y * 3) % 256 : (((x / 8 + y) % 16) << 4) | ((x / 8 + y + 5) % 16);
    runs.insert(runs.end(), {8, static_cast<uint8_t>(value)});
  }
  return runs;
}

// Rows first to last - 1, each closed by an end of row.
TFileBytes CodedRows(int bits, int first, int last) {
  TFileBytes codes;
  for (int y = first; y < last; ++y) codes = Joined({codes, RowRuns(bits, y), kEndOfRow});
  return codes;
}

// Run-length coded bitmaps must make every row in full: an end of the bitmap before the last
// row, a move beyond the image, rows that end early (the width raised) and a height raised
// past the codes leave the rest of the image empty. A move within the image is the format's
// own way to leave pixels out, and bytes after the end of the bitmap are no pixels of it.
TEST_F(ImageFileExtent, RunLengthBitmapsMustMakeEveryRow) {
  // The last row ends with the end of the bitmap (the 8-bit decoder refuses an end of row
  // before it), or with an end of row and then the end of the bitmap.
  const TFileBytes rle8 =
      PaletteBitmap(8, 30, kRle8, Joined({CodedRows(8, 0, 29), RowRuns(8, 29), kEndOfBitmap}));
  const TFileBytes rle4 = PaletteBitmap(4, 120, kRle4, Joined({CodedRows(4, 0, 120), kEndOfBitmap}));
  TFileBytes wide8 = rle8, tall4 = rle4;
  PutNumber(wide8, 18, 48, 4, false);
  PutNumber(tall4, 22, 1920, 4, false);
  ExpectDamaged({
      {"early_end.bmp", PaletteBitmap(8, 30, kRle8, Joined({CodedRows(8, 0, 8), kEndOfBitmap}))},
      {"move_past_the_image.bmp",
       PaletteBitmap(4, 30, kRle4, Joined({CodedRows(4, 0, 8), {0, 2, 0, 200}, kEndOfBitmap}))},
      {"wide.bmp", wide8},
      {"tall.bmp", tall4},
  });
  ExpectSameImage({{"rle8.bmp", rle8}, {"rle8_and_more.bmp", Joined({rle8, OtherBytes(300)})}}, 40, 30);
  ExpectSameImage({{"rle4.bmp", rle4}, {"rle4_and_more.bmp", Joined({rle4, OtherBytes(300)})}}, 40, 120);
  // Row 8 left out by a move up one row.
  const TFileBytes moved = PaletteBitmap(
      8, 30, kRle8,
      Joined({CodedRows(8, 0, 8), {0, 2, 0, 1}, CodedRows(8, 9, 29), RowRuns(8, 29), kEndOfBitmap}));
  ExpectSameImage({{"move_within.bmp", moved}}, 40, 30);
}

// Raw rows must lie within the file: a bitmap whose height or pixel data's offset was raised
// past its end would be filled out. The file size its header gives is no evidence: writers
// give 0, the headers' size (OS/2 writers) or a size short of the file's, and a whole bitmap
// with any of them, or followed by other bytes, loads as it does alone.
TEST_F(ImageFileExtent, RawBitmapRowsMustLieWithinTheFile) {
  const TFileBytes whole = EncodeDib(MakeSampleDib(FIT_BITMAP, 24, 37, 23), FIF_BMP);
  ASSERT_EQ(whole.size(), 54u + 23 * 112);
  TFileBytes tall = whole, later = whole, unsized = whole, headersSize = whole, short16 = whole;
  PutNumber(tall, 22, 24, 4, false);
  PutNumber(later, 10, 54 + 4, 4, false);
  PutNumber(unsized, 2, 0, 4, false);
  PutNumber(headersSize, 2, 54, 4, false);
  PutNumber(short16, 2, static_cast<uint32_t>(whole.size() - 16), 4, false);
  ExpectDamaged({{"tall.bmp", tall}, {"later.bmp", later}});
  ExpectSameImage({{"whole.bmp", whole},
                   {"followed.bmp", Joined({whole, OtherBytes(4096)})},
                   {"unsized.bmp", unsized},
                   {"headers_size.bmp", headersSize},
                   {"short16.bmp", short16}},
                  37, 23);
}

// An icon's image as a bitmap without file header, side x side pixels of the sample picture
// at 32 bits, or at 8 bits with a grey palette: the header, whose height counts the colour
// and the mask rows, the palette, the colour rows and the 1-bit mask rows (nothing clear).
TFileBytes IconBitmap(int side, int bits) {
  const size_t colours = bits == 8 ? 256 : 0, rowBytes = static_cast<size_t>(side * bits / 8 + 3) / 4 * 4;
  const size_t maskRowBytes = static_cast<size_t>(side + 31) / 32 * 4;
  TFileBytes image(40 + 4 * colours + side * (rowBytes + maskRowBytes), 0);
  PutNumber(image, 0, 40, 4, false);
  PutNumber(image, 4, static_cast<uint32_t>(side), 4, false);
  PutNumber(image, 8, static_cast<uint32_t>(2 * side), 4, false);
  PutNumber(image, 12, 1, 2, false);
  PutNumber(image, 14, static_cast<uint32_t>(bits), 2, false);
  for (size_t i = 0; i < colours; ++i)
    image[40 + 4 * i] = image[41 + 4 * i] = image[42 + 4 * i] = static_cast<uint8_t>(i);
  for (int y = 0; y < side; ++y) {
    uint8_t* row = image.data() + 40 + 4 * colours + rowBytes * static_cast<size_t>(side - 1 - y);
    for (int x = 0; x < side; ++x) {
      const auto sample = [x, y](int c) { return static_cast<uint8_t>(SamplePicture(x, y, c) * 255); };
      if (bits == 8) {
        row[x] = sample(1);
      } else {
        const uint8_t bgra[4] = {sample(2), sample(1), sample(0), 255};
        std::memcpy(row + 4 * x, bgra, 4);
      }
    }
  }
  return image;
}

// An icon file of the given images, each of side x side pixels, in that order.
TFileBytes IconFile(const std::vector<std::pair<int, TFileBytes>>& images) {
  TFileBytes icon(6 + 16 * images.size(), 0);
  PutNumber(icon, 2, 1, 2, false);
  PutNumber(icon, 4, static_cast<uint32_t>(images.size()), 2, false);
  for (size_t i = 0; i < images.size(); ++i) {
    const auto& [side, image] = images[i];
    const size_t entry = 6 + 16 * i;
    icon[entry] = icon[entry + 1] = static_cast<uint8_t>(side);
    PutNumber(icon, entry + 4, 1, 2, false);
    PutNumber(icon, entry + 6, 32, 2, false);
    PutNumber(icon, entry + 8, static_cast<uint32_t>(image.size()), 4, false);
    PutNumber(icon, entry + 12, static_cast<uint32_t>(icon.size()), 4, false);
    icon.insert(icon.end(), image.begin(), image.end());
  }
  return icon;
}

// Each image of an icon must hold what it declares within its own bytes, and those must lie
// within the file: a first image whose height was raised reads the next image's bytes as
// pixels, and one cut inside its mask, which the decoder does not read, loads. Icons of
// bitmap and PNG images in either order load their first image, followed by other bytes
// too, and so does a 32-bit image written without its mask.
TEST_F(ImageFileExtent, EveryIconImageMustLieWithinItsOwnBytes) {
  const TFileBytes bitmap32 = IconBitmap(16, 32), bitmap8 = IconBitmap(20, 8);
  const TFileBytes png = EncodeDib(MakeSampleDib(FIT_BITMAP, 32, 24, 24), FIF_PNG);
  const TFileBytes bitmapFirst = IconFile({{16, bitmap32}, {24, png}, {20, bitmap8}});
  const TFileBytes pngFirst = IconFile({{24, png}, {16, bitmap32}});
  const size_t firstImage = 6 + 3 * 16;
  TFileBytes tall = bitmapFirst;
  PutNumber(tall, firstImage + 8, 2 * 24, 4, false);
  ExpectDamaged({
      {"tall.ico", tall},
      {"cut_in_mask.ico",
       TFileBytes(bitmapFirst.begin(), bitmapFirst.begin() + firstImage + bitmap32.size() - 8)},
      {"cut_in_last.ico", TFileBytes(pngFirst.begin(), pngFirst.end() - 100)},
  });
  const TFileBytes unmasked =
      IconFile({{16, TFileBytes(bitmap32.begin(), bitmap32.end() - 16 * 4)}, {24, png}});
  ExpectSameImage({{"bitmap_first.ico", bitmapFirst},
                   {"bitmap_first_and_more.ico", Joined({bitmapFirst, OtherBytes(500)})},
                   {"unmasked.ico", unmasked}},
                  16, 16);
  ExpectSameImage(
      {{"png_first.ico", pngFirst}, {"png_first_and_more.ico", Joined({pngFirst, OtherBytes(500)})}}, 24, 24);
}

// A JP2 file's codestream must have data for every tile of its grid, as a bare codestream
// must: a tile-part removed (the codestream box's length made to fit, or running to the end
// of the file), or the image widened in both the file's and the codestream's header, leave
// tiles empty. The whole file loads with a long-form box length too.
TEST_F(ImageFileExtent, BoxedJpeg2000MustHaveDataForEveryTile) {
  const TFileBytes tiled = ReadFileBytes(std::string(QUILTORA_TESTDATA_DIR) + "/tiled_32x24.jp2");
  const size_t box = FindBytes(tiled, {'j', 'p', '2', 'c'}) - 4;
  ASSERT_EQ(FindBytes(tiled, {0xFF, 0x4F, 0xFF, 0x51}), box + 8);
  // The second tile-part: SOT, its length (10), the tile's index, the tile-part's length.
  const TFileBytes sot = {0xFF, 0x90, 0x00, 0x0A};
  const size_t second = FindBytes(tiled, sot, FindBytes(tiled, sot) + 4);
  const size_t secondBytes = (size_t{tiled[second + 6]} << 24) | (tiled[second + 7] << 16) |
                             (tiled[second + 8] << 8) | tiled[second + 9];
  TFileBytes removed = tiled;
  removed.erase(removed.begin() + static_cast<ptrdiff_t>(second),
                removed.begin() + static_cast<ptrdiff_t>(second + secondBytes));
  PutNumber(removed, box, static_cast<uint32_t>(tiled.size() - box - secondBytes), 4, true);
  ASSERT_EQ(removed.size(), tiled.size() - secondBytes);
  TFileBytes removedToTheEnd = removed;
  PutNumber(removedToTheEnd, box, 0, 4, true);
  TFileBytes wide = ReadFileBytes(std::string(QUILTORA_TESTDATA_DIR) + "/formats/rgb_16x12.jp2");
  PutNumber(wide, FindBytes(wide, {'i', 'h', 'd', 'r'}) + 8, 16384, 4, true);
  PutNumber(wide, FindBytes(wide, {0xFF, 0x4F, 0xFF, 0x51}) + 8, 16384, 4, true);
  ExpectDamaged(
      {{"tile_removed.jp2", removed}, {"tile_removed_to_the_end.jp2", removedToTheEnd}, {"wide.jp2", wide}});
  // The codestream box with its length after its type.
  TFileBytes longForm(tiled.begin(), tiled.begin() + static_cast<ptrdiff_t>(box));
  const TFileBytes longHeader = {0, 0, 0, 1, 'j', 'p', '2', 'c', 0, 0, 0, 0, 0, 0, 0, 0};
  longForm.insert(longForm.end(), longHeader.begin(), longHeader.end());
  PutNumber(longForm, box + 12, static_cast<uint32_t>(tiled.size() - box + 8), 4, true);
  longForm.insert(longForm.end(), tiled.begin() + static_cast<ptrdiff_t>(box) + 8, tiled.end());
  ExpectSameImage({{"tiled.jp2", tiled}, {"long_form.jp2", longForm}}, 32, 24);
}

// A run-length SGI file of 16 x 12 pixels in 3 channels: the header, the tables of every
// row's offset and length, then the rows of each channel in turn, runs of 4 repeated and of
// 4 raw values by turns, each row closed by a count of 0.
TFileBytes RunLengthSgi() {
  constexpr int kWidth = 16, kHeight = 12, kChannels = 3, kRows = kHeight * kChannels;
  TFileBytes header(512, 0);
  const uint32_t fields[] = {474, 0x0101, 3, kWidth, kHeight, kChannels};
  for (int i = 0; i < 6; ++i) PutNumber(header, 2 * i, fields[i], 2, true);
  PutNumber(header, 16, 255, 4, true);
  TFileBytes offsets(4 * kRows), lengths(4 * kRows), rows;
  for (int r = 0; r < kRows; ++r) {
    const size_t start = rows.size();
    for (int x = 0; x < kWidth; x += 4) {
      const auto value = [r](int at) { return static_cast<uint8_t>(at * 9 + r * 7); };
      if (x % 8 == 0)
        rows.insert(rows.end(), {4, value(x)});
      else
        rows.insert(rows.end(), {0x84, value(x), value(x + 1), value(x + 2), value(x + 3)});
    }
    rows.push_back(0);
    PutNumber(offsets, 4 * r, static_cast<uint32_t>(512 + 8 * kRows + start), 4, true);
    PutNumber(lengths, 4 * r, static_cast<uint32_t>(rows.size() - start), 4, true);
  }
  return Joined({header, offsets, lengths, rows});
}

// A grey 37 x 23 OpenEXR image of half samples in the given compression, and where its data
// window's maximum x and y lie.
TFileBytes GreyOpenExr(int compression, size_t& windowMax) {
  const TFileBytes exr = EncodeDib(MakeSampleDib(FIT_FLOAT, 32, 37, 23), FIF_EXR, compression);
  const std::string attribute("dataWindow\0box2i", 16);
  windowMax = FindBytes(exr, TFileBytes(attribute.begin(), attribute.end())) + attribute.size() + 1 + 4 + 8;
  return exr;
}

// Sizes raised past the data the file holds for them: a PCX wider than its bytes a line, a
// run-length SGI taller than its row tables, an XPM wider than its rows, and an OpenEXR image
// whose data window is taller or wider than its chunks hold (a zlib chunk inflates to fewer
// lines; raw lines are shorter). Whole files of these kinds, followed by other bytes too,
// load as before.
TEST_F(ImageFileExtent, SizesRaisedPastTheDataAreDamaged) {
  TNamedFiles damaged;
  const TFileBytes pcx = ReadFileBytes(std::string(QUILTORA_TESTDATA_DIR) + "/formats/rgb_16x12.pcx");
  for (const char* name : {"rgb_16x12.pcx", "pal_16x12.pcx"}) {
    TFileBytes wide = ReadFileBytes(std::string(QUILTORA_TESTDATA_DIR) + "/formats/" + name);
    PutNumber(wide, 8, 16 + 8 - 1, 2, false);  // the right edge: 24 wide in rows of 16 bytes
    damaged.emplace_back(std::string("wide_") + name, wide);
  }
  const TFileBytes sgi = RunLengthSgi();
  TFileBytes tallSgi = sgi;
  PutNumber(tallSgi, 8, 14, 2, true);
  damaged.emplace_back("tall.sgi", tallSgi);
  const TFileBytes xpm = EncodeDib(MakeSampleDib(FIT_BITMAP, 8, 37, 23), FIF_XPM);
  const std::string values = "\"37 23 ";
  TFileBytes wideXpm = xpm;
  wideXpm[FindBytes(xpm, TFileBytes(values.begin(), values.end())) + 2] = '9';
  damaged.emplace_back("wide.xpm", wideXpm);
  size_t zipWindow = 0, rawWindow = 0;
  const TFileBytes zip = GreyOpenExr(EXR_ZIP, zipWindow), raw = GreyOpenExr(EXR_NONE, rawWindow);
  TFileBytes tallZip = zip, wideZip = zip, wideRaw = raw;
  PutNumber(tallZip, zipWindow + 4, 31, 4, false);  // 32 lines, as many chunks of 16 as 23 lines
  PutNumber(wideZip, zipWindow, 50, 4, false);
  PutNumber(wideRaw, rawWindow, 50, 4, false);
  damaged.insert(damaged.end(),
                 {{"tall_zip.exr", tallZip}, {"wide_zip.exr", wideZip}, {"wide_raw.exr", wideRaw}});
  ExpectDamaged(damaged);

  ExpectSameImage({{"rgb.pcx", pcx}, {"rgb_and_more.pcx", Joined({pcx, OtherBytes(300)})}}, 16, 12);
  ExpectSameImage({{"rle.sgi", sgi}, {"rle_and_more.sgi", Joined({sgi, OtherBytes(300)})}}, 16, 12);
  ExpectSameImage({{"palette.xpm", xpm}, {"palette_and_more.xpm", Joined({xpm, OtherBytes(300)})}}, 37, 23);
  ExpectSameImage({{"zip.exr", zip}, {"zip_and_more.exr", Joined({zip, OtherBytes(300)})}, {"raw.exr", raw}},
                  37, 23);
}

}  // namespace
