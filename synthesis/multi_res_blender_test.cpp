/*
 * Tests the blender with no processing context, so every pyramid is built on the test thread. The
 * tests check that uniform masks reproduce one input exactly at many sizes and level limits, and
 * that a step mask keeps both sides intact away from the step, including when blending in place.
 * They also check that level images follow the target's pixel type and that level records are
 * reused and freed.
 */
#include "synthesis/multi_res_blender.h"
#include "imaging/test_images.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

// Fills the image with a linear congruential generator from `state`, taking three bytes of each
// step as the channels, so different seeds give different noise.
void Noise(TBitmap3& image, uint32_t state) {
  for (int y = 0; y < static_cast<int>(image.GetHeight()); ++y)
    for (int x = 0; x < static_cast<int>(image.GetWidth()); ++x) {
      state = state * 1664525u + 1013904223u;
      image.SetPixel(x, y, (state >> 8) & 255, (state >> 16) & 255, (state >> 24) & 255);
    }
}

// Two noise images from seeds 1 and 2, a black target, and a mask that starts at 1.
struct Inputs {
  TBitmap3U8 existing, fresh, target;
  TBitmap1Core<float> mask;
  Inputs(uint32_t w, uint32_t h) {
    EXPECT_TRUE(existing.Create(w, h));
    EXPECT_TRUE(fresh.Create(w, h));
    EXPECT_TRUE(target.Create(w, h));
    EXPECT_TRUE(mask.Create(w, h, 1.0f));
    Noise(existing, 1);
    Noise(fresh, 2);
    target.Fill(0, 0, 0);
  }
};

// A mask of all 0 or all 1 must give one input pixel for pixel, so the pyramid steps must cancel
// exactly. `levels` is the maxLevels passed in and `used` is the expected return: 5x40 and 3x17
// are capped at 2 levels, 1x9 at 1, and 0 takes the one-step path.
TEST(MultiResBlender, UniformMasksGiveExactlyOneInput) {
  TMultiResBlender3 blender(nullptr);
  struct Case {
    uint32_t w, h;
    int32_t levels, used;
  };
  for (const Case& c : {Case{37, 29, 3, 3}, Case{64, 64, 3, 3}, Case{64, 64, 0, 0}, Case{5, 40, 3, 2},
                        Case{3, 17, 3, 2}, Case{1, 9, 3, 1}, Case{100, 80, 5, 5}, Case{33, 33, 2, 2}}) {
    Inputs in(c.w, c.h);
    for (float m : {0.0f, 1.0f}) {
      in.mask.Fill(m);
      ASSERT_EQ(blender.Blend(in.target, in.existing, in.fresh, in.mask, c.levels), c.used) << c.w << "x" << c.h;
      EXPECT_TRUE(SamePixels(in.target, m == 0.0f ? in.existing : in.fresh)) << c.w << "x" << c.h << " mask " << m;
    }
  }
}

// The mask is 1 left of column 80 and 0 from there on. Columns 0 to 40 must equal the new image
// and columns 120 to 160 the existing one, while columns 79 and 80 must show the blend.
TEST(MultiResBlender, StepMaskKeepsEachSideFarFromTheStepAndMayBlendInPlace) {
  TMultiResBlender3 blender(nullptr);
  Inputs in(160, 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 160; ++x) in.mask.At(x, y) = x < 80 ? 1.0f : 0.0f;
  ASSERT_EQ(blender.Blend(in.target, in.existing, in.fresh, in.mask, 3), 3);
  EXPECT_TRUE(SamePixels(in.target, in.fresh, TIntRect{0, 0, 40, 48}));
  EXPECT_TRUE(SamePixels(in.target, in.existing, TIntRect{120, 0, 160, 48}));
  EXPECT_FALSE(SamePixels(in.target, in.fresh, TIntRect{79, 0, 81, 48}));

  // The new image may be the target itself.
  TBitmap3U8 inPlace;
  ASSERT_TRUE(inPlace.Create(160, 48));
  inPlace.CopyFrom(in.fresh);
  // With the same image as target and new image, the result must equal the blend written to a
  // separate target.
  ASSERT_EQ(blender.Blend(inPlace, in.existing, inPlace, in.mask, 3), 3);
  EXPECT_TRUE(SamePixels(inPlace, in.target));
}

// An 8-bit target gives U8 level images and S16 details. A float target fails with 3 levels but
// still switches the recorded type; with 0 levels and a mask of 1 it yields the new image's 200.
TEST(MultiResBlender, LevelsFollowTheTargetTypeAndOtherTypesFailWithoutPyramids) {
  TMultiResBlender3 blender(nullptr);
  Inputs in(40, 40);
  in.mask.Fill(1.0f);
  ASSERT_EQ(blender.Blend(in.target, in.existing, in.fresh, in.mask, 3), 3);
  EXPECT_EQ(blender.pixelType, kPixelU8);
  EXPECT_EQ(blender.detailType, kPixelS16);

  // Float images: no pyramid kernels, so only the one-step blend works.
  TBitmap3Float a, b, t;
  for (TBitmap3Float* image : {&a, &b, &t}) ASSERT_TRUE(image->Create(40, 40));
  a.Fill(10, 10, 10);
  b.Fill(200, 200, 200);
  t.Fill(0, 0, 0);
  EXPECT_EQ(blender.Blend(t, a, b, in.mask, 3), -1);
  EXPECT_EQ(blender.pixelType, kPixelFloat);
  EXPECT_EQ(blender.Blend(t, a, b, in.mask, 0), 0);
  EXPECT_TRUE(t.IsUniform(200, 200, 200));

  // Back to 8-bit: the levels are made again in that type.
  in.target.Fill(0, 0, 0);
  // Back with an 8-bit target, the level images are remade in the 8-bit types and give the exact
  // new image again.
  ASSERT_EQ(blender.Blend(in.target, in.existing, in.fresh, in.mask, 3), 3);
  EXPECT_TRUE(SamePixels(in.target, in.fresh));
}

// The second, smaller blend reuses the first record's image, keeps 3 records, and resizes level 0
// to (12 + 1) / 2 = 6. FreeLevels then empties the list.
TEST(MultiResBlender, LevelRecordsAreMadeOnceAndFreed) {
  TMultiResBlender3 blender(nullptr);
  Inputs big(64, 64), small(12, 12);
  big.mask.Fill(0.5f);
  small.mask.Fill(0.5f);
  ASSERT_EQ(blender.Blend(big.target, big.existing, big.fresh, big.mask, 3), 3);
  const TBitmap3* first = blender.levels[0].existingReduced;
  ASSERT_EQ(blender.Blend(small.target, small.existing, small.fresh, small.mask, 3), 3);
  EXPECT_EQ(blender.levels[0].existingReduced, first);
  EXPECT_EQ(blender.levels.count, 3u);
  EXPECT_EQ(blender.levels[0].existingReduced->GetWidth(), 6u);
  blender.FreeLevels();
  EXPECT_EQ(blender.levels.count, 0u);
}

}  // namespace
