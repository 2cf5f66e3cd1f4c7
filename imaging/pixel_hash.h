// A hash of an image's pixels for tests and tools that compare loads: FNV-1a over the
// rows, each row's width x 3 channels of the image's type and no padding, top row first.
// Equal hashes of two loads of the same type and size mean the same pixels.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/bitmap3.h"

inline uint64_t PixelHash(const TBitmap3& image) {
  const size_t channelBytes = image.GetType() == kPixelU8 ? 1 : image.GetType() == kPixelS16 ? 2 : 4;
  const size_t rowBytes = image.GetWidth() * 3 * channelBytes;
  uint64_t hash = 1469598103934665603ull;
  for (uint32_t y = 0; y < image.GetHeight(); ++y) {
    const auto* row = static_cast<const uint8_t*>(image.RowPtr(static_cast<int>(y)));
    for (size_t i = 0; i < rowBytes; ++i) hash = (hash ^ row[i]) * 1099511628211ull;
  }
  return hash;
}
