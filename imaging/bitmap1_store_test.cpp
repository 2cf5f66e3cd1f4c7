/*
 * Checks how TBitmap1 planes manage pixel memory: stride rules in Create, when CreateReuse keeps a
 * buffer, ownership after ReleaseOwnership and Attach, tight copies from Clone, and fills, copies
 * and clamped adds limited to rectangles. Rectangles are left, top, right, bottom with right and
 * bottom exclusive: {1, 1, 3, 2} touches only (1, 1) and (2, 1).
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "imaging/bitmap1.h"

namespace {

TEST(Bitmap1Store, CreateStrideRules) {
  TBitmap1Float image;
  ASSERT_TRUE(image.Create(10, 3, 1.0f, 0));
  // Stride 0 means tight: 10 float pixels take 40 bytes.
  EXPECT_EQ(image.GetStride(), 40u);
  EXPECT_EQ(image.GetMaxValue(), 1.0f);
  // 39 is below the 40-byte row, so Create fails.
  EXPECT_FALSE(image.Create(10, 3, 2.0f, 39));
  EXPECT_EQ(image.GetMaxValue(), 2.0f);  // max is stored before the stride is checked
  ASSERT_TRUE(image.Create(10, 3, 1.0f, 48));
  EXPECT_EQ(image.GetStride(), 48u);
  // Capacity counts bytes: a 48-byte stride times 3 rows.
  EXPECT_EQ(image.GetCapacity(), 48u * 3u);
  EXPECT_TRUE(image.OwnsPixels());
}

TEST(Bitmap1Store, CreateReuseKeepsOnlyAnOwnedBufferThatIsLargeEnough) {
  TBitmap1S32 image;
  ASSERT_TRUE(image.Create(16, 16, 100));
  int* before = image.GetPixels();
  ASSERT_TRUE(image.CreateReuse(8, 8, 50));
  // 8 x 8 needs 256 bytes, within the 1024 already held, so the same buffer stays.
  EXPECT_EQ(image.GetPixels(), before);
  EXPECT_EQ(image.GetStride(), 32u);
  EXPECT_EQ(image.GetMaxValue(), 50);
  ASSERT_TRUE(image.CreateReuse(32, 32, 50));
  // 32 x 32 needs more, so a new buffer of exactly 4096 bytes replaces it.
  EXPECT_EQ(image.GetCapacity(), 32u * 32u * 4u);

  // A released or attached buffer belongs to the caller (ASan reports a double free
  // if it were taken back).
  int* released = image.GetPixels();
  image.ReleaseOwnership();
  ASSERT_TRUE(image.CreateReuse(4, 4, 1));
  EXPECT_NE(image.GetPixels(), released);
  // The released buffer is freed with std::free, so the plane must allocate it with the malloc
  // family.
  std::free(released);
  std::vector<int> outside(64);
  image.Attach(outside.data(), 8, 8, 32);
  // The borrowed 256 bytes would fit 2 x 2, yet CreateReuse allocates a buffer of its own.
  ASSERT_TRUE(image.CreateReuse(2, 2, 1));
  EXPECT_NE(image.GetPixels(), outside.data());
  EXPECT_TRUE(image.OwnsPixels());
}

TEST(Bitmap1Store, AttachKeepsMaxAndCloneGivesATightCopy) {
  std::vector<unsigned char> outside(4 * 8, 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) outside[y * 8 + x] = static_cast<unsigned char>(10 * y + x);
  TBitmap1U8 image;
  // A max set before Attach survives it; this Attach call passes no max.
  image.SetMax(200);
  image.Attach(outside.data(), 5, 4, 8);
  EXPECT_EQ(image.GetMaxValue(), 200);
  EXPECT_FALSE(image.OwnsPixels());
  std::unique_ptr<TBitmap1U8> copy(image.Clone(true));
  ASSERT_NE(copy, nullptr);
  // The borrowed rows' stride of 8 shrinks to 5 in the copy, dropping the padding bytes.
  EXPECT_EQ(copy->GetStride(), 5u);
  EXPECT_EQ(copy->GetMaxValue(), 200);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(copy->At(x, y), 10 * y + x);
}

TEST(Bitmap1Store, FillsAndCopiesKeepToTheirRectangles) {
  TBitmap1U8 image;
  // Stride 6 leaves two padding bytes after each 4-pixel row.
  ASSERT_TRUE(image.Create(4, 3, 255, 6));
  image.Fill(1);
  image.FillRect(TIntRect{1, 1, 3, 2}, 9);
  image.FillRect(TIntRect{0, 0, 5, 1}, 7);  // wider than the image: nothing
  image.FillRect(TIntRect{2, 2, 2, 3}, 7);  // empty: nothing
  const unsigned char expected[3][4] = {{1, 1, 1, 1}, {1, 9, 9, 1}, {1, 1, 1, 1}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(image.At(x, y), expected[y][x]) << x << "," << y;

  TBitmap1U8 small;
  ASSERT_TRUE(small.Create(2, 1, 255));
  small.Fill(5);
  // The 2 x 1 block lands at x 2 and 3 of row 2; x 1 keeps its fill.
  image.CopyFromAt(TIntPoint{2, 2}, small);
  EXPECT_EQ(image.At(1, 2), 1);
  EXPECT_EQ(image.At(2, 2), 5);
  EXPECT_EQ(image.At(3, 2), 5);
}

TEST(Bitmap1Store, AddClampedRectStaysWithinZeroAndMax) {
  TBitmap1S16 image;
  ASSERT_TRUE(image.Create(3, 1, 100));
  image.At(0, 0) = 10;
  image.At(1, 0) = 90;
  image.At(2, 0) = 50;
  // 90 + 20 clamps to max 100; x 2 lies outside the rectangle and stays 50.
  image.AddClampedRect(TIntRect{0, 0, 2, 1}, 20);
  EXPECT_EQ(image.At(0, 0), 30);
  EXPECT_EQ(image.At(1, 0), 100);
  EXPECT_EQ(image.At(2, 0), 50);
  image.AddClampedRect(TIntRect{0, 0, 3, 1}, -40);
  // 30 - 40 clamps to 0.
  EXPECT_EQ(image.At(0, 0), 0);
  EXPECT_EQ(image.At(2, 0), 10);
}

}  // namespace
