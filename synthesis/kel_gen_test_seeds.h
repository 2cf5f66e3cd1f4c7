// Seed records over generated images for the generation-thread tests.
#pragma once

#include <cstdint>

#include "imaging/bitmap3.h"
#include "imaging/utilities.h"
#include "synthesis/grow_array.h"
#include "synthesis/seed_record.h"

namespace kel_gen_test {

// Blotches of colour with a little noise: something the engine can match.
inline TBitmap3U8* NewBlotchImage(uint32_t width, uint32_t height, uint32_t salt) {
  auto* image = new TBitmap3U8;
  image->Create(width, height, 255);
  uint32_t x = 1 + salt, y = 2 + salt;
  for (uint32_t row = 0; row < height; ++row) {
    for (uint32_t column = 0; column < width; ++column) {
      const int noise = static_cast<int>(NextRandomMWC(x, y) % 24);
      const int cell = static_cast<int>(((column / 7) * 5 + (row / 9) * 3 + salt) % 8);
      image->SetPixel(static_cast<int>(column), static_cast<int>(row), 40 + cell * 20 + noise,
                      200 - cell * 15 + noise, 90 + noise * 3);
    }
  }
  return image;
}

// A seed whose straightened image is straightenedWidth x straightenedHeight and whose
// scaled image (the one the engine reads) is scaledWidth x scaledHeight.
inline SeedRecord MakeSeed(uint32_t straightenedWidth, uint32_t straightenedHeight, uint32_t scaledWidth,
                           uint32_t scaledHeight, uint32_t salt = 0) {
  SeedRecord seed;
  seed.loaded = NewBlotchImage(straightenedWidth, straightenedHeight, salt);
  seed.straightened = NewBlotchImage(straightenedWidth, straightenedHeight, salt);
  seed.processed = NewBlotchImage(straightenedWidth, straightenedHeight, salt);
  seed.scaled = NewBlotchImage(scaledWidth, scaledHeight, salt);
  return seed;
}

// The texture tab's seed array; frees every seed at the end.
struct SeedList {
  SeedList() : seeds(48) {}
  ~SeedList() {
    while (seeds.count > 0) RemoveSeed(seeds, 0);
  }
  TGrowArray<SeedRecord> seeds;
};

}  // namespace kel_gen_test
