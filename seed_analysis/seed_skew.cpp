// Skew search by projection profiles: lines at the right angle follow the pattern's
// rows, so successive line sums differ most there.
#include <cmath>
#include <cstdlib>

#include "imaging/utilities.h"
#include "seed_analysis/seed_pattern_analysis.h"

// Sums the plane along parallel lines tilted by angle degrees and scores the angle by the sum of
// squared differences between each line's sum and the next one's. k is -sin(angle) in 16.16 fixed
// point, and a line drifts (x * |k|) >> 16 rows across the width. Example: width 200 and k = -655
// give drift 131000 >> 16 = 1, so there are height - 1 lines.
void CalcProjectionScore(uint64_t& score, float angle, const TBitmap1U8& plane) {
  const int width = static_cast<int>(plane.GetWidth());
  const int height = static_cast<int>(plane.GetHeight());
  const double s = std::sin(angle * 3.141592653589793 * 0.005555555555555556);
  const int32_t k = static_cast<int32_t>(s * -65536.0);
  const int64_t m = std::abs(k);
  const int64_t drift = (static_cast<int64_t>(width) * m) >> 16;
  score = 0;
  // A drift of the full height or more leaves no line that stays inside the plane, so the score
  // stays 0.
  if (drift >= height) return;
  const int lines = height - static_cast<int>(drift);
  // For k < 0, lines start drift rows down and climb, so every row read stays in [0, height).
  const int firstRow = k >= 0 ? 0 : static_cast<int>(drift);
  const int direction = k >= 0 ? 1 : -1;
  int64_t previous = 0;
  for (int line = 0; line < lines; ++line) {
    const int startRow = firstRow + line;
    int64_t sum = 0;
    for (int x = 0; x < width; ++x) {
      const int row = startRow + direction * static_cast<int>((static_cast<int64_t>(x) * m) >> 16);
      sum += plane.At(x, row);
    }
    if (line > 0) {
      const int64_t difference = sum - previous;
      score += static_cast<uint64_t>(difference * difference);
    }
    previous = sum;
  }
}

namespace {

struct TScoredAngle {
  uint64_t score;
  float angle;
};

// The best of the angle and its six neighbours 0.05, 0.1 and 0.15 degrees away; on
// equal scores the earlier one stays.
TScoredAngle RefineSkew(TScoredAngle start, const TBitmap1U8& plane) {
  static const float kOffsets[6] = {-0.15f, -0.1f, -0.05f, 0.05f, 0.1f, 0.15f};
  TScoredAngle best = start;
  for (float offset : kOffsets) {
    uint64_t score;
    CalcProjectionScore(score, start.angle + offset, plane);
    if (score > best.score) best = {score, start.angle + offset};
  }
  return best;
}

}  // namespace

// Scans every 0.2 degrees over [-range, range], keeps the top two scores and refines both. It
// returns the best score over the mean coarse score, or 0 when a side is under 128, the answer is
// ambiguous or the plane is flat.
float DetectSkewAngle(float& angle, float range, const TBitmap1U8& plane) {
  angle = 0;
  if (plane.GetWidth() < 128 || plane.GetHeight() < 128) return 0;
  TScoredAngle first{0, 0};
  TScoredAngle second{0, 0};
  uint64_t sum = 0;
  uint64_t count = 0;
  uint64_t levelScore = 0;
  const int from = static_cast<int>(RoundAwayFromZero(-range * 10.0f));
  const int to = static_cast<int>(RoundAwayFromZero(range * 10.0f));
  for (int i = from; i <= to; i += 2) {
    const float a = static_cast<float>(i) * 0.1f;
    uint64_t score;
    CalcProjectionScore(score, a, plane);
    // Only strictly higher scores enter the top two, so on a tie the angle scanned earlier stays.
    if (score > second.score) {
      if (score > first.score) {
        second = first;
        first = {score, a};
      } else {
        second = {score, a};
      }
    }
    sum += score;
    ++count;
    // The scan reaches 0 only when from is even; otherwise levelScore stays 0.
    if (i == 0) levelScore = score;
  }
  TScoredAngle best = RefineSkew(first, plane);
  TScoredAngle other = RefineSkew(second, plane);
  if (other.score > best.score) {
    const TScoredAngle swap = best;
    best = other;
    other = swap;
  }
  // Integer ninety percent, e.g. a best score of 1000 gives 900.
  const uint64_t nineTenths = best.score * 9 / 10;
  if (std::fabs(best.angle - other.angle) >= 0.25f && other.score >= nineTenths) {
    uint64_t middle;
    CalcProjectionScore(middle, (best.angle + other.angle) * 0.5f, plane);
    if (middle < nineTenths) return 0;  // two separate answers: ambiguous
  }
  // If no angle scores above the unrotated lines, the result stays at 0 degrees rather than an
  // equally scored tilt.
  angle = levelScore == best.score ? 0.0f : best.angle;
  const uint64_t mean = count == 0 ? 0 : sum / count;
  if (mean == 0) return 0;  // a flat plane scores 0 everywhere
  return static_cast<float>(static_cast<double>(best.score) / static_cast<double>(mean));
}
