// The bounds LeastFileLength (least_file_length.h) chooses from, one a format, in files by
// family: jpeg_least_length.cpp (JPEG, JNG), tiff_least_length.cpp, raster_least_length.cpp
// (PNG, HDR, DDS, WBMP, IFF, SGI, PNM and PFM, WebP); and the largest ratios of decoded to
// coded bytes they share.
#pragma once

#include <cstdint>

#include "imaging/decoder/image_file_source.h"
#include "imaging/image_types.h"

// Deflate: a match of at most 258 bytes costs a length code and a distance code of one bit
// each at the least.
constexpr uint64_t kDeflateLargestRatio = 258 * 8 / 2;
// PackBits (ByteRun1): a count and one byte give at most 128 bytes.
constexpr uint64_t kPackBitsLargestRatio = 128 / 2;

// An image beyond the largest size has no least here: its size refuses it.
inline bool WithinLargestSize(uint64_t width, uint64_t height) {
  return width <= kMaxImageSide && height <= kMaxImageSide;
}

uint64_t JpegLeastLength(TImageFileSource& source);
uint64_t JngLeastLength(TImageFileSource& source);
uint64_t TiffLeastLength(TImageFileSource& source);
uint64_t PngLeastLength(TImageFileSource& source);
uint64_t HdrLeastLength(TImageFileSource& source);
uint64_t DdsLeastLength(TImageFileSource& source);
uint64_t WbmpLeastLength(TImageFileSource& source);
uint64_t SgiLeastLength(TImageFileSource& source);
uint64_t PnmLeastLength(TImageFileSource& source);
uint64_t IffLeastLength(TImageFileSource& source);
uint64_t WebpLeastLength(TImageFileSource& source);
