// Files whose pixel data lacks bytes the decoder then takes from elsewhere or leaves out
// are damaged: TGA pixel data that runs into the footer or the areas it names, BMP and PCX
// runs read from the wrong place that run past the end of a row, an SGI row that runs past
// its length, an icon image whose height was raised into its mask's bytes, a JPEG 2000
// file without all its tile-parts or cut short. Whole files of the same kinds load as
// before. The fixtures are encoded with FreeImage, built here byte by byte, or read from
// testdata/encodings/, then edited as a damaged file would be.
// Damaged too: BMP pixel data read from inside the headers or the palette, GIF codes of a
// size the format does not allow, an IFF BODY cut and made whole from other bytes, XPM
// pixels named by no colour of the table.
#include "imaging/decoder/pixel_data_extent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "imaging/decoder/decode_test_support.h"
#include "imaging/test_image_files.h"

namespace {

using TNamedFiles = std::vector<std::pair<std::string, TFileBytes>>;

void ExpectDamaged(const TNamedFiles& files) {
  for (const auto& [name, bytes] : files) {
    std::vector<uint8_t> pixels;
    EXPECT_EQ(DecodeToRgb8(bytes, pixels), kLoadDamaged) << name;
  }
}

// Every file decodes to the first one's pixels.
void ExpectSamePixels(const TNamedFiles& files) {
  std::vector<uint8_t> first;
  ASSERT_EQ(DecodeToRgb8(files.front().second, first), 0) << files.front().first;
  for (const auto& [name, bytes] : files) {
    std::vector<uint8_t> pixels;
    EXPECT_EQ(DecodeToRgb8(bytes, pixels), 0) << name;
    EXPECT_EQ(pixels, first) << name;
  }
}

// FreeImage writes TGA files of version 2: the pixel data, then the 26-byte footer. Here the
// footer also names an extension area (495 bytes, led by its size), alone or with a
// developer directory (a count, then 10-byte entries: tag, offset, size) of one 4-byte
// field, all placed between the pixel data and the footer. Bytes taken out of the pixel
// data leave it short of them, and their offsets pointing past them; run-length packets
// must make the image's pixels and no more.
TEST(PixelDataExtent, TargaPixelDataEndsBeforeTheFooterAndItsAreas) {
  const TFileBytes plain = EncodeDib(MakeSampleDib(FIT_BITMAP, 24, 37, 23), FIF_TARGA);
  const TFileBytes runLength = EncodeDib(MakeSampleDib(FIT_BITMAP, 24, 37, 23), FIF_TARGA, TARGA_SAVE_RLE);
  const size_t pixelsEnd = 18 + 37 * 23 * 3;
  ASSERT_EQ(pixelsEnd, plain.size() - 26);
  TFileBytes extension(495, 0), developer(4 + 2 + 10, 0);
  PutNumber(extension, 0, 495, 2, false);
  PutNumber(developer, 0, 0x44455631, 4, false);  // the field's bytes
  PutNumber(developer, 4, 1, 2, false);
  PutNumber(developer, 6, 0x8000, 2, false);
  PutNumber(developer, 8, static_cast<uint32_t>(pixelsEnd + 495), 4, false);
  PutNumber(developer, 12, 4, 4, false);
  TFileBytes withExtension = Spliced(plain, pixelsEnd, pixelsEnd, extension);
  PutNumber(withExtension, withExtension.size() - 26, static_cast<uint32_t>(pixelsEnd), 4, false);
  TFileBytes withBoth = Spliced(withExtension, pixelsEnd + 495, pixelsEnd + 495, developer);
  PutNumber(withBoth, withBoth.size() - 22, static_cast<uint32_t>(pixelsEnd + 495 + 4), 4, false);
  const size_t packetsEnd = runLength.size() - 26;
  TFileBytes runLengthWithExtension = Spliced(runLength, packetsEnd, packetsEnd, extension);
  PutNumber(runLengthWithExtension, runLengthWithExtension.size() - 26, static_cast<uint32_t>(packetsEnd), 4,
            false);
  // Bytes taken out inside a packet, the footer's offset made right: the packets read from
  // there on make a pixel more than the image, and end before the extension area.
  TFileBytes pastTheImage = Spliced(runLengthWithExtension, 56, 310);
  PutNumber(pastTheImage, pastTheImage.size() - 26, static_cast<uint32_t>(packetsEnd - 254), 4, false);
  ExpectSamePixels({{"plain.tga", plain}, {"extension.tga", withExtension}, {"both.tga", withBoth}});
  ExpectSamePixels({{"rle.tga", runLength}, {"rle_extension.tga", runLengthWithExtension}});
  ExpectDamaged({
      {"footer_as_pixels.tga", Spliced(plain, 1000, 1026)},
      {"extension_as_pixels.tga", Spliced(withExtension, 1000, 1100)},
      {"both_as_pixels.tga", Spliced(withBoth, 1000, 1100)},
      // The run-length packets end 10 bytes early and go on into the footer.
      {"rle_into_footer.tga", Spliced(runLength, packetsEnd - 10, packetsEnd)},
      {"rle_past_the_image.tga", pastTheImage},
  });
}

// A run-length grey TGA of 8 x 2 pixels with a footer: a raw packet of the first row's
// pixels, the first one given, then a run for the second.
TFileBytes RunLengthGreyTga(uint8_t firstPixel) {
  TFileBytes tga(18, 0);
  tga[2] = 11;
  PutNumber(tga, 12, 8, 2, false);
  PutNumber(tga, 14, 2, 2, false);
  tga[16] = 8;
  for (const uint8_t byte :
       {uint8_t{0x07}, firstPixel, uint8_t{0x10}, uint8_t{0x20}, uint8_t{0x30}, uint8_t{0x40}, uint8_t{0x50},
        uint8_t{0x60}, uint8_t{0x70}, uint8_t{0x87}, uint8_t{0x80}})
    tga.push_back(byte);
  tga.resize(tga.size() + 26, 0);
  static constexpr char kSignature[18] = "TRUEVISION-XFILE.";
  std::copy(kSignature, kSignature + 18, tga.end() - 18);
  return tga;
}

// The raw packet's count byte taken out: its first pixel, 0x8F, is read as a run of all 16
// pixels, and the packets end before the footer. Where the footer names no area, nothing
// but the pixel data, and zero bytes of padding after it, may lie before it.
TEST(PixelDataExtent, TargaPixelDataRunsUpToAFooterThatNamesNoArea) {
  const TFileBytes whole = RunLengthGreyTga(0x8F);
  const TFileBytes plain = EncodeDib(MakeSampleDib(FIT_BITMAP, 24, 37, 23), FIF_TARGA);
  const TFileBytes padding(4, 0);
  ExpectSamePixels({{"whole.tga", whole}, {"padded.tga", Spliced(whole, whole.size() - 26, whole.size() - 26, padding)}});
  ExpectSamePixels({{"plain.tga", plain}, {"plain_padded.tga", Spliced(plain, plain.size() - 26, plain.size() - 26, padding)}});
  ExpectDamaged({{"count_taken_out.tga", Spliced(whole, 18, 19)},
                 {"count_taken_out_padded.tga", Spliced(Spliced(whole, 18, 19), whole.size() - 27, whole.size() - 27, padding)}});
}

// A run-length coded 8-bit BMP of 40 x 2 pixels and a grey palette: its first row 40 raw
// pixels (a count of 0, then 40), its second a run of 40; none of the raw pixels is 0.
TFileBytes RunLengthBitmap() {
  TFileBytes bmp(14 + 40 + 4 * 256, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  PutNumber(bmp, 10, static_cast<uint32_t>(bmp.size()), 4, false);
  PutNumber(bmp, 14, 40, 4, false);
  PutNumber(bmp, 18, 40, 4, false);
  PutNumber(bmp, 22, 2, 4, false);
  PutNumber(bmp, 26, 1, 2, false);
  PutNumber(bmp, 28, 8, 2, false);
  PutNumber(bmp, 30, 1, 4, false);  // 8-bit run-length coding
  for (int i = 0; i < 256; ++i) bmp[54 + 4 * i] = bmp[55 + 4 * i] = bmp[56 + 4 * i] = static_cast<uint8_t>(i);
  bmp.push_back(0);
  bmp.push_back(40);
  for (int x = 0; x < 40; ++x) bmp.push_back(static_cast<uint8_t>(200 - 3 * x));
  for (const uint8_t byte : {0, 0, 40, 0x80, 0, 1}) bmp.push_back(byte);
  PutNumber(bmp, 2, static_cast<uint32_t>(bmp.size()), 4, false);
  return bmp;
}

// The pixel data's offset raised by 2: the raw pixels are read as runs, the first of 200
// pixels, far past the row's end; the row then ends where the raw pixels did.
TEST(PixelDataExtent, BitmapRunsEndWithinTheirRow) {
  const TFileBytes bmp = RunLengthBitmap();
  TFileBytes raised = bmp;
  PutNumber(raised, 10, GetNumber(bmp, 10, 4, false) + 2, 4, false);
  ExpectSamePixels({{"whole.bmp", bmp}});
  ExpectDamaged({{"offset_raised.bmp", raised}});
}

// A bitmap of 8 x 2 pixels in the bits given, with an info header of headerBytes (12: the
// OS/2 form, whose palette has 3 bytes a colour), its colour count (0: all the bits allow),
// the masks that follow a 40-byte header for bit-field compression (3), the palette and the
// pixel rows, which start at the offset given and end the file.
TFileBytes BitmapWithOffset(uint32_t headerBytes, uint16_t bits, uint32_t compression, uint32_t colours,
                            uint32_t offset) {
  TFileBytes bmp(14 + headerBytes, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  PutNumber(bmp, 10, offset, 4, false);
  PutNumber(bmp, 14, headerBytes, 4, false);
  if (headerBytes == 12) {
    PutNumber(bmp, 18, 8, 2, false);
    PutNumber(bmp, 20, 2, 2, false);
    PutNumber(bmp, 22, 1, 2, false);
    PutNumber(bmp, 24, bits, 2, false);
  } else {
    PutNumber(bmp, 18, 8, 4, false);
    PutNumber(bmp, 22, 2, 4, false);
    PutNumber(bmp, 26, 1, 2, false);
    PutNumber(bmp, 28, bits, 2, false);
    PutNumber(bmp, 30, compression, 4, false);
    PutNumber(bmp, 46, colours, 4, false);
  }
  bmp.resize(offset, 0x40);
  bmp.resize(offset + 2 * ((8 * bits + 31) / 32 * 4), 0x80);
  PutNumber(bmp, 2, static_cast<uint32_t>(bmp.size()), 4, false);
  return bmp;
}

bool BitmapFits(const TFileBytes& bmp) {
  TImageFileSource source;
  source.OpenMemory(bmp.data(), bmp.size());
  return PixelDataFits(FIF_BMP, source);
}

// A run-length coded bitmap (8 or 4 bits a pixel) of width x 2 pixels, each row one run of
// `run` pixels, then the end of the row; the end of the bitmap after the last.
TFileBytes RunLengthRows(uint32_t width, uint16_t bits, uint8_t run) {
  const uint32_t colours = 1u << bits;
  TFileBytes bmp(14 + 40 + 4 * colours, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  PutNumber(bmp, 10, static_cast<uint32_t>(bmp.size()), 4, false);
  PutNumber(bmp, 14, 40, 4, false);
  PutNumber(bmp, 18, width, 4, false);
  PutNumber(bmp, 22, 2, 4, false);
  PutNumber(bmp, 26, 1, 2, false);
  PutNumber(bmp, 28, bits, 2, false);
  PutNumber(bmp, 30, bits == 8 ? 1 : 2, 4, false);
  for (const uint8_t byte : {run, uint8_t{0x11}, uint8_t{0}, uint8_t{0}, run, uint8_t{0x22}, uint8_t{0}, uint8_t{0},
                             uint8_t{0}, uint8_t{1}})
    bmp.push_back(byte);
  PutNumber(bmp, 2, static_cast<uint32_t>(bmp.size()), 4, false);
  return bmp;
}

// ImageMagick and GraphicsMagick code each row's padding (to 4 bytes, as a raw row's) with
// its pixels: runs up to that end are the writers' own, runs past it come from codes read in
// the wrong place.
TEST(PixelDataExtent, BitmapRunsMayCodeTheRowsPadding) {
  const struct {
    uint32_t width;
    uint16_t bits;
    uint8_t paddedEnd;  // pixels
  } cases[] = {{38, 8, 40}, {37, 8, 40}, {40, 8, 40}, {5, 4, 8}, {9, 4, 16}};
  for (const auto& c : cases) {
    EXPECT_TRUE(BitmapFits(RunLengthRows(c.width, c.bits, c.paddedEnd))) << c.width << " " << c.bits;
    EXPECT_FALSE(BitmapFits(RunLengthRows(c.width, c.bits, static_cast<uint8_t>(c.paddedEnd + 1))))
        << c.width << " " << c.bits;
  }
}

// The decoder reads pixels from the offset the file header gives, even from inside the
// headers or the palette, whose bytes it then shows as pixels. For every form of info
// header the pixel data may start right after the palette and not a byte before; the OS/2
// form gives no colour count, so its offset tells the palette's size.
TEST(PixelDataExtent, BitmapPixelDataStartsAfterThePalette) {
  const TFileBytes palette = EncodeDib(MakeSampleDib(FIT_BITMAP, 8, 37, 23), FIF_BMP);
  ASSERT_EQ(GetNumber(palette, 10, 4, false), 14u + 40 + 4 * 256);
  const auto withOffset = [](TFileBytes bytes, uint32_t offset) {
    PutNumber(bytes, 10, offset, 4, false);
    return bytes;
  };
  ExpectSamePixels({{"whole.bmp", palette}});
  ExpectDamaged({{"offset_at_the_palette.bmp", withOffset(palette, 54)}, {"offset_2.bmp", withOffset(palette, 2)}});

  const struct {
    uint32_t headerBytes;
    uint16_t bits;
    uint32_t compression;
    uint32_t colours;
    uint32_t earliest;
  } cases[] = {
      {40, 8, 0, 0, 14 + 40 + 4 * 256},   {40, 8, 0, 60, 14 + 40 + 4 * 60},
      {40, 8, 0, 300, 14 + 40 + 4 * 256}, {40, 1, 0, 0, 14 + 40 + 4 * 2},      {40, 24, 0, 0, 14 + 40},
      {40, 24, 0, 16, 14 + 40 + 4 * 16}, {40, 16, 3, 0, 14 + 40 + 12},       {56, 32, 3, 0, 14 + 56},
      {108, 4, 0, 0, 14 + 108 + 4 * 16}, {124, 8, 0, 0, 14 + 124 + 4 * 256}, {124, 32, 3, 0, 14 + 124},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(BitmapFits(BitmapWithOffset(c.headerBytes, c.bits, c.compression, c.colours, c.earliest)))
        << c.headerBytes << " " << c.bits << " " << c.colours;
    EXPECT_FALSE(BitmapFits(BitmapWithOffset(c.headerBytes, c.bits, c.compression, c.colours, c.earliest - 1)))
        << c.headerBytes << " " << c.bits << " " << c.colours;
  }
}

// An OS/2 1.x bitmap of a 252-colour palette (3 bytes a colour), its file size field giving
// the headers' size as OS/2 writers did: the palette ends where the pixels begin, and the
// pixels show its colours.
TEST(PixelDataExtent, Os2BitmapPaletteEndsWhereItsPixelsBegin) {
  TFileBytes bmp = BitmapWithOffset(12, 8, 0, 0, 14 + 12 + 3 * 252);
  PutNumber(bmp, 2, 14 + 12, 4, false);
  for (size_t at = 14 + 12; at < 14 + 12 + 3 * 252; ++at) bmp[at] = static_cast<uint8_t>(at % 3 == 0 ? 0x90 : 0x30);
  std::vector<uint8_t> pixels;
  ASSERT_EQ(DecodeToRgb8(bmp, pixels), 0);
  const size_t colour128 = 14 + 12 + 3 * 0x80;  // blue, green, red
  ASSERT_EQ(pixels.size(), 8u * 2 * 3);
  for (size_t i = 0; i < pixels.size(); i += 3)
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin() + i, pixels.begin() + i + 3),
              std::vector<uint8_t>({bmp[colour128 + 2], bmp[colour128 + 1], bmp[colour128]}));
}

// The decoder makes noise of LZW codes whose minimum size is outside the 2 to 8 bits the
// format allows.
TEST(PixelDataExtent, GifCodesHaveAMinimumSizeTheFormatAllows) {
  const TFileBytes gif = EncodeDib(MakeSampleDib(FIT_BITMAP, 8, 37, 23), FIF_GIF);
  // After the image descriptor and its local colour table.
  const size_t descriptor = FindBytes(gif, {0x2C, 0x00, 0x00, 0x00, 0x00});
  const size_t at = descriptor + 10 + (gif.at(descriptor + 9) & 0x80 ? 3u << ((gif[descriptor + 9] & 7) + 1) : 0);
  ASSERT_EQ(gif.at(at), 8);
  const auto withMinimumSize = [&gif, at](uint8_t bits) {
    TFileBytes edited = gif;
    edited[at] = bits;
    return edited;
  };
  ExpectSamePixels({{"whole.gif", gif}});
  ExpectDamaged({{"size_1.gif", withMinimumSize(1)}, {"size_12.gif", withMinimumSize(12)}});
}

// The decoder shows a pixel beyond its colour table as a colour of the table: the grey ramp's
// table of 256 colours cut to 2 (the image's own, as FreeImage writes it, or the screen's)
// leaves most pixels unnamed.
TEST(PixelDataExtent, GifPixelsNameColoursOfTheirTable) {
  const TFileBytes gif = EncodeDib(MakeSampleDib(FIT_BITMAP, 8, 37, 23), FIF_GIF);
  const size_t descriptor = FindBytes(gif, {0x2C, 0x00, 0x00, 0x00, 0x00}), table = descriptor + 10;
  ASSERT_EQ(gif.at(10) & 0x80, 0);                 // no screen table
  ASSERT_EQ(gif.at(descriptor + 9) & 0x87, 0x87);  // the image's own, of 256 colours
  TFileBytes localCut = Spliced(gif, table + 6, table + 768);
  localCut[descriptor + 9] = static_cast<uint8_t>(gif[descriptor + 9] & ~7);
  // The table moved to the screen.
  TFileBytes screen = Spliced(Spliced(gif, descriptor + 10, descriptor + 10 + 768), 13, 13,
                              TFileBytes(gif.begin() + static_cast<ptrdiff_t>(table), gif.begin() + static_cast<ptrdiff_t>(table + 768)));
  screen[10] = static_cast<uint8_t>(gif[10] | 0x87);
  screen[descriptor + 768 + 9] = static_cast<uint8_t>(gif[descriptor + 9] & ~0x87);
  TFileBytes screenCut = Spliced(screen, 13 + 6, 13 + 768);
  screenCut[10] = static_cast<uint8_t>(screen[10] & ~7);
  ExpectSamePixels({{"whole.gif", gif}, {"screen_table.gif", screen}});
  ExpectDamaged({{"local_table_cut.gif", localCut}, {"screen_table_cut.gif", screenCut}});
}

// A BODY cut after its fourth row and followed by a few other bytes: read as runs, they
// make the missing rows. The BODY and the FORM claim bytes the file does not hold.
TEST(PixelDataExtent, IffChunksLieWithinTheFile) {
  const TFileBytes ilbm = Ilbm();
  const size_t fifthRow = ilbm.size() - 4 * 9;
  const TFileBytes runs = {0xF9, 0x11, 0xF9, 0x22, 0xF9, 0x33, 0xF9, 0x44};
  ExpectSamePixels({{"whole.iff", ilbm}, {"other_bytes_after.iff", Joined({ilbm, OtherBytes(100)})}});
  ExpectDamaged({{"rows_from_runs.iff", Spliced(ilbm, fifthRow, ilbm.size(), runs)}});
}

// The 128-byte header of a run-length PCX (version 5) of 8-bit planes, each row of a plane
// width bytes long.
TFileBytes PcxHeader(uint32_t width, uint32_t height, uint8_t planes) {
  TFileBytes pcx(128, 0);
  pcx[0] = 0x0A;
  pcx[1] = 5;
  pcx[2] = 1;
  pcx[3] = 8;
  PutNumber(pcx, 8, width - 1, 2, false);
  PutNumber(pcx, 10, height - 1, 2, false);
  pcx[65] = planes;
  PutNumber(pcx, 66, width, 2, false);
  return pcx;
}

// A 256-colour PCX of 8 x 4 pixels (one plane, the palette at the end). Its first line is a
// run of one 0xF5 (a value that must be run-coded) and one of seven 0x10; the others a run
// of eight.
TFileBytes PalettePcx() {
  TFileBytes pcx = PcxHeader(8, 4, 1);
  for (const uint8_t byte : {0xC1, 0xF5, 0xC7, 0x10, 0xC8, 0x20, 0xC8, 0x30, 0xC8, 0x40}) pcx.push_back(byte);
  pcx.push_back(0x0C);
  for (int i = 0; i < 768; ++i) pcx.push_back(static_cast<uint8_t>(i / 3));
  return pcx;
}

// The decoder ends every run at the end of a line (a row of every plane): a run that
// crosses it, as a value read for a count after a byte was taken out makes, loses the
// rest. Within a line a run may cross from one plane's row into the next.
TEST(PixelDataExtent, PcxRunsEndWithinTheirLine) {
  const TFileBytes pcx = PalettePcx();
  std::vector<uint8_t> pixels;
  ASSERT_EQ(DecodeToRgb8(pcx, pixels), 0);
  EXPECT_EQ(pixels[0], 0xF5);
  EXPECT_EQ(pixels[3 * 8 + 3], 0x20);
  // The first line as a run of one, one of none (which the decoder takes for the rest of
  // the line) and one of seven.
  TFileBytes runOfNone = Spliced(pcx, 130, 130, {0xC0, 0x10});
  ExpectDamaged({{"count_dropped.pcx", Spliced(pcx, 128, 129)}, {"run_of_none.pcx", runOfNone}});

  // 4 x 2 pixels in three planes of 4 bytes a line, no palette: a run over the red and
  // green rows of the first line, one over the green and blue rows of the second.
  TFileBytes rgb = PcxHeader(4, 2, 3);
  for (const uint8_t byte : {0xC8, 0x40, 0xC4, 0x80, 0xC4, 0x10, 0xC8, 0x20}) rgb.push_back(byte);
  ASSERT_EQ(DecodeToRgb8(rgb, pixels), 0);
  EXPECT_EQ(pixels,
            std::vector<uint8_t>({0x40, 0x40, 0x80, 0x40, 0x40, 0x80, 0x40, 0x40, 0x80, 0x40, 0x40, 0x80,
                                  0x10, 0x20, 0x20, 0x10, 0x20, 0x20, 0x10, 0x20, 0x20, 0x10, 0x20, 0x20}));
}

// sgi_rle.sgi's last row (the blue channel's top row) fills its 66 bytes up to the end of
// the file. With 31 bytes taken out of its middle, what is left of its codes, read across
// the gap, still makes a whole row before the file ends; the length the table gives for
// it runs past the end.
TEST(PixelDataExtent, SgiRowsLieWithinTheirLength) {
  const TFileBytes sgi = ReadFileBytes(std::string(QUILTORA_TESTDATA_DIR) + "/encodings/sgi_rle.sgi");
  ASSERT_EQ(sgi.size(), 10679u);
  ExpectSamePixels({{"whole.sgi", sgi}});
  ExpectDamaged({{"bytes_taken_out.sgi", Spliced(sgi, 10637, 10668)}});
}

// A run longer than its row fills the row with one value; a storage byte other than 0 (raw)
// and 1 (run-length) makes the decoder show the run-length bytes as pixels.
TEST(PixelDataExtent, SgiRunsAndStorageAreTheFormatsOwn) {
  const TFileBytes sgi = ReadFileBytes(std::string(QUILTORA_TESTDATA_DIR) + "/encodings/sgi_rle.sgi");
  const TFileBytes raw = ReadFileBytes(std::string(QUILTORA_TESTDATA_DIR) + "/formats/rgb_16x12.sgi");
  ASSERT_EQ(sgi[2], 1);
  ASSERT_EQ(raw[2], 0);
  TFileBytes longRun = sgi, storage2 = sgi, rawStorage2 = raw;
  longRun.at(GetNumber(sgi, 512, 4, true)) = 0x7F;  // the first row's first count: 127 repeats
  storage2[2] = rawStorage2[2] = 2;
  ExpectSamePixels({{"whole.sgi", sgi}});
  ExpectSamePixels({{"raw.sgi", raw}});
  ExpectDamaged({{"long_run.sgi", longRun}, {"storage_2.sgi", storage2}, {"raw_storage_2.sgi", rawStorage2}});
}

// A PSD of no channels holds no pixel data: the decoder makes a black image of it in the
// grey and duotone modes.
TEST(PixelDataExtent, PhotoshopImagesHaveChannels) {
  const TFileBytes psd = ReadFileBytes(std::string(QUILTORA_TESTDATA_DIR) + "/formats/rgb.psd");
  TNamedFiles damaged;
  for (const uint32_t mode : {1u, 2u, 8u}) {
    damaged.emplace_back("mode_" + std::to_string(mode) + ".psd", psd);
    PutNumber(damaged.back().second, 12, 0, 2, true);     // the channels
    PutNumber(damaged.back().second, 24, mode, 2, true);  // grey, indexed, duotone
  }
  ExpectSamePixels({{"whole.psd", psd}});
  ExpectDamaged(damaged);
}

// FreeImage writes XPM rows one a line, each pixel named by two characters of its own
// alphabet, which has no '?'. The decoder shows a pixel whose name the colour table lacks
// in the first colour: a damaged row, or strings after the end read for rows dropped.
TEST(PixelDataExtent, XpmPixelsAreNamedByColoursOfTheTable) {
  const TFileBytes xpm = EncodeDib(MakeSampleDib(FIT_BITMAP, 8, 37, 23), FIF_XPM);
  const std::string pixels = "/* pixels */\n\"";
  const size_t row1 = FindBytes(xpm, TFileBytes(pixels.begin(), pixels.end())) + pixels.size() - 1;
  const auto nextLine = [&xpm](size_t at) { return FindBytes(xpm, {'\n'}, at) + 1; };
  const size_t row2 = nextLine(row1), row4 = nextLine(nextLine(row2));
  ASSERT_EQ(row2 - row1, 1 + 37 * 2 + 3u);
  const std::string strings = std::string(1, '"') + std::string(80, '?') + "\",\n\"" + std::string(80, '?') + "\"\n";
  const TFileBytes other(strings.begin(), strings.end());
  TFileBytes unnamed = xpm;
  unnamed[row2 + 11] = '?';
  ExpectSamePixels({{"whole.xpm", xpm}, {"whole_and_strings.xpm", Joined({xpm, other})}});
  ExpectDamaged({{"unnamed_pixel.xpm", unnamed}, {"rows_dropped_and_strings.xpm", Joined({Spliced(xpm, row2, row4), other})}});
}

// A grey 37 x 23 OpenEXR image of float samples whose first chunk says it holds no bytes
// (those of the data left in place). The chunk table follows the header; its first entry
// is where that chunk starts, right after the table of `chunks` entries.
TFileBytes OpenExrFirstChunkEmptied(int compression, size_t chunks) {
  TFileBytes exr = EncodeDib(MakeSampleDib(FIT_FLOAT, 32, 37, 23), FIF_EXR, EXR_FLOAT | compression);
  for (size_t table = 0; table + 8 <= exr.size(); ++table)
    if (GetNumber(exr, table, 4, false) == table + 8 * chunks && GetNumber(exr, table + 4, 4, false) == 0) {
      PutNumber(exr, table + 8 * chunks + 4, 0, 4, false);
      return exr;
    }
  ADD_FAILURE() << "no chunk table in the file of compression " << compression;
  return exr;
}

// A chunk of no bytes holds no lines under any compression: the PIZ and B44 decoders leave
// its lines empty, as if the chunk were whole.
TEST(PixelDataExtent, OpenExrChunksOfNoBytesAreShort) {
  ExpectDamaged({{"empty_piz.exr", OpenExrFirstChunkEmptied(EXR_PIZ, 1)},
                 {"empty_b44.exr", OpenExrFirstChunkEmptied(EXR_B44, 1)}});
}

// Where the chunk offset tables of an OpenEXR file begin: the first offset points right after
// the tables of `chunks` entries in all.
size_t OpenExrTablesAt(const TFileBytes& exr, size_t chunks) {
  for (size_t at = 0; at + 8 <= exr.size(); ++at)
    if (GetNumber(exr, at, 4, false) == at + 8 * chunks && GetNumber(exr, at + 4, 4, false) == 0) return at;
  ADD_FAILURE() << "no chunk table";
  return 0;
}

// Tiled files (one level, mipmap and ripmap levels) and a multi-part file, whose first part
// the decoder reads: multipart_tiled.exr, a 16 x 12 picture in 8 x 8 tiles (4 chunks) and in
// scan lines (1 chunk) as its second part, each header giving its chunk count. A count that
// lies puts the tables that follow elsewhere; a chunk of the first part must be that part's
// (its number leads it) and hold its tile; a data window one column wider leaves the last
// tile of each row short (its zlib data, unpacked, makes fewer bytes).
TEST(PixelDataExtent, OpenExrTilesAndPartsHoldWhatTheirHeadersDeclare) {
  const auto encoding = [](const char* name) {
    return ReadFileBytes(std::string(QUILTORA_TESTDATA_DIR) + "/encodings/" + name);
  };
  const TFileBytes multiPart = ReadFileBytes(std::string(QUILTORA_TESTDATA_DIR) + "/multipart_tiled.exr");
  const TFileBytes tiled = encoding("exr_tiled_zip.exr");
  ExpectSamePixels({{"scan_lines.exr", encoding("exr_zips.exr")}, {"tiled.exr", tiled},
                    {"mipmaps.exr", encoding("exr_mipmap_piz.exr")}});
  ExpectSamePixels({{"multi_part.exr", multiPart}, {"multi_part_and_more.exr", Joined({multiPart, OtherBytes(300)})}});
  std::vector<uint8_t> pixels;
  EXPECT_EQ(DecodeToRgb8(encoding("exr_ripmap_dwaa.exr"), pixels), 0);

  const std::string countName("chunkCount\0int\0", 15);
  const size_t count = FindBytes(multiPart, TFileBytes(countName.begin(), countName.end())) + countName.size() + 4;
  ASSERT_EQ(GetNumber(multiPart, count, 4, false), 4u);
  TFileBytes countRaised = multiPart;
  PutNumber(countRaised, count, 16, 4, false);
  const size_t tables = OpenExrTablesAt(multiPart, 5);
  TFileBytes secondPartsChunk = multiPart;
  std::copy_n(multiPart.begin() + static_cast<ptrdiff_t>(tables + 8 * 4), 8,
              secondPartsChunk.begin() + static_cast<ptrdiff_t>(tables));
  const std::string windowName("dataWindow\0box2i\0", 17);
  TFileBytes wider = tiled;
  const size_t xMax = FindBytes(tiled, TFileBytes(windowName.begin(), windowName.end())) + windowName.size() + 4 + 8;
  PutNumber(wider, xMax, GetNumber(tiled, xMax, 4, false) + 1, 4, false);
  ExpectDamaged({{"count_raised.exr", countRaised}, {"second_parts_chunk.exr", secondPartsChunk}, {"wider.exr", wider}});
}

// FreeImage writes a 32-bit icon image with its mask: raised by two rows, its height makes
// colour rows end where the mask ends, as an image written without a mask does; the
// directory's entry still gives the height it had.
TEST(PixelDataExtent, IconImageRaisedIntoItsMaskIsDamaged) {
  const TFileBytes icon = EncodeDib(MakeSampleDib(FIT_BITMAP, 32, 16, 16), FIF_ICO);
  const size_t image = GetNumber(icon, 6 + 12, 4, false);
  ASSERT_EQ(GetNumber(icon, 6 + 8, 4, false), 40u + 16 * 16 * 4 + 16 * 4);
  ASSERT_EQ(GetNumber(icon, image + 8, 4, false), 32u);
  TFileBytes raised = icon;
  PutNumber(raised, image + 8, 34, 4, false);
  ExpectSamePixels({{"whole.ico", icon}});
  ExpectDamaged({{"raised.ico", raised}});
}

// Where each tile-part of a codestream starts: its SOT marker and length (10), which no
// coded data holds.
std::vector<size_t> TilePartStarts(const TFileBytes& bytes) {
  std::vector<size_t> starts;
  for (size_t at = FindBytes(bytes, {0xFF, 0x90, 0x00, 0x0A}); at < bytes.size();
       at = FindBytes(bytes, {0xFF, 0x90, 0x00, 0x0A}, at + 4))
    starts.push_back(at);
  return starts;
}

// j2k_tiles_layers.j2k has 4 tiles of 12 tile-parts each (quality layers and resolutions),
// every SOT giving the number of its tile's parts: a tile's last part removed leaves that
// tile's finest data out. Where the number is not given (0), the decoder takes the parts
// there are.
TEST(PixelDataExtent, JpegTwoThousandTilesHaveAllTheirParts) {
  const TFileBytes tiled =
      ReadFileBytes(std::string(QUILTORA_TESTDATA_DIR) + "/encodings/j2k_tiles_layers.j2k");
  std::vector<size_t> parts = TilePartStarts(tiled);
  ASSERT_EQ(parts.size(), 48u);
  ASSERT_EQ(tiled[parts[11] + 10], 11);  // the part's index
  ASSERT_EQ(tiled[parts[11] + 11], 12);  // the number of parts
  parts.push_back(tiled.size() - 2);     // the end of the codestream
  const auto removed = [&parts](const TFileBytes& bytes, size_t part) {
    return Spliced(bytes, parts[part], parts[part + 1]);
  };
  TFileBytes uncounted = tiled;
  for (size_t part = 0; part < 48; ++part) uncounted[parts[part] + 11] = 0;
  ExpectSamePixels({{"whole.j2k", tiled}, {"uncounted.j2k", uncounted}});
  ExpectDamaged({{"first_tile_last_part_removed.j2k", removed(tiled, 11)},
                 {"last_tile_last_part_removed.j2k", removed(tiled, 47)}});
}

// subsampled_tiles.j2k: one component subsampled 2 x 2, the image and the tile grid both at
// (4, 4), 10 x 10 tiles of 4 x 4. The same codestream with the image at (3, 3) and the grid
// at (0, 0) has a first row and column of tiles one reference row or column wide, at odd
// places, which hold no sample: the standard lets them have no tile-part, and the others
// are the first codestream's tiles (their indices moved on by a row and a column). Such a
// codestream loads as the first; a tile that holds samples still needs its tile-part.
TEST(PixelDataExtent, JpegTwoThousandTilesWithoutSamplesNeedNoTilePart) {
  const TFileBytes tiled = ReadFileBytes(std::string(QUILTORA_TESTDATA_DIR) + "/subsampled_tiles.j2k");
  ASSERT_EQ(GetNumber(tiled, 16, 4, true), 4u);  // the image's left edge
  ASSERT_EQ(GetNumber(tiled, 32, 4, true), 4u);  // the tile grid's
  TFileBytes moved = tiled;
  for (const size_t at : {16, 20}) PutNumber(moved, at, 3, 4, true);
  for (const size_t at : {32, 36}) PutNumber(moved, at, 0, 4, true);
  const std::vector<size_t> parts = TilePartStarts(tiled);
  ASSERT_EQ(parts.size(), 100u);
  for (const size_t part : parts) {
    const uint32_t tile = GetNumber(tiled, part + 4, 2, true);
    PutNumber(moved, part + 4, (tile / 10 + 1) * 11 + tile % 10 + 1, 2, true);
  }
  ExpectSamePixels({{"tiled.j2k", tiled}, {"moved.j2k", moved}});
  ExpectDamaged({{"tile_with_samples_removed.j2k", Spliced(moved, parts[42], parts[43])}});
}

// The standard reserves the markers 0xFF30 to 0xFF3F as markers without a segment, which
// the decoder skips: a codestream with such markers in its main header (after the SIZ
// segment, before the first tile-part) loads as without them, in a J2K file and in a JP2
// file's codestream box.
TEST(PixelDataExtent, JpegTwoThousandMarkersWithoutASegmentAreSkipped) {
  for (const char* name : {"rgb_16x12.j2k", "rgb_16x12.jp2"}) {
    const TFileBytes whole = ReadFileBytes(std::string(QUILTORA_TESTDATA_DIR) + "/formats/" + name);
    const size_t codestream = FindBytes(whole, {0xFF, 0x4F, 0xFF, 0x51});
    ASSERT_LT(codestream, whole.size()) << name;
    TFileBytes marked = whole;
    InsertBytes(marked, TilePartStarts(whole).at(0), {0xFF, 0x3F});
    InsertBytes(marked, codestream + 4 + GetNumber(whole, codestream + 4, 2, true), {0xFF, 0x30});
    if (codestream >= 8 && GetNumber(whole, codestream - 8, 4, true) != 0)  // the jp2c box's length
      PutNumber(marked, codestream - 8, GetNumber(whole, codestream - 8, 4, true) + 4, 4, true);
    ExpectSamePixels({{name, whole}, {std::string(name) + " with bare markers", marked}});
  }
}

// A JPEG 2000 file cut anywhere once its format shows (a codestream's first 4 bytes, a JP2
// file's signature box), which the decoder fails on, is damaged, not data that cannot be
// decoded: inside the SIZ segment, the main header or a tile-part's packet data, just
// before the end marker, and a JP2 file before or inside its codestream box. Every fifth
// length, and the last two.
TEST(PixelDataExtent, CutJpegTwoThousandFilesAreDamaged) {
  for (const auto& [name, recognised] : {std::pair{"rgb_16x12.j2k", 4}, {"rgb_16x12.jp2", 12}}) {
    const TFileBytes whole = ReadFileBytes(std::string(QUILTORA_TESTDATA_DIR) + "/formats/" + name);
    std::vector<size_t> lengths = {whole.size() - 2, whole.size() - 1};
    for (size_t length = recognised; length < whole.size(); length += 5) lengths.push_back(length);
    TNamedFiles cuts;
    for (const size_t length : lengths)
      cuts.emplace_back(std::string(name) + " cut at " + std::to_string(length),
                        TFileBytes(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(length)));
    ExpectDamaged(cuts);
  }
}

}  // namespace

namespace {

// A 40 x 30 grey image of samples up to 200, as a raw PGM (P5) or a plain one (P2), behind the
// header text given; the samples, and the pixels FreeImage makes of them (v * 255 / 200).
std::vector<int> GreySamples() {
  std::vector<int> samples;
  for (int i = 0; i < 40 * 30; ++i) samples.push_back((i % 40) * 5 + i / 40 % 2);
  return samples;
}

TFileBytes Pgm(const std::string& header, bool plain, const std::string& sign = "") {
  TFileBytes pgm(header.begin(), header.end());
  for (const int v : GreySamples()) {
    if (!plain) {
      pgm.push_back(static_cast<uint8_t>(v));
      continue;
    }
    const std::string text = sign + std::to_string(v) + (pgm.size() % 70 > 60 ? "\n" : " ");
    pgm.insert(pgm.end(), text.begin(), text.end());
  }
  return pgm;
}

TFileBytes Pfm(const std::string& header) {
  TFileBytes pfm(header.begin(), header.end());
  for (int i = 0; i < 40 * 30 * 3; ++i) {
    const float v = static_cast<float>(i % 97) / 97.0F;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&v);
    pfm.insert(pfm.end(), bytes, bytes + 4);
  }
  return pfm;
}

}  // namespace

// The decoder reads any byte that is no digit as a separator and scales a sample above the
// largest value past white, where it wraps round: a header field that is no whole number (a
// decimal point, a minus sign), a raw or plain sample above the largest value, a minus sign
// before a plain sample and a PFM scale of 0 (no byte order) are damage. Headers with
// comments and samples up to the largest value load with the decoder's own pixels.
TEST(PixelDataExtent, PnmFieldsAndSamplesAreTheNumbersTheFormatAllows) {
  const std::string header = "P5\n# a comment\n40 30\n200\n";
  const TFileBytes raw = Pgm(header, false), plain = Pgm("P2\n40 30\n200\n", true);
  std::vector<uint8_t> pixels;
  ASSERT_EQ(DecodeToRgb8(raw, pixels), 0);
  const std::vector<int> samples = GreySamples();
  ASSERT_EQ(pixels.size(), 3 * samples.size());
  for (size_t i = 0; i < samples.size(); ++i) ASSERT_EQ(pixels[3 * i], samples[i] * 255 / 200) << i;
  ExpectSamePixels({{"raw.pgm", raw}, {"plain.pgm", plain}});
  TFileBytes rawAbove = raw;
  rawAbove[header.size() + 7] = 250;
  const TFileBytes plainAbove = Spliced(plain, 13, 14, {'2', '5', '0'});  // the first sample, 0
  ExpectSamePixels({{"whole.pfm", Pfm("PF\n40 30\n-1.0\n")}, {"one_line.pfm", Pfm("PF 40 30 -1\n")}});
  ExpectDamaged({
      {"raw_above.pgm", rawAbove},
      {"plain_above.pgm", plainAbove},
      {"decimal_point.pgm", Pgm("P5\n40 30\n200.5\n", false)},
      {"negative_width.pgm", Pgm("P5\n-1 41\n255\n", false)},
      {"minus_signs.pgm", Pgm("P2\n40 30\n200\n", true, "-")},
      {"scale_0.pfm", Pfm("PF\n40 30\n0\n")},
      {"scale_0.000.pfm", Pfm("PF\n40 30\n0.000\n")},
  });
}
