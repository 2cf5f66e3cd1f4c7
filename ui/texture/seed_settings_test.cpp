/*
 * Tests WriteSeedSettings against a wxFileConfig read from an empty string stream, so no file is
 * touched. They check order and numbering with a kMemoryBitmapName seed between two file seeds,
 * the empty end marker, float bit patterns and flags, and that a list without any file seed leaves
 * older keys in place.
 */
#include "ui/texture/seed_settings.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>

TEST(SeedSettings, WritesFileSeedsInOrderAndEndsTheList) {
  TGrowArray<SeedRecord> seeds(48);
  SeedRecord first;
  SetSeedFilename(first, L"/photos/brick.png");
  first.HScale = 87.5f;
  first.VScale = 100;
  first.ScaleSnap = false;
  first.Q[2] = TIntPoint{3, 250};
  first.RepeatRight = 31.25f;
  first.FlipMask = 6;
  SeedRecord memory;
  SetSeedFilename(memory, kMemoryBitmapName);
  SeedRecord second;
  SetSeedFilename(second, L"/photos/gravel.jpg");
  second.YBalance = false;
  second.CCBalance = true;
  seeds.Append(first);
  seeds.Append(memory);
  seeds.Append(second);

  wxStringInputStream empty(wxString{});
  wxFileConfig config(empty);
  // Three seeds go in and two are written; the memory seed is skipped, so the gravel seed takes
  // index 1.
  EXPECT_EQ(WriteSeedSettings(config, seeds), 2u);
  EXPECT_EQ(config.Read("LastSeedFilename0"), "/photos/brick.png");
  EXPECT_EQ(config.Read("LastSeedFilename1"), "/photos/gravel.jpg");
  EXPECT_TRUE(config.Exists("LastSeedFilename2"));
  // The "missing" default proves that the key exists and holds an empty string.
  EXPECT_EQ(config.Read("LastSeedFilename2", "missing"), "");
  EXPECT_FALSE(config.Exists("LastSeedFilename3"));
  EXPECT_EQ(config.ReadLong("LastSeedHScale0", 0), 0x42AF0000);  // 87.5f
  EXPECT_EQ(config.ReadLong("LastSeedVScale0", 0), 0x42C80000);  // 100.0f
  // ScaleLocked was never set on the first seed, so the expected 1 comes from SeedRecord's
  // default.
  EXPECT_EQ(config.ReadLong("LastSeedScaleLocked0", -1), 1);
  EXPECT_EQ(config.ReadLong("LastSeedScaleSnap0", -1), 0);
  EXPECT_EQ(config.ReadLong("LastSeedQ2X0", -1), 3);
  EXPECT_EQ(config.ReadLong("LastSeedQ2Y0", -1), 250);
  EXPECT_EQ(config.ReadLong("LastSeedRepeatRight0", 0), 0x41FA0000);  // 31.25f
  // RepeatLeft was not set, and its stored 0 is the bit pattern of 0.0f, as the last test checks.
  EXPECT_EQ(config.ReadLong("LastSeedRepeatLeft0", -1), 0);
  EXPECT_EQ(config.ReadLong("LastSeedFlipMask0", -1), 6);
  EXPECT_EQ(config.ReadLong("LastSeedYBalance1", -1), 0);
  EXPECT_EQ(config.ReadLong("LastSeedCCBalance1", -1), 1);
}

TEST(SeedSettings, NoFileSeedLeavesAnOlderListAlone) {
  TGrowArray<SeedRecord> seeds(48);
  SeedRecord memory;
  SetSeedFilename(memory, kMemoryBitmapName);
  seeds.Append(memory);
  wxStringInputStream empty(wxString{});
  wxFileConfig config(empty);
  config.Write("LastSeedFilename0", "/old.png");
  // With nothing written, no end marker is added either, so key 1 is not created.
  EXPECT_EQ(WriteSeedSettings(config, seeds), 0u);
  EXPECT_EQ(config.Read("LastSeedFilename0"), "/old.png");
  EXPECT_FALSE(config.Exists("LastSeedFilename1"));
}

TEST(SeedSettings, NegativeFloatsKeepTheirBits) {
  // The expected value goes through int32_t, so the sign bit makes it negative rather than a large
  // positive long.
  EXPECT_EQ(FloatSettingBits(-1.0f), static_cast<long>(static_cast<int32_t>(0xBF800000u)));
  EXPECT_EQ(FloatSettingBits(0.0f), 0);
}
