/*
 * Checks when CreateFromHost borrows or copies host rows and masks, the fill colour, the 0/255
 * rewrite of a host mask, and that Free nulls both pointers and may run twice. Each test holds its
 * pair in a PairGuard, so Free also runs when an ASSERT returns early.
 */
#include "imaging/image_mask_pair.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint32_t kW = 4, kH = 3;

// step bytes for each of kH rows, byte i set to seed + i (wrapping at 256), so copies can be
// compared byte by byte.
std::vector<uint8_t> Rows(int32_t step, uint8_t seed) {
  std::vector<uint8_t> rows(static_cast<size_t>(step) * kH);
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(seed + i);
  return rows;
}

// Frees the pair on scope exit, whether the test finishes or leaves early.
struct PairGuard {
  TImageMaskPair pair;
  ~PairGuard() { TImageMaskPair::Free(pair); }
};

// The source step 16 pads each row by 4 bytes, while the 12-byte tight output is borrowed; the
// loop checks that the padding was skipped row by row. No host mask and maskFill 255 give a
// uniform 255 mask.
TEST(ImageMaskPair, BorrowsTightHostOutputRowsHoldingACopyOfTheInput) {
  auto src = Rows(kW * 3 + 4, 1);
  std::vector<uint8_t> dst(kW * 3 * kH, 0);
  PairGuard g;
  ASSERT_TRUE(TImageMaskPair::CreateFromHost(g.pair, kW, kH, src.data(), kW * 3 + 4, dst.data(), kW * 3, 9, 9, 9,
                                             nullptr, 0, 255));
  EXPECT_EQ(g.pair.image->GetPixels(), dst.data());
  EXPECT_FALSE(g.pair.image->OwnsPixels());
  EXPECT_EQ(g.pair.image->GetMaxValue(), 255);
  for (uint32_t y = 0; y < kH; ++y)
    for (uint32_t i = 0; i < kW * 3; ++i) EXPECT_EQ(dst[y * kW * 3 + i], src[y * (kW * 3 + 4) + i]);
  EXPECT_TRUE(g.pair.mask->IsUniform(255));
}

// One pointer for input and output forces an owned copy; filling that copy must leave the host
// vector unchanged.
TEST(ImageMaskPair, InPlaceHostRowsGetAnOwnCopyAndStayUntouched) {
  auto rows = Rows(kW * 3, 5);
  const auto original = rows;
  PairGuard g;
  ASSERT_TRUE(TImageMaskPair::CreateFromHost(g.pair, kW, kH, rows.data(), kW * 3, rows.data(), kW * 3, 0, 0, 0,
                                             nullptr, 0, 0));
  EXPECT_NE(g.pair.image->GetPixels(), rows.data());
  EXPECT_TRUE(g.pair.image->OwnsPixels());
  g.pair.image->Fill(1, 2, 3);
  EXPECT_EQ(rows, original);
  EXPECT_TRUE(g.pair.mask->IsUniform(0));
}

TEST(ImageMaskPair, NoDestinationRowsGivesTheFillColour) {
  PairGuard g;
  ASSERT_TRUE(TImageMaskPair::CreateFromHost(g.pair, kW, kH, nullptr, 0, nullptr, 0, 10, 20, 30, nullptr, 0, 255));
  for (uint32_t y = 0; y < kH; ++y)
    for (uint32_t x = 0; x < kW; ++x) {
      const uint8_t* p = g.pair.image->Pixel(x, y);
      EXPECT_EQ(p[0], 10);
      EXPECT_EQ(p[1], 20);
      EXPECT_EQ(p[2], 30);
    }
}

// mask[0] is 0, so pixel (0, 0) takes 7, 8, 9; mask[1] is 128, kept in the image but rewritten to
// 0; mask[11], pixel (3, 2), is 0, so its green becomes 8.
TEST(ImageMaskPair, HostMaskIsRewrittenToZeroOr255AndBlanksUnselectedPixels) {
  auto rows = Rows(kW * 3, 40);
  std::vector<uint8_t> mask = {0, 128, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0};
  PairGuard g;
  ASSERT_TRUE(TImageMaskPair::CreateFromHost(g.pair, kW, kH, nullptr, 0, rows.data(), kW * 3, 7, 8, 9,
                                             mask.data(), kW, 255));
  EXPECT_EQ(g.pair.mask->GetPixels(), mask.data());
  EXPECT_EQ(mask[0], 0);
  EXPECT_EQ(mask[1], 0);
  EXPECT_EQ(mask[2], 255);
  const uint8_t* blanked = g.pair.image->Pixel(0, 0);
  EXPECT_EQ(blanked[0], 7);
  EXPECT_EQ(blanked[2], 9);
  const uint8_t* kept = g.pair.image->Pixel(1, 0);  // under 128: not blanked
  EXPECT_EQ(kept[0], rows[3]);
  EXPECT_EQ(g.pair.image->Pixel(3, 2)[1], 8);
}

// maskStep 8 differs from width 4, so the host mask is ignored and an owned mask filled with 77 is
// made.
TEST(ImageMaskPair, MaskStepOtherThanWidthIgnoresTheHostMask) {
  std::vector<uint8_t> mask(kW * 2 * kH, 0);
  PairGuard g;
  ASSERT_TRUE(TImageMaskPair::CreateFromHost(g.pair, kW, kH, nullptr, 0, nullptr, 0, 0, 0, 0, mask.data(), kW * 2,
                                             77));
  EXPECT_NE(g.pair.mask->GetPixels(), mask.data());
  EXPECT_TRUE(g.pair.mask->IsUniform(77));
  TImageMaskPair::Free(g.pair);
  EXPECT_EQ(g.pair.image, nullptr);
  EXPECT_EQ(g.pair.mask, nullptr);
  TImageMaskPair::Free(g.pair);  // freeing twice is harmless
}

}  // namespace
