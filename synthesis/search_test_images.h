// Generated images for the tests of the search arrays and the match search.
#pragma once

#include <cstdint>
#include <memory>

#include "imaging/bitmap1.h"
#include "imaging/bitmap3.h"
#include "imaging/test_images.h"
#include "synthesis/depth_work.h"

// An 8-bit image of uniformly random bytes, the same for the same seed.
inline std::unique_ptr<TBitmap3U8> NoiseImage(uint32_t width, uint32_t height, uint32_t seed) {
  auto image = std::make_unique<TBitmap3U8>();
  image->Create(width, height);
  FillRandom(*image, seed);
  return image;
}

// An 8-bit image whose channels all hold `value`.
inline std::unique_ptr<TBitmap3U8> UniformImage(uint32_t width, uint32_t height, uint8_t value) {
  auto image = std::make_unique<TBitmap3U8>();
  image->Create(width, height);
  for (uint32_t y = 0; y < height; ++y) {
    auto* row = static_cast<uint8_t*>(image->RowPtr(int(y)));
    for (uint32_t i = 0; i < 3 * width; ++i) row[i] = value;
  }
  return image;
}

// A mask of `value` everywhere but the rectangle, which holds `inside`.
inline std::unique_ptr<TBitmap1Core<unsigned char>> MaskWithRect(uint32_t width, uint32_t height,
                                                                 unsigned char value, const TIntRect& rect,
                                                                 unsigned char inside) {
  auto mask = std::make_unique<TBitmap1Core<unsigned char>>();
  mask->Create(width, height, 255);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const bool in = int(x) >= rect.left && int(x) < rect.right && int(y) >= rect.top && int(y) < rect.bottom;
      mask->At(int(x), int(y)) = in ? inside : value;
    }
  return mask;
}

// A patch context cut out of `seed` at (40, 32): 48 x 48 pixels whose 16 x 16 patch
// lies 16 pixels in from the corner, below and right of known bands (the match regions).
// The record owns the context image.
inline void CutOutContext(TDepthWork& work, const TBitmap3U8& seed) {
  auto* context = new TBitmap3U8;
  context->Create(48, 48);
  context->CopyRect(TIntPoint{0, 0}, seed, TIntRect{40, 32, 88, 80});
  work.contextImage = context;
  work.patchRect = TIntRect{16, 16, 32, 32};
  work.contextLeft = -16;
  work.contextTop = -16;
  work.matchRegions.Append(TIntRect{0, 0, 48, 16});
  work.matchRegions.Append(TIntRect{0, 16, 16, 32});
  work.knownPixelCount = 48 * 16 + 16 * 16;
}
