// Sources attached inside a larger buffer whose outside is 255: no kernel may read
// outside its image, so no result may exceed the largest value inside (100).
#include <gtest/gtest.h>

#include <vector>

#include "imaging/bitmap1.h"
#include "imaging/bitmap3.h"

namespace {

// Width in pixels of the 255-valued border on each side of every source.
constexpr int kGuard = 3;
// Every inside value is at most 100, so any output above it can only have come from the border.
constexpr int kInsideMax = 100;

uint8_t Inside(int x, int y, int c) {
  // A pattern that varies with x, y and channel and stays within 0..100; for example, (1, 2, 0)
  // gives 11 + 34 = 45.
  return static_cast<uint8_t>((11 * x + 17 * y + 31 * c) % (kInsideMax + 1));
}

// A three-channel 8-bit source of width x height inside a buffer with kGuard pixels of
// 255 on every side.
struct TGuardedU8 {
  // Owns the pixels; image points into this storage.
  std::vector<uint8_t> buffer;
  TBitmap3U8 image;
  TGuardedU8(int width, int height) {
    // The stride is in bytes and includes both borders; for example, width 2 gives (2 + 6) * 3 =
    // 24 bytes per row.
    const int stride = (width + 2 * kGuard) * 3;
    buffer.assign(size_t(stride) * (height + 2 * kGuard), 255);
    // Skips kGuard border rows and kGuard border pixels to reach the source's top-left pixel.
    uint8_t* origin = buffer.data() + kGuard * stride + kGuard * 3;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        for (int c = 0; c < 3; ++c) origin[y * stride + 3 * x + c] = Inside(x, y, c);
    image.Attach(origin, uint32_t(width), uint32_t(height), uint32_t(stride), 0);
  }
};

// The single-channel counterpart, for 8-bit, float and int sources; the pitch is in elements and
// becomes bytes only when passed to Attach.
template <class T>
struct TGuarded1 {
  std::vector<T> buffer;
  TBitmap1Core<T> image;
  TGuarded1(int width, int height) {
    const int pitch = width + 2 * kGuard;
    buffer.assign(size_t(pitch) * (height + 2 * kGuard), T(255));
    T* origin = buffer.data() + kGuard * pitch + kGuard;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) origin[y * pitch + x] = T(Inside(x, y, 0));
    image.SetMax(T(255));
    image.Attach(origin, uint32_t(width), uint32_t(height), uint32_t(pitch * sizeof(T)));
  }
};

::testing::AssertionResult NoGuardValue(const TBitmap3U8& image) {
  // Checks every channel of every output pixel and reports the first value over 100 together with
  // its position.
  for (int y = 0; y < int(image.GetHeight()); ++y)
    for (int x = 0; x < int(image.GetWidth()); ++x)
      for (int c = 0; c < 3; ++c) {
        const int v = static_cast<const uint8_t*>(image.PixelPtr(x, y))[c];
        if (v > kInsideMax) return ::testing::AssertionFailure() << v << " at " << x << "," << y;
      }
  return ::testing::AssertionSuccess();
}

template <class T>
::testing::AssertionResult NoGuardValue(const TBitmap1Core<T>& image) {
  for (int y = 0; y < int(image.GetHeight()); ++y)
    for (int x = 0; x < int(image.GetWidth()); ++x)
      if (image.At(x, y) > T(kInsideMax + 1))  // + 1: the float rotation's half-unit bias
        return ::testing::AssertionFailure() << double(image.At(x, y)) << " at " << x << "," << y;
  return ::testing::AssertionSuccess();
}

// The sizes include 2-pixel sides, where a bilinear neighbour is always on the edge, and mix odd,
// even, wide and tall shapes.
const int kSizes[][2] = {{2, 2}, {2, 7}, {7, 2}, {3, 3}, {5, 5}, {8, 6}, {3, 9}, {16, 11}};

std::vector<float> Angles() {
  // Quarter turns both ways, a diagonal and angles just off 0 and 360. The sweep that follows adds
  // 48 angles from -175 to 177.5.
  std::vector<float> angles = {90, 180, 270, -90, 45, 0.5f, 359.5f};
  for (float a = -175; a < 180; a += 7.5f) angles.push_back(a);
  return angles;
}

// For every size and angle, both the bilinear and the nearest three-channel rotation must produce
// only inside values.
TEST(GuardBand, ThreeChannelRotationsReadOnlyTheSource) {
  for (const auto& size : kSizes) {
    TGuardedU8 src(size[0], size[1]);
    for (float angle : Angles()) {
      TBitmap3U8 bilinear, nearest;
      ASSERT_TRUE(bilinear.RotateBilinear(angle, src.image));
      ASSERT_TRUE(nearest.RotateNearest(angle, src.image));
      EXPECT_TRUE(NoGuardValue(bilinear)) << size[0] << "x" << size[1] << " bilinear " << angle;
      EXPECT_TRUE(NoGuardValue(nearest)) << size[0] << "x" << size[1] << " nearest " << angle;
    }
  }
}

// Bilinear rotation of 8-bit, float and 32-bit integer single-channel sources, each checked
// against the 101 limit.
TEST(GuardBand, SingleChannelRotationsReadOnlyTheSource) {
  for (const auto& size : kSizes) {
    TGuarded1<unsigned char> u8(size[0], size[1]);
    TGuarded1<float> f(size[0], size[1]);
    TGuarded1<int> s32(size[0], size[1]);
    for (float angle : Angles()) {
      TBitmap1U8 du8;
      TBitmap1Float df;
      TBitmap1S32 ds32;
      ASSERT_TRUE(du8.RotateBilinear(angle, u8.image));
      ASSERT_TRUE(df.RotateBilinear(angle, f.image));
      ASSERT_TRUE(ds32.RotateBilinear(angle, s32.image));
      EXPECT_TRUE(NoGuardValue(du8)) << size[0] << "x" << size[1] << " " << angle;
      EXPECT_TRUE(NoGuardValue(df)) << size[0] << "x" << size[1] << " " << angle;
      EXPECT_TRUE(NoGuardValue(ds32)) << size[0] << "x" << size[1] << " " << angle;
    }
  }
}

TEST(GuardBand, ResamplersReadOnlyTheSource) {
  // Targets range from 1x1 to sizes larger than every source on one or both axes, so both
  // shrinking and enlarging are covered.
  const int targets[][2] = {{1, 1}, {2, 3}, {5, 4}, {13, 17}, {40, 9}};
  for (const auto& size : kSizes) {
    TGuardedU8 src(size[0], size[1]);
    TGuarded1<unsigned char> u8(size[0], size[1]);
    TGuarded1<float> f(size[0], size[1]);
    for (const auto& t : targets) {
      const uint32_t w = uint32_t(t[0]), h = uint32_t(t[1]);
      TBitmap3U8 resized;
      // The destinations are created at the target size before each resize call.
      ASSERT_TRUE(resized.Create(w, h));
      ASSERT_TRUE(resized.Resize(w, h, src.image));
      EXPECT_TRUE(NoGuardValue(resized)) << size[0] << "x" << size[1] << " to " << w << "x" << h;
      TBitmap1U8 nearest;
      ASSERT_TRUE(nearest.ResizeNearest(w, h, u8.image));
      EXPECT_TRUE(NoGuardValue(nearest)) << size[0] << "x" << size[1] << " to " << w << "x" << h;
      TBitmap1Float bilinear, aligned;
      ASSERT_TRUE(bilinear.Create(w, h, 1.0f));
      ASSERT_TRUE(aligned.Create(w, h, 1.0f));
      ASSERT_TRUE(bilinear.ResizeBilinear(w, h, f.image));
      ASSERT_TRUE(aligned.ResizeBilinearAligned(w, h, f.image));
      EXPECT_TRUE(NoGuardValue(bilinear)) << size[0] << "x" << size[1] << " to " << w << "x" << h;
      EXPECT_TRUE(NoGuardValue(aligned)) << size[0] << "x" << size[1] << " to " << w << "x" << h;
    }
  }
}

TEST(GuardBand, WarpsWithCornersFarOutsideStayInsideTheSource) {
  // Quads with corners far outside the destination, crossed or mirrored corners, a single
  // stretched corner, and all four corners at one point.
  const TIntPoint quads[][4] = {
      {{-500, -300}, {900, -50}, {-200, 700}, {1000, 1000}},
      {{0, 0}, {3000, 0}, {0, 3000}, {3000, 3000}},
      {{50, 40}, {-60, 45}, {55, -70}, {-50, -50}},
      {{0, 0}, {1, 0}, {0, 1}, {400, 400}},
      {{7, 7}, {7, 7}, {7, 7}, {7, 7}},
  };
  for (const auto& size : kSizes) {
    TGuardedU8 src(size[0], size[1]);
    for (const auto& q : quads) {
      TBitmap3U8 nearest, bilinear;
      ASSERT_TRUE(nearest.Create(23, 19));
      ASSERT_TRUE(bilinear.Create(23, 19));
      nearest.WarpQuad(q[0], q[1], q[2], q[3], src.image);
      bilinear.WarpQuadBilinear(q[0], q[1], q[2], q[3], src.image);
      // A failure names the quad by its first corner's x.
      EXPECT_TRUE(NoGuardValue(nearest)) << size[0] << "x" << size[1] << " quad from " << q[0].x;
      EXPECT_TRUE(NoGuardValue(bilinear)) << size[0] << "x" << size[1] << " quad from " << q[0].x;
    }
  }
}

TEST(GuardBand, CopiesTurnsAndDoublingReadOnlyTheSource) {
  for (const auto& size : kSizes) {
    const uint32_t w = uint32_t(size[0]), h = uint32_t(size[1]);
    TGuardedU8 src(size[0], size[1]);
    TGuarded1<unsigned char> u8(size[0], size[1]);
    // Quarter turns, mirrors in both directions, 2x doubling and a wrap-around copy; each result
    // is checked against the same limit.
    for (int angle : {0, 90, 180, 270}) {
      TBitmap3U8 turned;
      TBitmap1U8 turned1;
      ASSERT_TRUE(turned.RotateQuarter(angle, src.image));
      ASSERT_TRUE(turned1.RotateQuarter(angle, u8.image));
      EXPECT_TRUE(NoGuardValue(turned)) << angle;
      EXPECT_TRUE(NoGuardValue(turned1)) << angle;
    }
    for (bool topBottom : {false, true}) {
      TBitmap3U8 mirrored;
      TBitmap1U8 mirrored1;
      ASSERT_TRUE(mirrored.Mirror(topBottom, src.image));
      ASSERT_TRUE(mirrored1.Mirror(topBottom, u8.image));
      EXPECT_TRUE(NoGuardValue(mirrored));
      EXPECT_TRUE(NoGuardValue(mirrored1));
    }
    TBitmap3U8 doubled, cyclic;
    TBitmap1U8 doubled1;
    ASSERT_TRUE(doubled.Create(2 * w, 2 * h));
    ASSERT_TRUE(doubled1.Create(2 * w, 2 * h, 255));
    doubled.Expand2xNearest(src.image);
    doubled1.Expand2xNearest(u8.image);
    EXPECT_TRUE(NoGuardValue(doubled));
    EXPECT_TRUE(NoGuardValue(doubled1));
    ASSERT_TRUE(cyclic.Create(w, h));
    // The destination is filled with 0, which passes the check, before the wrap copy at offset (w
    // - 1, h - 1) writes into it.
    cyclic.Fill(0, 0, 0);
    cyclic.CopyFromWrapSrc(src.image, TIntPoint{int(w) - 1, int(h) - 1});
    EXPECT_TRUE(NoGuardValue(cyclic));
  }
}

}  // namespace
