#include "synthesis/seed_record.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

namespace {

TBitmap3U8* NewImage(uint32_t width, uint32_t height) {
  auto* image = new TBitmap3U8;
  EXPECT_TRUE(image->Create(width, height, 255));
  return image;
}

// A record that owns images of its own, told apart by the width of `loaded`.
SeedRecord MakeSeed(uint32_t tag, bool withMask) {
  SeedRecord seed;
  seed.loaded = NewImage(tag, 8);
  seed.straightened = NewImage(tag, 8);
  seed.processed = NewImage(tag, 8);
  seed.scaled = NewImage(tag, 8);
  if (withMask) {
    seed.mask = new TBitmap1U8;
    EXPECT_TRUE(seed.mask->Create(tag, 8, 255));
  }
  return seed;
}

std::vector<uint32_t> Tags(const TGrowArray<SeedRecord>& seeds) {
  std::vector<uint32_t> tags;
  for (uint64_t i = 0; i < seeds.count; ++i) tags.push_back(seeds[i].loaded->GetWidth());
  return tags;
}

}  // namespace

TEST(SeedRecord, NewRecordHasTheDefaults) {
  const SeedRecord seed;
  EXPECT_EQ(seed.HScale, 100);
  EXPECT_EQ(seed.VScale, 100);
  EXPECT_TRUE(seed.ScaleLocked);
  EXPECT_TRUE(seed.ScaleSnap);
  EXPECT_FALSE(seed.needsGrid || seed.patternGridShown || seed.straightenShown);
  EXPECT_EQ(seed.FlipMask, 0);
  EXPECT_TRUE(seed.YBalance);
  EXPECT_FALSE(seed.CCBalance);
  EXPECT_EQ(seed.RepeatLeft + seed.RepeatTop + seed.RepeatRight + seed.RepeatBottom, 0);
  EXPECT_TRUE(seed.loaded == nullptr && seed.straightened == nullptr && seed.processed == nullptr &&
              seed.scaled == nullptr && seed.mask == nullptr);
  EXPECT_EQ(seed.Filename[0], L'\0');
}

TEST(SeedRecord, InsertAndRemoveKeepTheOrderAndFreeTheImages) {
  TGrowArray<SeedRecord> seeds(48);
  ASSERT_TRUE(seeds.InsertAt(seeds.count, MakeSeed(10, false)));  // at the count: appends
  ASSERT_TRUE(seeds.InsertAt(seeds.count, MakeSeed(20, true)));
  ASSERT_TRUE(seeds.InsertAt(0, MakeSeed(30, false)));            // at 0: the others move up
  ASSERT_TRUE(seeds.InsertAt(2, MakeSeed(40, true)));
  EXPECT_EQ(Tags(seeds), (std::vector<uint32_t>{30, 10, 40, 20}));

  RemoveSeed(seeds, 1);  // null mask
  EXPECT_EQ(Tags(seeds), (std::vector<uint32_t>{30, 40, 20}));
  EXPECT_EQ(seeds[1].mask->GetWidth(), 40u);
  RemoveSeed(seeds, 2);  // the last one
  EXPECT_EQ(Tags(seeds), (std::vector<uint32_t>{30, 40}));
  const uint64_t capacity = seeds.capacity;
  RemoveSeed(seeds, 0);
  RemoveSeed(seeds, 0);
  EXPECT_EQ(seeds.count, 0u);
  EXPECT_EQ(seeds.capacity, capacity);  // the buffer is not shrunk
  // Every image was freed by RemoveSeed: the leak checker of the sanitizer build sees to it.
}

TEST(SeedRecord, FreeSeedImagesClearsThePointers) {
  SeedRecord seed = MakeSeed(5, true);
  FreeSeedImages(seed);
  EXPECT_TRUE(seed.loaded == nullptr && seed.straightened == nullptr && seed.processed == nullptr &&
              seed.scaled == nullptr && seed.mask == nullptr);
  FreeSeedImages(seed);  // nothing left: no double delete
}

TEST(SeedRecord, CopySharesTheImagesButNotTheFields) {
  SeedRecord stored = MakeSeed(12, true);
  stored.HScale = 150;
  stored.FlipMask = kFlipHorizontal;
  SetSeedFilename(stored, L"/photos/bricks.jpg");

  SeedRecord scratch;
  SeedRecord::Copy(scratch, stored);
  scratch.HScale = 60;
  scratch.VScale = 70;
  scratch.ScaleLocked = false;
  scratch.FlipMask = kFlipVertical | kFlipRotate180;
  scratch.YBalance = false;
  scratch.Filename[0] = L'X';

  EXPECT_EQ(stored.HScale, 150);
  EXPECT_EQ(stored.VScale, 100);
  EXPECT_TRUE(stored.ScaleLocked);
  EXPECT_EQ(stored.FlipMask, kFlipHorizontal);
  EXPECT_TRUE(stored.YBalance);
  EXPECT_STREQ(stored.Filename, L"/photos/bricks.jpg");
  EXPECT_EQ(scratch.loaded, stored.loaded);
  EXPECT_EQ(scratch.scaled, stored.scaled);
  EXPECT_EQ(scratch.mask, stored.mask);
  FreeSeedImages(stored);  // once: the scratch copy is never freed as a seed
}

TEST(SeedRecord, LongPathIsCutTo260Characters) {
  SeedRecord seed;
  const std::wstring longPath(300, L'a');
  SetSeedFilename(seed, longPath.c_str());
  EXPECT_EQ(std::wcslen(seed.Filename), 260u);
  EXPECT_EQ(std::wstring(seed.Filename), longPath.substr(0, 260));

  const std::wstring exact(260, L'b');
  SetSeedFilename(seed, exact.c_str());
  EXPECT_EQ(std::wstring(seed.Filename), exact);
  SetSeedFilename(seed, kMemoryBitmapName);
  EXPECT_STREQ(seed.Filename, L"*MemoryBitmap*");
}

TEST(SeedRecord, RepeatPeriodInScaledPixels) {
  SeedRecord seed;
  seed.straightened = NewImage(200, 100);
  seed.scaled = NewImage(300, 50);
  float periodX = -1, periodY = -1;

  // A repeat rectangle over the whole straightened image: the scaled size.
  seed.RepeatRight = 200;
  seed.RepeatBottom = 100;
  GetSeedRepeatPeriod(seed, periodX, periodY);
  EXPECT_FLOAT_EQ(periodX, 300);
  EXPECT_FLOAT_EQ(periodY, 50);

  // A pattern found in one axis only: no period in the other.
  seed.RepeatLeft = 10;
  seed.RepeatRight = 50;
  seed.RepeatTop = 0;
  seed.RepeatBottom = 0;
  GetSeedRepeatPeriod(seed, periodX, periodY);
  EXPECT_FLOAT_EQ(periodX, 60);
  EXPECT_EQ(periodY, 0);
  FreeSeedImages(seed);
}
