/*
 * Tests how TSynthesisEngine takes in seeds: each symmetry flag adds an engine-owned variant whose
 * pixels and mask are compared one by one with the seed through a coordinate mapping, entries and
 * search arrays stay in step, and the smallest seed size also shrinks to a mask's largest usable
 * rectangle. ClearSeeds is checked to leave the caller's images untouched. Failure cases check
 * that a failed seed leaves earlier entries, and that the engine deletes only the images it owns.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "synthesis/processing_context.h"
#include "synthesis/search_test_images.h"
#include "synthesis/synthesis_engine.h"

namespace {

class SeedIntakeTest : public testing::Test {
 protected:
  // Adds a seed with the search arrays' trace kept off the test output.
  bool Add(TBitmap3* image, TBitmap1Core<unsigned char>* mask, uint32_t flags, float periodX = 0,
           float periodY = 0) {
    testing::internal::CaptureStdout();
    const bool added = engine.AddSeed(image, mask, flags, periodX, periodY);
    testing::internal::GetCapturedStdout();
    return added;
  }
  // Entry i and array i must describe the same image: each array's level 0 is that entry's image
  // pointer.
  void ExpectEntriesMatchArrays() {
    ASSERT_EQ(engine.seedEntries.count, engine.searchArrays.arrays.count);
    for (uint64_t i = 0; i < engine.seedEntries.count; ++i)
      EXPECT_EQ(engine.seedEntries[i].image, engine.searchArrays.arrays[i]->levels[0]) << i;
  }

  TProcessingContext context;
  TSynthesisEngine engine{&context};
};

// Where pixel (x, y) of a variant of a w x h image comes from.
using SourceOf = std::function<TIntPoint(int x, int y, int w, int h)>;

void ExpectImageVariant(const TBitmap3& variant, const TBitmap3& seed, const SourceOf& source) {
  const int w = int(seed.GetWidth()), h = int(seed.GetHeight());
  ASSERT_EQ(variant.GetWidth(), seed.GetWidth());
  ASSERT_EQ(variant.GetHeight(), seed.GetHeight());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const TIntPoint from = source(x, y, w, h);
      // Compares three bytes per pixel, which holds for the 8-bit noise seeds used here.
      ASSERT_EQ(0, memcmp(variant.PixelPtr(x, y), seed.PixelPtr(from.x, from.y), 3)) << x << "," << y;
    }
}

void ExpectMaskVariant(const TBitmap1Core<unsigned char>& variant, const TBitmap1Core<unsigned char>& seed,
                       const SourceOf& source) {
  const int w = int(seed.GetWidth()), h = int(seed.GetHeight());
  ASSERT_EQ(variant.GetWidth(), seed.GetWidth());
  ASSERT_EQ(variant.GetHeight(), seed.GetHeight());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const TIntPoint from = source(x, y, w, h);
      ASSERT_EQ(variant.At(x, y), seed.At(from.x, from.y)) << x << "," << y;
    }
}

TEST_F(SeedIntakeTest, EachFlipBitAddsItsPixelExactVariant) {
  struct Case {
    uint32_t flag;
    int32_t variant;
    SourceOf source;
  };
  // Each mapping gives the seed pixel that a variant pixel copies, e.g. top-bottom reads row h - 1
  // - y.
  const Case cases[] = {
      {1, kVariantMirrorTopBottom, [](int x, int y, int, int h) { return TIntPoint{x, h - 1 - y}; }},
      {2, kVariantMirrorLeftRight, [](int x, int y, int w, int) { return TIntPoint{w - 1 - x, y}; }},
      {4, kVariantRotate180, [](int x, int y, int w, int h) { return TIntPoint{w - 1 - x, h - 1 - y}; }},
  };
  const auto seed = NoiseImage(37, 23, 4);
  const auto mask = MaskWithRect(37, 23, 255, TIntRect{2, 3, 9, 5}, 0);
  for (const Case& c : cases) {
    // One flag gives the seed entry plus one variant, so two entries; ClearSeeds at the end of
    // each pass makes the next case start again at group 0.
    ASSERT_TRUE(Add(seed.get(), mask.get(), c.flag, 8.0f, 6.0f));
    ASSERT_EQ(engine.seedEntries.count, 2u) << c.flag;
    ExpectEntriesMatchArrays();
    const TSeedEntry& entry = engine.seedEntries[1];
    const TSearchArray& array = *engine.searchArrays.arrays[1];
    EXPECT_EQ(entry.borrowed, 0);
    EXPECT_EQ(array.variant, c.variant);
    EXPECT_EQ(array.group, 0);
    EXPECT_EQ(array.periodX, 8.0f);
    EXPECT_EQ(array.periodY, 6.0f);
    ExpectImageVariant(*entry.image, *seed, c.source);
    ASSERT_NE(entry.mask, nullptr);
    ExpectMaskVariant(*entry.mask, *mask, c.source);
    // The variant mask has the variant's size, so it gets a full mask pyramid.
    EXPECT_EQ(array.maskLevels.count, array.levels.count);
    engine.ClearSeeds();
  }
}

TEST_F(SeedIntakeTest, AllFlagsGiveFourEntriesInOrderWithOneGroupAndPeriod) {
  const auto first = NoiseImage(40, 40, 1);
  const auto second = NoiseImage(64, 48, 2);
  ASSERT_TRUE(Add(first.get(), nullptr, 0));
  // Flags 7 = 1 | 2 | 4 add all three variants; the group is 1 because the engine already held one
  // entry when this seed came in.
  ASSERT_TRUE(Add(second.get(), nullptr, 7, 12.0f, 0.0f));
  ASSERT_EQ(engine.seedEntries.count, 5u);
  ExpectEntriesMatchArrays();
  const int32_t variants[] = {kVariantSeed, kVariantMirrorTopBottom, kVariantMirrorLeftRight, kVariantRotate180};
  for (uint64_t i = 1; i < 5; ++i) {
    const TSearchArray& array = *engine.searchArrays.arrays[i];
    EXPECT_EQ(array.variant, variants[i - 1]);
    EXPECT_EQ(array.group, 1);
    EXPECT_EQ(array.periodX, 12.0f);
    EXPECT_EQ(array.periodY, 0.0f);
    EXPECT_EQ(engine.seedEntries[i].borrowed, i == 1 ? 1 : 0);
    EXPECT_EQ(engine.seedEntries[i].mask, nullptr);
  }
  EXPECT_EQ(engine.seedEntries[1].image, second.get());
  // 40 x 40 from the first seed is smaller than 64 x 48 on both sides.
  EXPECT_EQ(engine.smallestSeedWidth, 40u);
  EXPECT_EQ(engine.smallestSeedHeight, 40u);
}

TEST_F(SeedIntakeTest, TheLargestUsableRectangleLowersTheSmallestSize) {
  const auto seed = UniformImage(500, 500, 80);
  // A mask of 0 with a 40 x 300 usable rectangle lowers the smallest size from 500 x 500 to the
  // rectangle.
  const auto mask = MaskWithRect(500, 500, 0, TIntRect{100, 50, 140, 350}, 255);  // 40 x 300
  ASSERT_TRUE(Add(seed.get(), mask.get(), 0));
  EXPECT_EQ(engine.smallestSeedWidth, 40u);
  EXPECT_EQ(engine.smallestSeedHeight, 300u);

  // A mask of another size is not searched with but still lowers the size.
  engine.ClearSeeds();
  // The 500 x 499 mask does not match the image, so it gets no mask levels, yet its 200 x 30
  // rectangle still sets the smallest size.
  const auto other = MaskWithRect(500, 499, 0, TIntRect{0, 0, 200, 30}, 255);
  ASSERT_TRUE(Add(seed.get(), other.get(), 0));
  EXPECT_EQ(engine.searchArrays.arrays[0]->maskLevels.count, 0u);
  EXPECT_EQ(engine.smallestSeedWidth, 200u);
  EXPECT_EQ(engine.smallestSeedHeight, 30u);
}

TEST_F(SeedIntakeTest, ClearSeedsForgetsEverythingAndLeavesTheCallersSeedAlone) {
  // 2147483647 is INT32_MAX, the value ClearSeeds stores.
  EXPECT_EQ(engine.smallestSeedWidth, 2147483647u);  // the constructor clears
  const auto seed = NoiseImage(50, 40, 9);
  const auto mask = MaskWithRect(50, 40, 255, TIntRect{0, 0, 5, 5}, 0);
  const auto copy = NoiseImage(50, 40, 9);
  // Flags 7 make three engine-owned variants; ClearSeeds must delete those but leave the borrowed
  // seed and mask as they were.
  ASSERT_TRUE(Add(seed.get(), mask.get(), 7));
  engine.ClearSeeds();
  EXPECT_EQ(engine.seedEntries.count, 0u);
  EXPECT_EQ(engine.searchArrays.arrays.count, 0u);
  EXPECT_EQ(engine.smallestSeedWidth, 2147483647u);
  EXPECT_EQ(engine.smallestSeedHeight, 2147483647u);
  EXPECT_EQ(0, memcmp(seed->GetPixels(), copy->GetPixels(), 50 * 40 * 3));
  EXPECT_EQ(mask->At(0, 0), 0);
  EXPECT_EQ(mask->At(5, 5), 255);
}

// The 2:1 reduction serves 8-bit images only, so a float image of 64 x 64 cannot get
// its search array.
std::unique_ptr<TBitmap3Float> UnsearchableImage() {
  auto image = std::make_unique<TBitmap3Float>();
  image->Create(64, 64);
  return image;
}

TEST_F(SeedIntakeTest, AFailedSeedLeavesTheCallersImagesAndTheEarlierSeeds) {
  const auto good = NoiseImage(40, 40, 1);
  ASSERT_TRUE(Add(good.get(), nullptr, 0));
  const auto bad = UnsearchableImage();
  const auto mask = MaskWithRect(64, 64, 255, TIntRect{}, 0);
  // The seed's own array fails first (borrowed 1), so the partial array is truncated, nothing is
  // deleted and no variant is made.
  EXPECT_FALSE(Add(bad.get(), mask.get(), 7));
  ASSERT_EQ(engine.seedEntries.count, 1u);
  ExpectEntriesMatchArrays();
  EXPECT_EQ(engine.smallestSeedWidth, 40u);
  // The caller still owns and deletes bad and mask: a deletion by the engine would
  // be reported as a double free.
  bad->SetPixelValue(63, 63, 1, 1, 1);
  mask->At(63, 63) = 0;
}

TEST_F(SeedIntakeTest, AnEngineMadeVariantThatCannotBeAddedIsDeletedByTheEngine) {
  const auto good = NoiseImage(40, 40, 1);
  ASSERT_TRUE(Add(good.get(), nullptr, 0));
  // Handed over with borrowed 0: from here on the engine owns both; the leak check
  // reports them if the failed call keeps them nowhere and frees nothing.
  TBitmap3* variant = UnsearchableImage().release();
  auto* variantMask = MaskWithRect(64, 64, 255, TIntRect{}, 0).release();
  testing::internal::CaptureStdout();
  // With borrowed 0, the failed call must delete the image and mask itself.
  EXPECT_FALSE(engine.AddSeedVariant(variant, variantMask, 0, 0, kVariantMirrorTopBottom, 0, 0));
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(engine.seedEntries.count, 1u);
  ExpectEntriesMatchArrays();
}

}  // namespace
