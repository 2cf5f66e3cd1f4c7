/*
 * Checks each stage of the seed analysis on hand-made input, then the whole AnalyseSeedPattern on
 * drawn seeds. The stages covered are the analysis size, the skew search and its refusals, where
 * the autocorrelation peaks, peak picking and isolation, and base vectors and periodicity on an
 * ideal lattice. The stable sort, the lattice angle and the repeat size are checked too.
 * Hand-built peak lists are appended in the order the stage functions would leave them (ascending,
 * with the strongest or centre peak last), because the functions rely on that order. End-to-end
 * checks accept a lattice vector or its opposite.
 */
#include "seed_analysis/seed_pattern_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "seed_analysis/seed_test_fixtures.h"

namespace {

using namespace seed_fixtures;

// Example: 1030 x 2050 halves to 515 x 1025, then to 257 x 512, where it stops. 8192 x 10 goes
// 4096 x 5, 2048 x 2, 1024 x 1, then 512 x 1, with the thin side held at 1 by the max on the last
// halving.
TEST(SeedPatternAnalysis, AnalysisSizeHalvesWhileLongerSideAbove512) {
  struct Case {
    uint32_t w, h, expectW, expectH;
  };
  // A thin side stops at 1 while the long one is still being halved.
  const Case cases[] = {{1024, 600, 512, 300}, {400, 300, 400, 300}, {512, 512, 512, 512},
                        {513, 100, 256, 50},   {1030, 2050, 257, 512}, {8192, 10, 512, 1},
                        {16384, 10, 512, 1},   {1, 16384, 1, 512},     {16384, 16384, 512, 512}};
  for (const Case& c : cases) {
    uint32_t w, h;
    CalcAnalysisSize(c.w, c.h, w, h);
    EXPECT_EQ(w, c.expectW) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.expectH) << c.w << "x" << c.h;
  }
}

// Stripes every 8 rows would give a clear skew, but 100 columns is under 128, so the result is 0.
// The angle, preset to 5, must come back reset to 0.
TEST(SeedPatternAnalysis, SkewSearchSkipsPlanesUnder128Pixels) {
  TBitmap1U8 plane;
  plane.Create(100, 300, 255);
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 100; ++x) plane.At(x, y) = (y / 8) % 2 ? 255 : 0;
  float angle = 5;
  EXPECT_EQ(DetectSkewAngle(angle, 12, plane), 0.0f);
  EXPECT_EQ(angle, 0.0f);
}

// A flat plane makes every successive line-sum difference zero; the finiteness check makes sure
// the ratio to a zero mean score does not come out as infinity or NaN.
TEST(SeedPatternAnalysis, SkewOfFlatPlaneHasZeroConfidence) {
  TBitmap1U8 plane;
  plane.Create(200, 200, 255);
  plane.Fill(90);
  float angle = 5;
  const float confidence = DetectSkewAngle(angle, 12, plane);
  EXPECT_TRUE(std::isfinite(confidence));
  EXPECT_EQ(confidence, 0.0f);
  EXPECT_EQ(angle, 0.0f);
}

TEST(SeedPatternAnalysis, SkewOfStripesRotatedByThreeDegrees) {
  // Both signs are run, so the angle's sign convention is checked as well; 4 is the skew
  // confidence at which AnalyseSeedPattern starts to prefer the skew angle.
  for (double rotation : {3.0, -3.0}) {
    TBitmap3U8 image;
    DrawRotated(image, 320, 256, rotation, [](double u, double v) { return Stripes(u, v, 14); });
    TBitmap1U8 plane;
    GreyPlane(plane, image);
    float angle = 0;
    const float confidence = DetectSkewAngle(angle, 12, plane);
    EXPECT_NEAR(angle, rotation, 0.1) << rotation;
    EXPECT_GE(confidence, 4.0f) << rotation;
  }
}

TEST(SeedPatternAnalysis, SkewOfTwoCrossingStripeSetsIsAmbiguous) {
  // Equally strong stripes at +5 and -5 degrees: two separate best angles with a weak
  // angle between them give no skew at all.
  TBitmap3U8 up;
  TBitmap3U8 down;
  DrawRotated(up, 320, 256, 5.0, [](double u, double v) { return Stripes(u, v, 14); });
  DrawRotated(down, 320, 256, -5.0, [](double u, double v) { return Stripes(u, v, 14); });
  TBitmap1U8 upPlane;
  TBitmap1U8 downPlane;
  GreyPlane(upPlane, up);
  GreyPlane(downPlane, down);
  // Taking the darker of the two planes overlays both stripe sets at equal strength; the angle is
  // preset to 9 to show it gets reset.
  TBitmap1U8 plane;
  plane.Create(320, 256, 255);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 320; ++x) plane.At(x, y) = std::min(upPlane.At(x, y), downPlane.At(x, y));
  float angle = 9;
  EXPECT_EQ(DetectSkewAngle(angle, 12, plane), 0.0f);
  EXPECT_EQ(angle, 0.0f);
}

TEST(SeedPatternAnalysis, AutocorrelationPeaksAtZeroShiftAndAtThePeriod) {
  // Odd width: the padded column must not move the zero shift off ((w + 1) / 2, h / 2).
  for (uint32_t width : {48u, 49u}) {
    TBitmap1U8 plane;
    plane.Create(width, 20, 255);
    // Stripes of period 8 along x: a shift of 8 lines them up, a shift of 4 puts dark on light,
    // and all rows are alike.
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < static_cast<int>(width); ++x) plane.At(x, y) = (x % 8) < 4 ? 255 : 0;
    TBitmap1Float correlation;
    ASSERT_TRUE(CalcAutocorrelation(correlation, plane));
    ASSERT_EQ(correlation.GetWidth(), width);
    ASSERT_EQ(correlation.GetHeight(), 20u);
    // For width 49, cx is 25.
    const int cx = static_cast<int>(width + 1) / 2;
    const int cy = 10;
    EXPECT_FLOAT_EQ(correlation.At(cx, cy), 1.0f);
    // For width 49 the period does not divide the row, so the circular match at a shift of 8 falls
    // short of 1; hence the check is only above 0.85.
    EXPECT_GT(correlation.At(cx + 8, cy), 0.85f) << width;
    EXPECT_LT(correlation.At(cx + 4, cy), 0.2f) << width;
    EXPECT_NEAR(correlation.At(cx, cy + 3), 1.0f, 1e-4f);  // no structure across y
  }
}

// The 4 x 3 image holds the values row by row; the three largest are 0.8, 0.9 and 0.95, the last
// at index 7, that is (3, 1).
TEST(SeedPatternAnalysis, FindPeaksKeepsTheLargestAscending) {
  TBitmap1Float image;
  image.Create(4, 3, 1.0f);
  const float values[12] = {0.1f, 0.9f, 0.3f, 0.2f, 0.8f, 0.05f, 0.7f, 0.95f, 0.4f, 0.6f, 0.0f, 0.5f};
  for (int i = 0; i < 12; ++i) image.At(i % 4, i / 4) = values[i];
  TPeakList peaks(kPeakListGrowStep);
  ASSERT_TRUE(FindPeaks(peaks, 3, 0.0f, TIntRect{0, 0, 4, 3}, image));
  ASSERT_EQ(peaks.count, 3u);
  EXPECT_FLOAT_EQ(peaks[0].value, 0.8f);
  EXPECT_FLOAT_EQ(peaks[1].value, 0.9f);
  EXPECT_FLOAT_EQ(peaks[2].value, 0.95f);
  EXPECT_EQ(peaks[2].x, 3);
  EXPECT_EQ(peaks[2].y, 1);
  EXPECT_FLOAT_EQ(peaks[2].key, 0.95f);
  // A margin of a quarter drops one column each side (trunc(4 x 0.25)) and no row.
  ASSERT_TRUE(FindPeaks(peaks, 2, 0.25f, TIntRect{0, 0, 4, 3}, image));
  ASSERT_EQ(peaks.count, 2u);
  // Columns 1 and 2 hold 0.9, 0.3, 0.05, 0.7, 0.6 and 0.0, so the two largest are 0.7 and 0.9.
  EXPECT_FLOAT_EQ(peaks[0].value, 0.7f);
  EXPECT_FLOAT_EQ(peaks[1].value, 0.9f);
}

// Key equal to value, as FindPeaks builds its entries.
TPatternPeak Peak(int x, int y, float value) { return TPatternPeak{value, x, y, value}; }

// Isolation is measured to every stronger input peak, dropped ones included: (60, 50) keeps 36,
// taken from the dropped (54, 50). The strongest peak ends last with key 900 + 1.
TEST(SeedPatternAnalysis, DominantPeaksDropCloseNeighboursAndEndWithTheStrongest) {
  TPeakList peaks(kPeakListGrowStep);
  // Ascending by value, as FindPeaks leaves them.
  peaks.Append(Peak(52, 50, 0.1f));  // 4 from (50, 50)... and 2 from (54, 50): dropped
  peaks.Append(Peak(50, 80, 0.2f));  // isolation 30^2
  peaks.Append(Peak(60, 50, 0.3f));  // isolation 6^2 from (54, 50)
  peaks.Append(Peak(54, 50, 0.5f));  // isolation 4^2 < 32: dropped
  peaks.Append(Peak(50, 50, 1.0f));
  TPeakList dominant(kPeakListGrowStep);
  const float lastKey = SelectDominantPeaks(dominant, peaks, 32);
  ASSERT_EQ(dominant.count, 3u);
  EXPECT_EQ(dominant[0].x, 60);
  EXPECT_FLOAT_EQ(dominant[0].key, 36.0f);
  EXPECT_EQ(dominant[1].y, 80);
  EXPECT_FLOAT_EQ(dominant[1].key, 900.0f);
  EXPECT_EQ(dominant[2].x, 50);
  EXPECT_EQ(dominant[2].y, 50);
  EXPECT_FLOAT_EQ(dominant[2].key, 901.0f);
  EXPECT_FLOAT_EQ(lastKey, 901.0f);
}

// Dominant peaks on the lattice centre + i b1 + j b2 inside a w x h plane, the centre last.
void LatticePeaks(TPeakList& dominant, const int b1[2], const int b2[2], const int centre[2], int w, int h) {
  // Indices up to 6 either way reach past the plane; the bounds test keeps only the points inside.
  // The centre is appended last as the strongest, as SelectDominantPeaks would leave it.
  for (int i = -6; i <= 6; ++i)
    for (int j = -6; j <= 6; ++j) {
      const int x = centre[0] + i * b1[0] + j * b2[0];
      const int y = centre[1] + i * b1[1] + j * b2[1];
      if ((i != 0 || j != 0) && x >= 0 && x < w && y >= 0 && y < h)
        dominant.Append(Peak(x, y, 0.5f));
    }
  dominant.Append(Peak(centre[0], centre[1], 1.0f));
}

TEST(SeedPatternAnalysis, VectorBasesAndPeriodicityOfAnIdealLattice) {
  const int b1[2] = {20, 0};
  const int b2[2] = {0, 12};
  const int centre[2] = {60, 40};
  TPeakList dominant(kPeakListGrowStep);
  // Around (60, 40) in 121 x 81, x = 60 + 20i fits for i in -3..3 and y = 40 + 12j for j in -3..3,
  // giving 48 peaks plus the centre.
  LatticePeaks(dominant, b1, b2, centre, 121, 81);
  int found1[2], found2[2];
  ASSERT_GT(CalcVectorBases(found1, found2, dominant, centre), 0.0f);
  // The shortest translations of the lattice, each up to its sign.
  EXPECT_EQ(std::abs(found1[0]) + std::abs(found2[0]), 20);
  EXPECT_EQ(std::abs(found1[1]) + std::abs(found2[1]), 12);
  // A zero dot product means the two vectors found are perpendicular.
  EXPECT_EQ(found1[0] * found2[0] + found1[1] * found2[1], 0);
  // Every lattice point within three steps carries a peak.
  EXPECT_NEAR(CalcPeriodicityFactor(b1, b2, dominant, centre, 7), 48.0f / 49.0f, 1e-6f);
  const int collinear[2] = {40, 0};
  // (40, 0) is twice b1, so the cross product is 0.
  EXPECT_EQ(CalcPeriodicityFactor(b1, collinear, dominant, centre, 7), -1.0f);
  // With steps of 100 only j = 0 keeps y inside 0..80, leaving the 7 points of i in -3..3.
  const int huge[2] = {0, 100};
  EXPECT_EQ(CalcPeriodicityFactor(b1, huge, dominant, centre, 40), 0.0f);  // 7 points fit, 40 wanted
}

TEST(SeedPatternAnalysis, VectorBasesNeedThreePeaks) {
  TPeakList dominant(kPeakListGrowStep);
  dominant.Append(Peak(10, 10, 0.5f));
  dominant.Append(Peak(20, 20, 1.0f));
  const int centre[2] = {20, 20};
  int b1[2], b2[2];
  // Two peaks are below the minimum of three; both functions return before they read the bases,
  // which stay unset here.
  EXPECT_EQ(CalcVectorBases(b1, b2, dominant, centre), -2.0f);
  EXPECT_EQ(CalcPeriodicityFactor(b1, b2, dominant, centre, 7), -2.0f);
}

TEST(SeedPatternAnalysis, SortByKeyIsAscendingAndStable) {
  TCandidateList list(kPeakListGrowStep);
  const float scores[5] = {3, 1, 2, 1, 0.5f};
  // packed carries each entry's original index so the final order can be seen; the two scores of 1
  // must keep indices 1 then 3.
  for (int i = 0; i < 5; ++i) list.Append(TLatticeCandidate{i, scores[i], i});
  SortPeaksByKey(list, &TLatticeCandidate::score);
  const int order[5] = {4, 1, 3, 2, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(list[i].packed, order[i]) << i;
}

TEST(SeedPatternAnalysis, BasesAngle) {
  struct Case {
    float b1[2], b2[2], angle;
  };
  // For (30, 2) against (1, -16), 2/30 is more off-axis than 1/16, so b2 is measured. Its 86.42
  // degrees become -3.58 after the vertical correction.
  const Case cases[] = {
      {{32, 0}, {0, 16}, 0.0f},
      {{0, 16}, {32, 0}, 0.0f},                      // axis-aligned either way round
      {{32, -2}, {1, 16}, 3.5763344f},               // climbing to the right: positive
      {{32, 2}, {-1, 16}, -3.5763344f},
      {{30, 2}, {1, -16}, -3.5763344f},              // b2 is nearer an axis
      {{2, 32}, {16, 0}, 3.5763344f},                // mostly vertical: measured from the vertical
  };
  for (const Case& c : cases) EXPECT_NEAR(CalcBasesAngle(c.b1, c.b2), c.angle, 1e-4f) << c.b1[0] << "," << c.b1[1];
}

TEST(SeedPatternAnalysis, CombineLatticeBases) {
  struct Case {
    int b1[2], b2[2];
    uint32_t w, h;
  };
  // (-32, 0) with (16, -16) must give the same repeat as the unsigned forms, since the signs are
  // dropped first.
  const Case cases[] = {
      {{32, 0}, {0, 16}, 32, 16},
      {{0, 16}, {32, 0}, 32, 16},
      {{32, 0}, {16, 16}, 32, 32},   // half-offset bricks: two rows
      {{-32, 0}, {16, -16}, 32, 32},
      {{10, 3}, {2, 5}, 56, 28},
  };
  for (const Case& c : cases) {
    uint32_t w, h;
    CombineLatticeBases(w, h, c.b1, c.b2);
    EXPECT_EQ(w, c.w) << c.b1[0] << "," << c.b1[1] << " " << c.b2[0] << "," << c.b2[1];
    EXPECT_EQ(h, c.h) << c.b1[0] << "," << c.b1[1] << " " << c.b2[0] << "," << c.b2[1];
  }
}

// (x, y) matches (ex, ey) or its opposite within the tolerance.
bool SameUpToSign(const float v[2], float ex, float ey, float tolerance) {
  // A lattice is the same for a vector or its opposite, so the analysis may report either one.
  return (std::fabs(v[0] - ex) <= tolerance && std::fabs(v[1] - ey) <= tolerance) ||
         (std::fabs(v[0] + ex) <= tolerance && std::fabs(v[1] + ey) <= tolerance);
}

TEST(SeedPatternAnalysis, DotLatticeGivesItsBaseVectors) {
  TBitmap3U8 image;
  // 304 x 248 is under 512, so no resampling is done. A skew range of 0 skips the skew search, so
  // the angle is the walked lattice angle, or 0 if a walk found nothing.
  DrawDotLattice(image, 304, 248, 32, 16, 4);
  float base1[2], base2[2], confidence, angle;
  ASSERT_TRUE(AnalyseSeedPattern(base1, base2, confidence, angle, 0, image));
  EXPECT_TRUE(SameUpToSign(base1, 32, 0, 0.5f)) << base1[0] << "," << base1[1];
  EXPECT_TRUE(SameUpToSign(base2, 0, 16, 0.5f)) << base2[0] << "," << base2[1];
  EXPECT_GE(confidence, 0.45f);
  EXPECT_NEAR(angle, 0.0f, 0.05f);
}

TEST(SeedPatternAnalysis, LargeSeedIsAnalysedHalvedAndReportedInSeedPixels) {
  TBitmap3U8 image;
  // 1008 x 592 is analysed at 504 x 296, where the lattice is 32 by 16. Scaling by seed size over
  // plane size brings it back to 64 by 32, hence the looser tolerance of 1.
  DrawDotLattice(image, 1008, 592, 64, 32, 8);
  float base1[2], base2[2], confidence, angle;
  ASSERT_TRUE(AnalyseSeedPattern(base1, base2, confidence, angle, 0, image));
  EXPECT_TRUE(SameUpToSign(base1, 64, 0, 1.0f)) << base1[0] << "," << base1[1];
  EXPECT_TRUE(SameUpToSign(base2, 0, 32, 1.0f)) << base2[0] << "," << base2[1];
  EXPECT_GE(confidence, 0.45f);
}

TEST(SeedPatternAnalysis, UniformSeedHasLowConfidence) {
  TBitmap3U8 image;
  image.Create(200, 150, 255);
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x) image.SetPixelValue(x, y, 120, 130, 140);
  float base1[2], base2[2], confidence = -1, angle = -1;
  // Either outcome is accepted: a failure leaves confidence at the 0 set on entry, while a success
  // must report low confidence. The angle must be finite either way.
  if (AnalyseSeedPattern(base1, base2, confidence, angle, 12, image)) {
    EXPECT_LT(confidence, 0.45f);
  } else {
    EXPECT_EQ(confidence, 0.0f);
  }
  EXPECT_TRUE(std::isfinite(angle));
}

TEST(SeedPatternAnalysis, RotatedStripesReportTheSkewAngle) {
  TBitmap3U8 image;
  // A skew range of 12 runs the skew search. When its confidence reaches 4, its angle is reported
  // unless both walks found steps and the lattice angle lies within 0.0251 of it.
  DrawRotated(image, 300, 256, 3.0, [](double u, double v) { return Stripes(u, v, 14); });
  float base1[2], base2[2], confidence, angle;
  ASSERT_TRUE(AnalyseSeedPattern(base1, base2, confidence, angle, 12, image));
  EXPECT_NEAR(angle, 3.0f, 0.1f);
}

}  // namespace
