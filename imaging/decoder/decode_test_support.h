// Decoding in the test's own process, for the decoder's tests on files known not to crash
// FreeImage: the load result and the 8-bit RGB rows of a good file; libjpeg's own rows of a
// JPEG stream to compare them with.
#pragma once

// clang-format off
#include <cstdint>
#include <cstdio>  // jpeglib.h uses FILE and size_t without declaring them
#include <jpeglib.h>
// clang-format on
#include <vector>

#include "imaging/decoder/image_decoding.h"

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
