/*
 * Unit tests for the TBitmap3 pixel store: the NewBitmap3 factory, Create's stride and maximum
 * rules, buffer reuse and ownership across Attach, ReleaseOwnership and Free, cloning, rescaling
 * between maxima and clamped access. Each test builds its own image.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "imaging/bitmap3.h"

// Type codes 2 and 7 give no image, while each listed type gives an empty image whose difference
// type is float for float pixels and S16 otherwise.
TEST(NewBitmap3, MakesTheThreeClassesAndRefusesOtherTypes) {
  EXPECT_EQ(NewBitmap3(2), nullptr);
  EXPECT_EQ(NewBitmap3(7), nullptr);
  for (TPixelType type : {kPixelU8, kPixelS16, kPixelFloat}) {
    std::unique_ptr<TBitmap3> image(NewBitmap3(type));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetType(), type);
    EXPECT_EQ(image->GetDiffType(), type == kPixelFloat ? kPixelFloat : kPixelS16);
    EXPECT_EQ(image->GetPixels(), nullptr);
  }
}

TEST(Bitmap3Store, CreateStrideRulesAndDefaults) {
  TBitmap3U8 image;
  ASSERT_TRUE(image.Create(10, 5, 0, 0));
  EXPECT_EQ(image.GetStride(), 30u);
  EXPECT_EQ(image.GetMaxValue(), 255);
  // A stride of 0 gives the packed row of 10 pixels of 3 bytes, 30; an explicit stride below that
  // is refused, while 32 is kept with 2 bytes of padding.
  EXPECT_FALSE(image.Create(10, 5, 0, 29));
  ASSERT_TRUE(image.Create(10, 5, 0, 32));
  EXPECT_EQ(image.GetStride(), 32u);
  EXPECT_EQ(image.GetRowPadding(), 2);
  EXPECT_FALSE(image.Create(0x80000000u, 1, 0, 0));  // a row that does not fit 32 bits

  TBitmap1Core<float> plane;
  // Even at 4 bytes a pixel, 0x40000000 pixels make a row of 2^32 bytes, beyond 32 bits.
  EXPECT_FALSE(plane.Create(0x40000000u, 1, 1.0f));

  TBitmap3S16 s16;
  ASSERT_TRUE(s16.Create(4, 4));
  EXPECT_EQ(s16.GetMaxValue(), 32767);
  TBitmap3Float f;
  ASSERT_TRUE(f.Create(4, 4));
  EXPECT_EQ(f.GetMax(), 1.0f);
}

TEST(Bitmap3Store, MaximumTruncatingToZeroFallsBackToTheDefault) {
  TBitmap3U8 image;
  ASSERT_TRUE(image.Create(2, 2, 256, 0));  // 256 keeps its low 8 bits: 0
  EXPECT_EQ(image.GetMaxValue(), 255);
  // 512 also has 0 in its low 8 bits, so SetMaxValue falls back to 255 as Create does.
  image.SetMaxValue(512);
  EXPECT_EQ(image.GetMaxValue(), 255);
}

TEST(Bitmap3Store, CreateReuseKeepsALargeEnoughOwnedBuffer) {
  TBitmap3U8 image;
  ASSERT_TRUE(image.Create(20, 20));
  void* before = image.GetPixels();
  // 10 x 10 needs 300 bytes, inside the 1200 already owned, so the buffer stays and only the
  // stride changes.
  ASSERT_TRUE(image.CreateReuse(10, 10));
  EXPECT_EQ(image.GetPixels(), before);
  EXPECT_EQ(image.GetStride(), 30u);
  // 40 x 40 needs 4800 bytes, more than 1200, so a new buffer of exactly that capacity is taken.
  ASSERT_TRUE(image.CreateReuse(40, 40));
  EXPECT_EQ(image.GetWidth(), 40u);
  EXPECT_EQ(image.GetCapacity(), 40u * 40u * 3u);
}

TEST(Bitmap3Store, CreateReuseNeverAdoptsABufferItDoesNotOwn) {
  // A released buffer belongs to the caller; reusing it and freeing it later would
  // be a double free (ASan reports it).
  TBitmap3U8 image;
  ASSERT_TRUE(image.Create(8, 8));
  void* released = image.GetPixels();
  image.ReleaseOwnership();
  ASSERT_TRUE(image.CreateReuse(4, 4));
  EXPECT_NE(image.GetPixels(), released);
  EXPECT_TRUE(image.OwnsPixels());
  std::free(released);

  std::vector<uint8_t> outside(8 * 8 * 3, 7);
  // The attached memory (8 pixels of 3 bytes per 24-byte row) belongs to the vector, so
  // CreateReuse must allocate rather than shrink into it.
  image.Attach(outside.data(), 8, 8, 24, 0);
  ASSERT_TRUE(image.CreateReuse(4, 4));
  EXPECT_NE(image.GetPixels(), static_cast<void*>(outside.data()));
}

TEST(Bitmap3Store, AttachThenFreeLeavesTheOutsideBufferAlone) {
  std::vector<uint8_t> outside(6 * 2 * 3, 9);
  {
    TBitmap3U8 image;
    image.Attach(outside.data(), 6, 2, 18, 0);
    EXPECT_EQ(image.GetPixels(), outside.data());
    EXPECT_FALSE(image.OwnsPixels());
    image.Free();
    EXPECT_EQ(image.GetPixels(), nullptr);
  }
  // Free and the destructor both ran; every byte still being 9 shows neither wrote to nor released
  // the attached memory.
  for (uint8_t v : outside) EXPECT_EQ(v, 9);
}

TEST(Bitmap3Store, CloneKeepsPaddedStrideAndPixels) {
  TBitmap3S16 image;
  // 3 pixels of three 2-byte channels fill 18 bytes, so the 24-byte stride leaves 6 bytes of
  // padding the clone must keep.
  ASSERT_TRUE(image.Create(3, 2, 0, 24));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) image.SetPixelValue(x, y, float(x), float(y), float(-x - y));
  std::unique_ptr<TBitmap3> copy(image.Clone(true));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetStride(), 24u);
  EXPECT_EQ(copy->GetType(), kPixelS16);
  for (int y = 0; y < 2; ++y)
    EXPECT_EQ(std::memcmp(copy->RowPtr(y), image.RowPtr(y), 3 * 3 * sizeof(int16_t)), 0);
}

TEST(Bitmap3Store, SetMaxValueAndRescaleFromMoveValuesBetweenMaxima) {
  TBitmap3U8 u8;
  ASSERT_TRUE(u8.Create(1, 1));
  u8.SetPixelValue(0, 0, 255, 100, 3);
  // Each channel is scaled by 100/255 and truncated: 255 gives 100, 100 gives 39 and 3 gives 1.
  u8.SetMaxValue(100);
  auto* p = static_cast<uint8_t*>(u8.PixelPtr(0, 0));
  EXPECT_EQ(p[0], 100);
  EXPECT_EQ(p[1], 39);  // 100 * 100 / 255 truncated
  EXPECT_EQ(p[2], 1);
  EXPECT_EQ(u8.GetMaxValue(), 100);

  TBitmap3Float f;
  ASSERT_TRUE(f.Create(1, 1, 255));
  f.SetPixelValue(0, 0, 0.5f, 1.0f, 0.0f);
  // The stored values are read as 0..1 and scaled to the maximum of 255: 0.5 becomes 127.5 and 1.0
  // becomes 255.
  f.RescaleFrom(1);
  auto* q = static_cast<float*>(f.PixelPtr(0, 0));
  EXPECT_FLOAT_EQ(q[0], 127.5f);
  EXPECT_FLOAT_EQ(q[1], 255.0f);
  EXPECT_EQ(f.GetMaxValue(), 255);
}

TEST(Bitmap3Store, ClampedAccessStaysInsideTheImage) {
  TBitmap3U8 image;
  ASSERT_TRUE(image.Create(4, 3));
  // Each axis is clamped to the nearest edge: in a 4 x 3 image (-5,-1) gives (0,0) and (9,7) gives
  // (3,2).
  EXPECT_EQ(image.PixelPtrClamped(-5, -1), image.PixelPtr(0, 0));
  EXPECT_EQ(image.PixelPtrClamped(9, 7), image.PixelPtr(3, 2));
  EXPECT_EQ(image.RowPtrClamped(-2), image.RowPtr(0));
  EXPECT_EQ(image.RowPtrClamped(3), image.RowPtr(2));
}
