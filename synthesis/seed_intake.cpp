// Seed intake of the synthesis engine: one entry and one search array per seed and
// per mirrored or rotated variant.
#include <algorithm>
#include <new>

#include "synthesis/synthesis_engine.h"

namespace {

struct TVariantRecipe {
  uint32_t flag;     // symmetry flag that asks for it
  int32_t variant;   // variant code of its search array
  int32_t maskCode;  // TransformMask code
};

constexpr TVariantRecipe kVariantRecipes[] = {
    {1, kVariantMirrorTopBottom, -1000},
    {2, kVariantMirrorLeftRight, -2000},
    {4, kVariantRotate180, 180},
};

bool MakeVariantImage(int32_t variant, const TBitmap3& src, TBitmap3& dst) {
  switch (variant) {
    case kVariantMirrorTopBottom: return dst.Mirror(true, src);
    case kVariantMirrorLeftRight: return dst.Mirror(false, src);
    default: return dst.RotateQuarter(180, src);
  }
}

}  // namespace

bool TSynthesisEngine::AddSeed(TBitmap3* image, TBitmap1Core<unsigned char>* mask, uint32_t symmetryFlags,
                               float periodX, float periodY) {
  const auto group = int32_t(seedEntries.count);
  if (!AddSeedVariant(image, mask, 1, group, kVariantSeed, periodX, periodY)) return false;
  for (const TVariantRecipe& recipe : kVariantRecipes) {
    if ((symmetryFlags & recipe.flag) == 0) continue;
    // The variant has the seed's pixel type, so every search array matches the output.
    TBitmap3* variantImage = NewBitmap3(image->GetType());
    TBitmap1Core<unsigned char>* variantMask = nullptr;
    bool made = variantImage != nullptr && MakeVariantImage(recipe.variant, *image, *variantImage);
    if (made && mask != nullptr) {
      variantMask = new (std::nothrow) TBitmap1Core<unsigned char>;
      made = variantMask != nullptr && TransformMask(recipe.maskCode, *mask, variantMask);
    }
    if (!made) {
      delete variantImage;
      delete variantMask;
      return false;
    }
    if (!AddSeedVariant(variantImage, variantMask, 0, group, recipe.variant, periodX, periodY)) return false;
  }
  return true;
}

// An engine-made (not borrowed) image and mask belong to the engine from this call on:
// when no entry can hold them, the arrays built over them are removed and they are
// deleted here, so the caller never deletes them.
bool TSynthesisEngine::AddSeedVariant(TBitmap3* image, TBitmap1Core<unsigned char>* mask, uint8_t borrowed,
                                      int32_t group, int32_t variant, float periodX, float periodY) {
  const uint64_t arrayCount = searchArrays.arrays.count;
  if (!searchArrays.Build(image, mask, group, variant, periodX, periodY) ||
      seedEntries.Append(TSeedEntry{image, mask, borrowed}) < 0) {
    searchArrays.Truncate(arrayCount);
    if (borrowed == 0) {
      delete image;
      delete mask;
    }
    return false;
  }
  smallestSeedWidth = std::min(smallestSeedWidth, image->GetWidth());
  smallestSeedHeight = std::min(smallestSeedHeight, image->GetHeight());
  if (mask != nullptr) {
    uint32_t width = 0;
    uint32_t height = 0;
    if (!mask->FindLargestUniformRect(255, width, height)) return false;
    smallestSeedWidth = std::min(smallestSeedWidth, width);
    smallestSeedHeight = std::min(smallestSeedHeight, height);
  }
  return true;
}

void TSynthesisEngine::ClearSeeds() {
  for (uint64_t i = 0; i < seedEntries.count; ++i) {
    if (seedEntries[i].borrowed != 0) continue;
    delete seedEntries[i].image;
    delete seedEntries[i].mask;
  }
  seedEntries.Clear();
  smallestSeedWidth = INT32_MAX;
  smallestSeedHeight = INT32_MAX;
  searchArrays.Clear();
}
