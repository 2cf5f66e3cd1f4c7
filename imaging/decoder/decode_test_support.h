// Decoding in the test's own process, for the decoder's tests on files known not to crash
// FreeImage: the load result and the 8-bit RGB rows of a good file.
#pragma once

#include <cstdint>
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
