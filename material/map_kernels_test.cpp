/*
 * Checks the map kernels by their outputs on small planes. The normal-map kernels are checked on
 * flat and ramped heights, and against each other: float against byte table, with and without the
 * copy store, in every wrap variant. The other tests check half-float truncation,
 * brightness/contrast, displacement depth, noise, specular tinting, channel flipping and
 * float-to-byte stretching against worked values. Helpers build one-row byte planes and read
 * planes back row by row, so each expectation is a plain vector.
 */
#include "material/map_kernels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "material/normal_map.h"

namespace {

using NormalKernel = void (*)(THalfFloatRGBStore*, TBitmap3U8&, const TBitmap1Core<float>&, float);

// Both outputs of a float kernel: the half-float copy store and the 8-bit RGB map.
struct NormalMapResult {
  THalfFloatRGBStore copy;
  TBitmap3U8 map;
};

// Fills a float plane row by row from heights, then sizes both outputs to width x height and runs
// the kernel. With width 4, index 5 lands at (1, 1). A failed ASSERT_TRUE only leaves this helper;
// the calling test goes on.
void RunNormalMap(NormalKernel kernel, const std::vector<float>& heights, uint32_t width, uint32_t height,
                  float strength, NormalMapResult& result) {
  TBitmap1Core<float> h;
  ASSERT_TRUE(h.Create(width, height, 255.0f));
  for (uint32_t i = 0; i < width * height; ++i) h.At(static_cast<int>(i % width), static_cast<int>(i / width)) = heights[i];
  ASSERT_TRUE(result.copy.CreateReuse(width, height));
  ASSERT_TRUE(result.map.Create(width, height, 255));
  kernel(&result.copy, result.map, h, strength);
}

// A flat height has no slope, so the normal points straight out and encodes as 128, 128, 255
// whatever the strength, 0 included. The copy's first two halves equal the 0x3800 that
// HalfFloatsTruncateTheMantissa expects for 0.5.
TEST(NormalMap, FlatHeightFacesTheViewerInEveryVariant) {
  const NormalKernel kernels[] = {CalcNormalMap, CalcNormalMapWrapX, CalcNormalMapWrapY, CalcNormalMapWrapXY};
  for (NormalKernel kernel : kernels) {
    for (float strength : {0.0f, 0.05f, 3.0f}) {
      NormalMapResult r;
      // Twelve equal heights fill the 4 x 3 plane.
      RunNormalMap(kernel, std::vector<float>(12, 77.5f), 4, 3, strength, r);
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
          const uint8_t* p = r.map.Pixel(x, y);
          EXPECT_EQ(p[0], 128);
          EXPECT_EQ(p[1], 128);
          EXPECT_EQ(p[2], 255);
          const uint16_t* half = r.copy.RowPtr(y) + 3 * x;
          EXPECT_EQ(half[0], 0x3800);
          EXPECT_EQ(half[1], 0x3800);
          EXPECT_EQ(half[2], 0x3BFF);  // 4k lands just below 1 and the mantissa is truncated
        }
    }
  }
}

// Heights 0, 10, 20, 30 with strength 0.1: slopes dx = -2 inside the edges' one-sided
// differences and -4 in the middle; wrapped, the edges see the jump 30 -> 0.
TEST(NormalMap, HorizontalRampWithAndWithoutWrap) {
  const std::vector<float> ramp = {0, 10, 20, 30};
  NormalMapResult plain, wrapped;
  RunNormalMap(CalcNormalMap, ramp, 4, 1, 0.1f, plain);
  RunNormalMap(CalcNormalMapWrapX, ramp, 4, 1, 0.1f, wrapped);
  // dx = -2: R = (1 - 2 / sqrt(20)) / 2 -> 70, B -> 242; dx = -4: R -> 37, B -> 218;
  // dx = +4: R -> 218.
  const int plainRB[4][2] = {{70, 242}, {37, 218}, {37, 218}, {70, 242}};
  const int wrappedRB[4][2] = {{218, 218}, {37, 218}, {37, 218}, {218, 218}};
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(plain.map.Pixel(x, 0)[0], plainRB[x][0]) << x;
    // A single row has no vertical neighbours, so green keeps the flat value in both kernels.
    EXPECT_EQ(plain.map.Pixel(x, 0)[1], 128) << x;
    EXPECT_EQ(plain.map.Pixel(x, 0)[2], plainRB[x][1]) << x;
    EXPECT_EQ(wrapped.map.Pixel(x, 0)[0], wrappedRB[x][0]) << x;
    EXPECT_EQ(wrapped.map.Pixel(x, 0)[1], 128) << x;
    EXPECT_EQ(wrapped.map.Pixel(x, 0)[2], wrappedRB[x][1]) << x;
  }
  // The same ramp running down a column moves G the same way.
  NormalMapResult column;
  // WrapX on a 1-wide column compares each pixel with itself, so red stays 128, while the
  // unwrapped vertical slopes give green the plain row's red values.
  RunNormalMap(CalcNormalMapWrapX, ramp, 1, 4, 0.1f, column);
  for (int y = 0; y < 4; ++y) {
    EXPECT_EQ(column.map.Pixel(0, y)[0], 128);
    EXPECT_EQ(column.map.Pixel(0, y)[1], plainRB[y][0]) << y;
  }
}

// True only when every row of a matches b byte for byte (three bytes per pixel) and both sizes
// agree.
bool SameMap(const TBitmap3U8& a, const TBitmap3U8& b) {
  for (uint32_t y = 0; y < a.GetHeight(); ++y)
    if (std::memcmp(a.Row(static_cast<int>(y)), b.Row(static_cast<int>(y)), a.GetWidth() * 3) != 0) return false;
  return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight();
}

// An 8-bit height gives through the table the map the float kernels give for the same
// whole numbers, at the edges of every wrap variant and for differences up to +-255; the
// float kernels write the same map without a copy store. One table serves every strength.
TEST(NormalMap, ByteHeightsThroughTheTableMatchTheFloatKernels) {
  // Odd sizes keep rows from lining up with any power of two.
  const uint32_t width = 37, height = 23;
  TBitmap1Core<unsigned char> bytes;
  TBitmap1Core<float> floats;
  ASSERT_TRUE(bytes.Create(width, height, 255));
  ASSERT_TRUE(floats.Create(width, height, 255.0f));
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      // Noise, a column of full black-white steps and a row of them.
      int v = static_cast<int>((x * 97 + y * 57 + x * y * 13) % 256);
      // The parity of x + y alternates 0 and 255, so neighbours along column 5 and row 7 differ by
      // the full 255. For example (5, 0) is 255 and (5, 1) is 0.
      if (x == 5 || y == 7) v = (x + y) % 2 ? 255 : 0;
      bytes.At(static_cast<int>(x), static_cast<int>(y)) = static_cast<unsigned char>(v);
      floats.At(static_cast<int>(x), static_cast<int>(y)) = static_cast<float>(v);
    }
  const struct {
    NormalKernel kernel;
    bool wrapX, wrapY;
  } variants[] = {{CalcNormalMap, false, false},
                  {CalcNormalMapWrapX, true, false},
                  {CalcNormalMapWrapY, false, true},
                  {CalcNormalMapWrapXY, true, true}};
  TNormalLookup lookup;
  // The table is prepared once per strength, 0 included, and then shared by all four wrap
  // variants.
  for (float strength : {0.05f, 3.0f, 0.0f, 0.35f}) {
    ASSERT_TRUE(lookup.Prepare(strength));
    for (const auto& v : variants) {
      SCOPED_TRACE(testing::Message() << strength << " " << v.wrapX << v.wrapY);
      THalfFloatRGBStore copy;
      TBitmap3U8 withCopy, withoutCopy, fromBytes;
      ASSERT_TRUE(copy.CreateReuse(width, height));
      ASSERT_TRUE(withCopy.Create(width, height, 255));
      ASSERT_TRUE(withoutCopy.Create(width, height, 255));
      ASSERT_TRUE(fromBytes.Create(width, height, 255));
      v.kernel(&copy, withCopy, floats, strength);
      // A null copy store must not change the 8-bit map.
      v.kernel(nullptr, withoutCopy, floats, strength);
      CalcNormalMapFromBytes(fromBytes, bytes, lookup, v.wrapX, v.wrapY);
      EXPECT_TRUE(SameMap(withCopy, withoutCopy));
      EXPECT_TRUE(SameMap(withCopy, fromBytes));
    }
  }
}

TEST(NormalMap, HalfFloatsTruncateTheMantissa) {
  struct Case {
    float value;
    uint16_t half;
  } cases[] = {{1.0f, 0x3C00}, {0.5f, 0x3800}, {0.99999f, 0x3BFF}, {-2.0f, 0xC000}, {0.0f, 0x0000},
               {1e-8f, 0x0000}, {65536.0f, 0x7C00}, {0.333333f, 0x3555}};
  // 0.99999 truncates to 0x3BFF instead of rounding up to 1's pattern. 1e-8 is too small for a
  // half and gives 0, and 65536 lies beyond the half range.
  for (const auto& c : cases) EXPECT_EQ(FloatToHalfTruncated(c.value), c.half) << c.value;
}

// Returns a heap-allocated one-row plane holding values; the caller owns it, and the tests wrap it
// in unique_ptr. The result of Create is not checked.
TBitmap1Core<unsigned char>* NewPlane(const std::vector<unsigned char>& values) {
  auto* plane = new TBitmap1Core<unsigned char>();
  plane->Create(static_cast<uint32_t>(values.size()), 1, 255);
  for (size_t i = 0; i < values.size(); ++i) plane->At(static_cast<int>(i), 0) = values[i];
  return plane;
}

// Reads the plane row-major into a flat vector.
std::vector<unsigned char> Values(const TBitmap1Core<unsigned char>& plane) {
  std::vector<unsigned char> out;
  for (uint32_t y = 0; y < plane.GetHeight(); ++y)
    for (uint32_t x = 0; x < plane.GetWidth(); ++x) out.push_back(plane.At(static_cast<int>(x), static_cast<int>(y)));
  return out;
}

// With pivot 0 the expectations centre on 127: contrast 0 sends every level there. With contrast
// 2, 126 becomes 127 - 2 = 125. With offset -0.5, 255 becomes 127.5 and floors to 127.
TEST(ApplyBrightnessContrast, FixedPointLevelsShiftArithmetically) {
  const std::vector<unsigned char> input = {0, 126, 127, 128, 255};
  struct Case {
    float offset;
    float contrast;
    int pivot;
    std::vector<unsigned char> expected;
  } cases[] = {
      {0.0f, 1.0f, 0, {0, 126, 127, 128, 255}},
      // (126 - 127) x 32768 >> 16 is -1 (a division would give 0); -127 x 0.5 floors to -64.
      {0.0f, 0.5f, 0, {63, 126, 127, 127, 191}},
      // O = 25.5 x 65536: -101.5 floors to -102 at 0, 25.5 to 25 at the pivot.
      {0.1f, 1.0f, 0, {25, 151, 152, 153, 255}},
      {-0.5f, 1.0f, 0, {0, 0, 0, 0, 127}},
      {0.0f, 2.0f, 0, {0, 125, 127, 129, 255}},
      {0.0f, 0.0f, 0, {127, 127, 127, 127, 127}},
      {0.0f, 0.5f, 200, {100, 163, 163, 164, 227}},
  };
  for (const auto& c : cases) {
    std::unique_ptr<TBitmap1Core<unsigned char>> plane(NewPlane(input));
    ApplyBrightnessContrast(*plane, c.offset, c.contrast, c.pivot);
    EXPECT_EQ(Values(*plane), c.expected) << c.offset << " " << c.contrast << " " << c.pivot;
  }
}

// The results are truncated towards zero: at depth 0.9, 255 gives 229.5 and stores 229, and at
// depth 0.5, 1 gives 0.
TEST(ApplyDisplacementDepth, ScalesTowardsZero) {
  const std::vector<unsigned char> input = {0, 1, 100, 255};
  struct Case {
    float depth;
    std::vector<unsigned char> expected;
  } cases[] = {{0.5f, {0, 0, 50, 127}}, {0.0f, {0, 0, 0, 0}}, {0.9f, {0, 0, 90, 229}}};
  for (const auto& c : cases) {
    std::unique_ptr<TBitmap1Core<unsigned char>> plane(NewPlane(input));
    ApplyDisplacementDepth(*plane, c.depth, (1.0f - c.depth) * 0.5f);
    EXPECT_EQ(Values(*plane), c.expected) << c.depth;
  }
  std::unique_ptr<TBitmap1Core<unsigned char>> plane(NewPlane(input));
  ApplyDisplacementDepth(*plane, 0.5f, 0.0f);  // no offset: ScaleValuesRect
  EXPECT_EQ(Values(*plane), (std::vector<unsigned char>{0, 0, 50, 127}));
}

TEST(AddNoise, AmountsWithoutNoiseCopyTheSource) {
  std::unique_ptr<TBitmap1Core<unsigned char>> source(NewPlane({0, 50, 128, 255}));
  for (float amount : {0.0f, -0.5f, 0.001f}) {  // 0.001: amplitude trunc(0.255) = 0
    std::unique_ptr<TBitmap1Core<unsigned char>> destination(NewPlane({9, 9, 9, 9}));
    AddNoise(*destination, *source, amount);
    EXPECT_EQ(Values(*destination), Values(*source)) << amount;
  }
}

// The source is a flat 128. Two runs with the same amount must match, so the noise is repeatable.
// At amount 0.5 the amplitude is 127 and each value stays within 128 - 63 to 128 + 63. At amount
// 1.0 the amplitude is 255 and the range is 128 - 127 to 128 + 127.
TEST(AddNoise, MovesAboutTheAmountOfPixelsWithinTheAmplitudeRepeatably) {
  TBitmap1Core<unsigned char> source, first, second;
  ASSERT_TRUE(source.Create(64, 64, 255));
  source.Fill(128);
  ASSERT_TRUE(first.Create(64, 64, 255));
  ASSERT_TRUE(second.Create(64, 64, 255));
  for (float amount : {0.5f, 1.0f}) {
    AddNoise(first, source, amount);
    AddNoise(second, source, amount);
    EXPECT_EQ(Values(first), Values(second));
    const int amplitude = static_cast<int>(255 * amount);
    int moved = 0;
    for (unsigned char v : Values(first)) {
      moved += v != 128;
      EXPECT_GE(v - 128, -(amplitude / 2));
      EXPECT_LE(v - 128, amplitude - 1 - amplitude / 2);
    }
    // 4096 is the 64 x 64 pixel count; the share of changed pixels must lie within 0.06 of the
    // amount.
    const double share = moved / 4096.0;
    EXPECT_NEAR(share, amount, 0.06) << amount;
  }
}

TEST(ColorizeSpecular, TintsTheGreyWithTheSourceChrominance) {
  TBitmap1Core<unsigned char> grey;
  ASSERT_TRUE(grey.Create(2, 1, 255));
  grey.Fill(100);
  TBitmap3U8 source, out;
  ASSERT_TRUE(source.Create(2, 1, 255));
  ASSERT_TRUE(out.Create(2, 1, 255));
  uint8_t* s = source.Row(0);
  const uint8_t colours[6] = {255, 0, 0, 90, 90, 90};  // red, grey
  std::copy(colours, colours + 6, s);
  struct Case {
    float metallicness;
    uint8_t red[3];
  } cases[] = {{0.0f, {100, 100, 100}}, {1.0f, {255, 23, 23}}, {0.5f, {189, 61, 61}}};
  for (const auto& c : cases) {
    ColorizeSpecular(out, c.metallicness, grey, source);
    for (int ch = 0; ch < 3; ++ch) {
      EXPECT_EQ(out.Pixel(0, 0)[ch], c.red[ch]) << c.metallicness << " channel " << ch;
      EXPECT_EQ(out.Pixel(1, 0)[ch], 100) << "a grey source stays grey at " << c.metallicness;
    }
  }
  // Negative: the complementary hue, so red turns the grey towards cyan.
  ColorizeSpecular(out, -1.0f, grey, source);
  EXPECT_LT(out.Pixel(0, 0)[0], 100);
  EXPECT_GT(out.Pixel(0, 0)[1], 100);
  EXPECT_GT(out.Pixel(0, 0)[2], 100);
  EXPECT_NEAR(out.Pixel(1, 0)[0], 100, 1);
}

// A flipped channel becomes 255 - v, so 10 becomes 245 and 20 becomes 235; blue is never touched.
TEST(FlipNormalMapChannels, InvertsTheChosenChannels) {
  TBitmap3U8 source, out;
  ASSERT_TRUE(source.Create(1, 1, 255));
  ASSERT_TRUE(out.Create(1, 1, 255));
  source.Row(0)[0] = 10;
  source.Row(0)[1] = 20;
  source.Row(0)[2] = 30;
  struct Case {
    bool red, green;
    uint8_t expected[3];
  } cases[] = {{false, false, {10, 20, 30}}, {true, false, {245, 20, 30}}, {false, true, {10, 235, 30}},
               {true, true, {245, 235, 30}}};
  for (const auto& c : cases) {
    FlipNormalMapChannels(out, c.red, c.green, source);
    for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(out.Row(0)[ch], c.expected[ch]);
  }
}

// The range 10..20 is stretched to 0..255: 12.5 maps to 2.5 / 10 x 255 = 63.75, which stores as
// the byte 63. The float plane is rewritten in place to the stretched value.
TEST(StretchFloatToBytes, StretchesOrFillsTheMiddleOfAFlatHeight) {
  TBitmap1Core<float> floats;
  TBitmap1Core<unsigned char> bytes;
  ASSERT_TRUE(floats.Create(3, 1, 255.0f));
  ASSERT_TRUE(bytes.Create(3, 1, 255));
  floats.At(0, 0) = 10.0f;
  floats.At(1, 0) = 12.5f;
  floats.At(2, 0) = 20.0f;
  StretchFloatToBytes(bytes, floats);
  EXPECT_EQ(Values(bytes), (std::vector<unsigned char>{0, 63, 255}));
  EXPECT_FLOAT_EQ(floats.At(1, 0), 63.75f);
  floats.Fill(100.7f);
  // With a range under 0.0005 the stretch is skipped: the bytes take the height truncated (100.7
  // gives 100) and the floats stay unchanged.
  floats.At(2, 0) = 100.7003f;  // range below 0.0005
  StretchFloatToBytes(bytes, floats);
  EXPECT_EQ(Values(bytes), (std::vector<unsigned char>{100, 100, 100}));
  EXPECT_FLOAT_EQ(floats.At(0, 0), 100.7f);
}

}  // namespace
