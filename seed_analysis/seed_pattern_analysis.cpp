// The whole seed analysis: analysis size, skew, two-level plane, autocorrelation,
// dominant peaks, base vectors, confidence, refinement by peak walks, angle.
#include "seed_analysis/seed_pattern_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "imaging/utilities.h"

namespace {

constexpr uint64_t kMaxPeaks = 5000;
constexpr int kMinIsolation2 = 32;
constexpr uint64_t kPruneAbove = 160;
constexpr uint64_t kKeptMostIsolated = 120;
constexpr uint64_t kKeptNearCentre = 40;
constexpr uint32_t kMinLatticePoints = 7;
constexpr int kWalkTolerance2 = 32;
constexpr int kWalkMargin = 4;

int64_t DistanceFromCentre2(const TPatternPeak& peak, const int centre[2]) {
  const int64_t dx = peak.x - centre[0];
  const int64_t dy = peak.y - centre[1];
  return dx * dx + dy * dy;
}

// Among the least isolated peaks (all but the last 120) only the 40 nearest the centre
// (and any as near as the 40th) stay. False when memory runs out.
bool PruneDominantPeaks(TPeakList& dominant, const int centre[2]) {
  if (dominant.count <= kPruneAbove) return true;
  const uint64_t n = dominant.count - kKeptMostIsolated;
  auto* distances = static_cast<int64_t*>(std::malloc(n * sizeof(int64_t)));
  if (distances == nullptr) return false;
  for (uint64_t i = 0; i < n; ++i) distances[i] = DistanceFromCentre2(dominant[i], centre);
  std::sort(distances, distances + n);
  const int64_t limit = distances[kKeptNearCentre - 1];
  std::free(distances);
  uint64_t kept = 0;
  for (uint64_t i = 0; i < dominant.count; ++i)
    if (i >= n || DistanceFromCentre2(dominant[i], centre) <= limit) dominant[kept++] = dominant[i];
  dominant.count = kept;
  return true;
}

// Sum and count of the steps of a walk from the centre along +step and -step, each step
// landing on a dominant peak within the walk tolerance of the expected position. Both
// directions stop once the positive step would leave the plane (with a small margin).
void WalkLattice(int sum[2], int& count, const int step[2], const TPeakList& dominant, const int centre[2],
                 int planeWidth, int planeHeight) {
  sum[0] = 0;
  sum[1] = 0;
  count = 0;
  for (int sign : {1, -1}) {
    int p[2] = {centre[0], centre[1]};
    // A walk never needs more steps than there are peaks; the bound keeps a
    // degenerate short step from circling for ever.
    for (uint64_t steps = 0; steps < dominant.count; ++steps) {
      const int nx = p[0] + step[0];
      const int ny = p[1] + step[1];
      if (nx < -kWalkMargin || nx >= planeWidth + kWalkMargin || ny < -kWalkMargin ||
          ny >= planeHeight + kWalkMargin)
        break;
      const TPatternPeak* found = nullptr;
      for (uint64_t k = dominant.count; k-- > 0;) {
        const int ex = dominant[k].x - p[0] - sign * step[0];
        const int ey = dominant[k].y - p[1] - sign * step[1];
        if (ex * ex + ey * ey < kWalkTolerance2) {
          found = &dominant[k];
          break;
        }
      }
      if (found == nullptr || (found->x == p[0] && found->y == p[1])) break;
      ++count;
      sum[0] += sign * (found->x - p[0]);
      sum[1] += sign * (found->y - p[1]);
      p[0] = found->x;
      p[1] = found->y;
    }
  }
}

// Among short lattice vectors: h the first with the smallest |y|, v the first other one
// with the smallest |x|.
void PickAxisVectors(int h[2], int v[2], const int b1[2], const int b2[2]) {
  const int vectors[8][2] = {
      {b1[0], b1[1]},
      {b2[0], b2[1]},
      {b1[0] + b2[0], b1[1] + b2[1]},
      {b1[0] - b2[0], b1[1] - b2[1]},
      {2 * b1[0] + b2[0], 2 * b1[1] + b2[1]},
      {b1[0] + 2 * b2[0], b1[1] + 2 * b2[1]},
      {b1[0] - 2 * b2[0], b1[1] - 2 * b2[1]},
      {b2[0] - 2 * b1[0], b2[1] - 2 * b1[1]},
  };
  int hi = 0;
  for (int i = 1; i < 8; ++i)
    if (std::abs(vectors[i][1]) < std::abs(vectors[hi][1])) hi = i;
  int vi = hi == 0 ? 1 : 0;
  for (int i = 0; i < 8; ++i)
    if (i != hi && std::abs(vectors[i][0]) < std::abs(vectors[vi][0])) vi = i;
  h[0] = vectors[hi][0];
  h[1] = vectors[hi][1];
  v[0] = vectors[vi][0];
  v[1] = vectors[vi][1];
}

// A walk that spans the whole plane but one pixel is taken as spanning it exactly.
void StretchFullSpan(int& along, int across, int planeSize) {
  if (std::abs(along) == planeSize - 1 && across == 0) along += along < 0 ? -1 : 1;
}

}  // namespace

void CalcAnalysisSize(uint32_t width, uint32_t height, uint32_t& analysisWidth, uint32_t& analysisHeight) {
  analysisWidth = width;
  analysisHeight = height;
  while (std::max(analysisWidth, analysisHeight) > 512) {
    analysisWidth = std::max(analysisWidth / 2, 1u);
    analysisHeight = std::max(analysisHeight / 2, 1u);
  }
}

bool AnalyseSeedPattern(float base1[2], float base2[2], float& confidence, float& angle, float skewRange,
                        const TBitmap3U8& seed) {
  confidence = 0;
  angle = 0;
  uint32_t width;
  uint32_t height;
  CalcAnalysisSize(seed.GetWidth(), seed.GetHeight(), width, height);
  TBitmap3U8 resampled;
  const TBitmap3U8* image = &seed;
  if (width != seed.GetWidth() || height != seed.GetHeight()) {
    // Never the seed itself instead: its transform would be far larger than the analysis is made for.
    if (!resampled.Create(width, height, 255) || !resampled.Resize(width, height, seed)) return false;
    image = &resampled;
  }

  TBitmap1U8 luminance;
  if (!luminance.Create(width, height, 255)) return false;
  const TIntRect whole{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
  SplitYCbCrRect(&luminance, nullptr, nullptr, whole, *image, TIntPoint{0, 0});

  float skewAngle = 0;
  float skewConfidence = 0;
  if (std::fabs(skewRange) > kFloatEpsilon) skewConfidence = DetectSkewAngle(skewAngle, skewRange, luminance);

  TBitmap1U8 twoLevel;
  if (!twoLevel.Create(width, height, 255)) return false;
  if (!TBitmap1U8::StretchLevels(twoLevel, luminance, 50, 25, 0, 255, false, false)) return false;
  for (uint32_t y = 0; y < height; ++y) {
    unsigned char* row = twoLevel.RowPtr(static_cast<int>(y));
    for (uint32_t x = 0; x < width; ++x) row[x] = row[x] < 128 ? 0 : 255;
  }
  luminance.Free();

  TBitmap1Float correlation;
  if (!CalcAutocorrelation(correlation, twoLevel)) return false;
  twoLevel.Free();
  if (!correlation.Blur5x5()) return false;
  const int planeWidth = static_cast<int>(correlation.GetWidth());
  const int planeHeight = static_cast<int>(correlation.GetHeight());
  const int centre[2] = {(planeWidth + 1) / 2, planeHeight / 2};

  TPeakList peaks(kPeakListGrowStep);
  TPeakList dominant(kPeakListGrowStep);
  if (!FindPeaks(peaks, kMaxPeaks, 0.0f, whole, correlation)) return false;
  if (SelectDominantPeaks(dominant, peaks, kMinIsolation2) < 0) return false;
  peaks.Free();
  if (!PruneDominantPeaks(dominant, centre)) return false;
  DebugTrace("domPeaks: %u\n", static_cast<unsigned>(dominant.count));

  int b1[2];
  int b2[2];
  const float score = CalcVectorBases(b1, b2, dominant, centre);
  if (score < 0) return false;
  DebugTrace("CalcVectorBases: base1: %i,%i, base2: %i,%i, score: %f\n", b1[0], b1[1], b2[0], b2[1],
             static_cast<double>(score));

  if (b2[0] == 0 && b2[1] == 0) {
    // No second direction: a perpendicular as long as the image that way, so no repeat.
    double length;
    if (std::abs(b1[0]) == std::abs(b1[1])) length = std::sqrt(double(planeWidth) * planeWidth + double(planeHeight) * planeHeight);
    else if (std::abs(b1[0]) <= std::abs(b1[1])) length = planeWidth;
    else length = planeHeight;
    const double norm = std::sqrt(double(b1[0]) * b1[0] + double(b1[1]) * b1[1]);
    b2[0] = static_cast<int>(-b1[1] * length / norm);
    b2[1] = static_cast<int>(b1[0] * length / norm);
  }

  confidence = CalcPeriodicityFactor(b1, b2, dominant, centre, kMinLatticePoints);
  DebugTrace("CalcPeriodicityFactor: %f\n", static_cast<double>(confidence));

  int h[2];
  int v[2];
  PickAxisVectors(h, v, b1, b2);
  int sumH[2];
  int sumV[2];
  int countH;
  int countV;
  WalkLattice(sumH, countH, h, dominant, centre, planeWidth, planeHeight);
  WalkLattice(sumV, countV, v, dominant, centre, planeWidth, planeHeight);
  DebugTrace("hMaxVector: %i,%i (%i), vMaxVector: %i,%i (%i)\n", sumH[0], sumH[1], countH, sumV[0], sumV[1], countV);
  StretchFullSpan(sumH[0], sumH[1], planeWidth);
  StretchFullSpan(sumV[1], sumV[0], planeHeight);

  if (countH > 0) {
    base1[0] = static_cast<float>(sumH[0]) / static_cast<float>(countH);
    base1[1] = static_cast<float>(sumH[1]) / static_cast<float>(countH);
  } else {
    base1[0] = static_cast<float>(h[0]);
    base1[1] = static_cast<float>(h[1]);
  }
  if (countV > 0) {
    base2[0] = static_cast<float>(sumV[0]) / static_cast<float>(countV);
    base2[1] = static_cast<float>(sumV[1]) / static_cast<float>(countV);
  } else {
    base2[0] = static_cast<float>(v[0]);
    base2[1] = static_cast<float>(v[1]);
  }
  const float scaleX = static_cast<float>(seed.GetWidth()) / static_cast<float>(planeWidth);
  const float scaleY = static_cast<float>(seed.GetHeight()) / static_cast<float>(planeHeight);
  base1[0] *= scaleX;
  base1[1] *= scaleX;
  base2[0] *= scaleY;
  base2[1] *= scaleY;

  const float basesAngle = CalcBasesAngle(base1, base2);
  DebugTrace("skewDetectedAngle: %.2f Confident: %.2f\n", static_cast<double>(skewAngle),
             static_cast<double>(skewConfidence));
  DebugTrace("basesDetectedAngle: %.2f\n", static_cast<double>(basesAngle));
  const bool walked = countH > 0 && countV > 0;
  if (skewConfidence < 4.0f) angle = walked ? basesAngle : 0.0f;
  else angle = !walked || std::fabs(skewAngle - basesAngle) > 0.0251f ? skewAngle : basesAngle;
  return true;
}
