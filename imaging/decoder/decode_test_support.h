// Decoding in the test's own process, for the decoder's tests on files known not to crash
// FreeImage: the load result and the 8-bit RGB rows of a good file, or what a decode said of
// the image's size; JPEG streams written by libjpeg, and libjpeg's own rows of a stream to
// compare them with; TIFFs written by the TIFF library; an IFF file, which FreeImage cannot
// write.
#pragma once

// clang-format off
#include <cstdint>
#include <cstdio>  // jpeglib.h uses FILE and size_t without declaring them
#include <jpeglib.h>
// clang-format on
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "imaging/decoder/image_decoding.h"
#include "imaging/test_image_files.h"

// Keeps the rows a decode sends.
class TKeptRows : public TDecodeOutput {
 public:
  void Format(TImageFileFormat) override {}
  void ExpectPixels(uint64_t, bool) override {}
  bool BeginPixels(uint32_t, uint32_t) override { return true; }
  bool WriteRows(const void* rows, size_t byteCount) override {
    const auto* bytes = static_cast<const uint8_t*>(rows);
    pixels.insert(pixels.end(), bytes, bytes + byteCount);
    return true;
  }

  std::vector<uint8_t> pixels;
};

// Keeps what a decode said of the image's size, which it says before the decoder makes the
// image: whether it did, the count of pixels and whether the file declared it.
class TExpectedPixels : public TDecodeOutput {
 public:
  void Format(TImageFileFormat) override {}
  void ExpectPixels(uint64_t pixelCount, bool isDeclared) override {
    asked = true;
    pixels = pixelCount;
    declared = isDeclared;
  }
  bool BeginPixels(uint32_t, uint32_t) override { return true; }
  bool WriteRows(const void*, size_t) override { return true; }

  bool asked = false;
  uint64_t pixels = 0;
  bool declared = false;
};

// Decodes the bytes from memory to 8-bit RGB: the load result, and the rows in pixels.
inline int DecodeToRgb8(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& pixels) {
  TImageFileSource source;
  source.OpenMemory(bytes.data(), bytes.size());
  TDecodeRequest request;
  request.target = kDecodeRgb8;
  request.fromMemory = 1;
  TKeptRows output;
  const int result = DecodeImageFile(source, request, output);
  pixels = std::move(output.pixels);
  return result;
}

// libjpeg's decode of a whole JPEG stream to 8-bit RGB rows with the accurate transform, as
// FreeImage asks it: chroma interpolated, libjpeg's default, or widened by repeating its
// samples, as the TIFF library widens it.
inline std::vector<uint8_t> LibjpegRgb8(const std::vector<uint8_t>& jpeg, bool repeatChroma = false) {
  jpeg_decompress_struct decompress{};
  jpeg_error_mgr errors{};
  decompress.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&decompress);
  jpeg_mem_src(&decompress, jpeg.data(), jpeg.size());
  jpeg_read_header(&decompress, TRUE);
  decompress.out_color_space = JCS_RGB;
  decompress.dct_method = JDCT_ISLOW;
  decompress.do_fancy_upsampling = repeatChroma ? FALSE : TRUE;
  jpeg_start_decompress(&decompress);
  std::vector<uint8_t> pixels(size_t{decompress.output_width} * decompress.output_height * 3);
  while (decompress.output_scanline < decompress.output_height) {
    JSAMPROW row = &pixels[size_t{decompress.output_scanline} * decompress.output_width * 3];
    jpeg_read_scanlines(&decompress, &row, 1);
  }
  jpeg_finish_decompress(&decompress);
  jpeg_destroy_decompress(&decompress);
  return pixels;
}

constexpr int kJpegWidth = 96, kJpegHeight = 80;

struct TJpegCoding {
  bool progressive = false;
  bool deepProgression = false;  // progressive, each coefficient refined bit by bit from a point transform of 3
  bool scanPerComponent = false;  // one sequential scan for each colour component
  bool arithmetic = false;
  int restartRows = 0;
  int width = kJpegWidth;
  int height = kJpegHeight;
  bool optimized = false;         // Huffman tables made for the image
  J_COLOR_SPACE space = JCS_RGB;  // JCS_RGB (coded as YCbCr), JCS_GRAYSCALE or JCS_CMYK
  bool fullChroma = false;        // YCbCr in 4:4:4, not libjpeg's 4:2:0
};

// Scans that bring every coefficient of three components to full precision one bit at a
// time: each AC refinement needs the AC scans before it as written.
inline const jpeg_scan_info kDeepProgression[] = {
    {3, {0, 1, 2}, 0, 0, 0, 2}, {1, {0}, 1, 9, 0, 3},      {1, {0}, 10, 63, 0, 3},    {1, {1}, 1, 63, 0, 2},
    {1, {2}, 1, 63, 0, 2},      {1, {0}, 1, 63, 3, 2},     {3, {0, 1, 2}, 0, 0, 2, 1}, {1, {0}, 1, 63, 2, 1},
    {1, {1}, 1, 63, 2, 1},      {1, {2}, 1, 63, 2, 1},     {3, {0, 1, 2}, 0, 0, 1, 0}, {1, {0}, 1, 63, 1, 0},
    {1, {1}, 1, 63, 1, 0},      {1, {2}, 1, 63, 1, 0},
};

// The sample picture (test_image_files.h) at the coding's size, one grey from row flatFrom
// on, written by libjpeg at quality 90.
inline TFileBytes WriteJpeg(const TJpegCoding& coding, int flatFrom = kJpegHeight) {
  jpeg_compress_struct compress;
  jpeg_error_mgr errors;
  compress.err = jpeg_std_error(&errors);
  jpeg_create_compress(&compress);
  unsigned char* data = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&compress, &data, &size);
  compress.image_width = coding.width;
  compress.image_height = coding.height;
  const int components = coding.space == JCS_CMYK ? 4 : coding.space == JCS_GRAYSCALE ? 1 : 3;
  compress.input_components = components;
  compress.in_color_space = coding.space;
  jpeg_set_defaults(&compress);
  jpeg_set_quality(&compress, 90, TRUE);
  compress.optimize_coding = coding.optimized;
  if (coding.fullChroma) compress.comp_info[0].h_samp_factor = compress.comp_info[0].v_samp_factor = 1;
  compress.arith_code = coding.arithmetic;
  compress.restart_in_rows = coding.restartRows;
  if (coding.progressive) jpeg_simple_progression(&compress);
  jpeg_scan_info scans[3];
  if (coding.scanPerComponent) {
    for (int c = 0; c < 3; ++c) scans[c] = jpeg_scan_info{1, {c}, 0, DCTSIZE2 - 1, 0, 0};
    compress.scan_info = scans;
    compress.num_scans = 3;
  }
  if (coding.deepProgression) {
    compress.scan_info = kDeepProgression;
    compress.num_scans = std::size(kDeepProgression);
  }
  jpeg_start_compress(&compress, TRUE);
  std::vector<JSAMPLE> row(size_t{1} * components * coding.width);
  for (int y = 0; y < coding.height; ++y) {
    for (int x = 0; x < coding.width; ++x)
      for (int c = 0; c < components; ++c)
        row[components * x + c] =
            static_cast<JSAMPLE>(y < flatFrom ? 255 * std::min(1.0, SamplePicture(x, y, c % 3)) : 128);
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&compress, rows, 1);
  }
  jpeg_finish_compress(&compress);
  jpeg_destroy_compress(&compress);
  TFileBytes bytes(data, data + size);
  std::free(data);
  return bytes;
}

// An ILBM of 16 x 8 pixels in 4 planes, each row of a plane 2 bytes, every row's planes one
// literal run of 8 bytes; a CMAP of 16 greys.
inline TFileBytes Ilbm() {
  const auto chunk = [](const char (&id)[5], const TFileBytes& data) {
    TFileBytes size(4);
    PutNumber(size, 0, static_cast<uint32_t>(data.size()), 4, true);
    return Joined({TFileBytes(id, id + 4), size, data});
  };
  TFileBytes header(20, 0);
  PutNumber(header, 0, 16, 2, true);
  PutNumber(header, 2, 8, 2, true);
  header[8] = 4;   // planes
  header[10] = 1;  // run-length coded rows
  header[14] = header[15] = 1;
  TFileBytes palette, body;
  for (int i = 0; i < 16; ++i) palette.insert(palette.end(), 3, static_cast<uint8_t>(17 * i));
  for (int row = 0; row < 8; ++row) {
    body.push_back(7);
    for (int b = 0; b < 8; ++b) body.push_back(static_cast<uint8_t>(row * 29 + b * 53));
  }
  TFileBytes form = Joined({{'I', 'L', 'B', 'M'}, chunk("BMHD", header), chunk("CMAP", palette), chunk("BODY", body)});
  return chunk("FORM", form);
}

// A TIFF the TIFF library writes, through a file of its own: `write(tiff)` sets the fields and
// writes the pixels of each directory. Empty where the file cannot be made.
template <typename Write>
TFileBytes LibraryWrittenTiff(Write write) {
  char path[] = "/tmp/quiltora_tiff_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return {};
  TIFF* tiff = TIFFFdOpen(fd, path, "w");
  if (tiff == nullptr) {
    close(fd);
    unlink(path);
    return {};
  }
  write(tiff);
  TIFFClose(tiff);
  TFileBytes bytes = ReadFileBytes(path);
  unlink(path);
  return bytes;
}
