// From autocorrelation peaks to a lattice: peak picking, isolation, base vectors,
// the periodicity confidence, the lattice angle and its axis-aligned repeat.
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "imaging/utilities.h"
#include "seed_analysis/seed_pattern_analysis.h"

namespace {

int SquaredDistance(const TPatternPeak& a, const TPatternPeak& b) {
  const int dx = a.x - b.x;
  const int dy = a.y - b.y;
  return dx * dx + dy * dy;
}

// Places the peak where the sorted search finds its key, so a list filled only through this call
// stays ascending by key; false when the array cannot grow.
bool InsertByKey(TPeakList& list, const TPatternPeak& peak) {
  return list.InsertAt(InsertionIndex(FindSortedFloat(list, peak.key), list.count), peak);
}

// Packs a vector into one sortable int, with dx in the high 16 bits and dy's low 16 bits below, so
// both must fit in 16 bits signed. Example: (3, -2) packs to 0x0003FFFE.
int32_t PackVector(int dx, int dy) {
  return static_cast<int32_t>((static_cast<uint32_t>(dx) << 16) | (static_cast<uint32_t>(dy) & 0xFFFFu));
}

// The arithmetic shift brings dx back with its sign and the int16_t cast sign-extends dy, so
// 0x0003FFFE gives (3, -2) again.
void UnpackVector(int32_t packed, int vector[2]) {
  vector[0] = packed >> 16;
  vector[1] = static_cast<int16_t>(packed & 0xFFFF);
}

// Index of the first candidate whose packed vector is not below the value.
uint64_t LowerBound(const TCandidateList& list, int32_t packed) {
  // Binary search over a list that must be ascending by packed; lo and hi close in on the first
  // entry not below the value, and an empty list gives 0.
  uint64_t lo = 0;
  uint64_t hi = list.count;
  while (lo < hi) {
    const uint64_t mid = (lo + hi) / 2;
    if (list[mid].packed < packed) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

// Valid only while the list is still ordered by packed, that is before SortPeaksByKey reorders it
// by score.
bool Contains(const TCandidateList& list, int32_t packed) {
  const uint64_t i = LowerBound(list, packed);
  return i < list.count && list[i].packed == packed;
}

// An exact landing scores 2, and a miss by (dx, dy) scores 1 / (dx*dx + dy*dy): a miss of (1, 1)
// gives 0.5, one of (3, 4) gives 0.04.
float PairFit(int dx, int dy) {
  const int d2 = dx * dx + dy * dy;
  return d2 == 0 ? 2.0f : 1.0f / static_cast<float>(d2);
}

// How well translating every dominant peak by the vector lands on another peak,
// nearer pairs in the list weighing more.
float ScoreCandidate(const int vector[2], const TPeakList& dominant) {
  const uint64_t n = dominant.count;
  double sum = 0;
  for (uint64_t a = 0; a < n; ++a) {
    for (uint64_t b = a + 1; b < n; ++b) {
      const TPatternPeak& pa = dominant[a];
      const TPatternPeak& pb = dominant[b];
      // The weight falls with the pair's distance in the list: for n = 10, neighbours (b - a = 1)
      // weigh 1 and the pair with b - a = 9 weighs 0.2.
      const float weight = static_cast<float>(n - (b - a) + 1) / static_cast<float>(n);
      // Both directions are tried, so a vector and its opposite score the same; that is why
      // CalcVectorBases keeps only one of each pair.
      const float fit = PairFit(pa.x + vector[0] - pb.x, pa.y + vector[1] - pb.y) +
                        PairFit(pb.x + vector[0] - pa.x, pb.y + vector[1] - pa.y);
      sum += weight * fit;
    }
  }
  return static_cast<float>(sum);
}

// The smaller component's share of the larger: (32, -2) gives 0.0625. An axis-aligned vector gets
// FLT_MAX, so in CalcBasesAngle it never wins the comparison.
float OffAxisRatio(float x, float y) {
  const float small = std::fmin(std::fabs(x), std::fabs(y));
  const float large = std::fmax(std::fabs(x), std::fabs(y));
  if (small <= kFloatEpsilon) return FLT_MAX;
  return small / large;
}

}  // namespace

// Scans rect inset by trunc(side times margin) on each side and keeps at most count pixels,
// ascending by key; the list is rebuilt from empty on each call.
bool FindPeaks(TPeakList& list, uint64_t count, float margin, const TIntRect& rect, const TBitmap1Float& image) {
  list.Clear();
  if (count == 0) return true;
  const int insetX = static_cast<int>(static_cast<float>(rect.Width()) * margin);
  const int insetY = static_cast<int>(static_cast<float>(rect.Height()) * margin);
  for (int y = rect.top + insetY; y < rect.bottom - insetY; ++y) {
    for (int x = rect.left + insetX; x < rect.right - insetX; ++x) {
      const float value = image.At(x, y);
      const TPatternPeak peak{value, x, y, value};
      if (list.count < count) {
        if (!InsertByKey(list, peak)) return false;
      } else if (value > list[0].key) {
        // Insert, then drop the smallest: one shift of the entries below the new one.
        const uint64_t at = InsertionIndex(FindSortedFloat(list, value), list.count);
        // at is at least 1 because the value beats list[0]. Entries 1 to at-1 move down one slot
        // over the smallest, and the new peak takes slot at-1: with 0.8, 0.9, 0.95 and 0.92
        // arriving, 0.9 moves to slot 0 and 0.92 goes to slot 1. A value equal to the smallest is
        // not taken, so on ties the earlier pixel stays.
        std::memmove(static_cast<void*>(list.data), list.data + 1, (at - 1) * sizeof(TPatternPeak));
        list[at - 1] = peak;
      }
    }
  }
  return true;
}

// Expects peaks ascending by value, as FindPeaks leaves them, so every entry after index i is
// stronger than peaks[i]. An empty input gives an empty list and 0.
float SelectDominantPeaks(TPeakList& dominant, const TPeakList& peaks, int minDistance2) {
  dominant.Clear();
  if (peaks.count == 0) return 0;
  const uint64_t n = peaks.count;
  TPatternPeak strongest = peaks[n - 1];
  // A key of FLT_MAX makes every later sorted insertion land before the strongest peak.
  strongest.key = FLT_MAX;
  if (dominant.Append(strongest) < 0) return -1;
  // Walks down from the second strongest. Isolation is the smallest squared distance to any
  // stronger peak, dropped ones included, and the inner loop stops once it falls below the
  // threshold.
  for (uint64_t i = n - 1; i-- > 0;) {
    int isolation = INT32_MAX;
    for (uint64_t j = i + 1; j < n && isolation >= minDistance2; ++j) {
      const int d2 = SquaredDistance(peaks[i], peaks[j]);
      if (d2 < isolation) isolation = d2;
    }
    if (isolation < minDistance2) continue;
    TPatternPeak entry = peaks[i];
    // From here the key is isolation rather than value, so the list is ascending by isolation.
    entry.key = static_cast<float>(isolation);
    if (!InsertByKey(dominant, entry)) return -1;
  }
  // The strongest peak stays last, just above the most isolated of the others.
  if (dominant.count > 1) dominant.Last()->key = dominant[dominant.count - 2].key + 1.0f;
  // When only the strongest peak is kept, its key stays FLT_MAX and that is what is returned.
  return dominant.Last()->key;
}

// Each dominant peak's offset from the centre is a candidate. The centre itself, repeats, and
// opposites of kept vectors are skipped, since ScoreCandidate scores v and -v alike.
float CalcVectorBases(int base1[2], int base2[2], const TPeakList& dominant, const int centre[2]) {
  if (dominant.count < 3) return -2.0f;
  TCandidateList candidates(kPeakListGrowStep);
  for (uint64_t i = 0; i < dominant.count; ++i) {
    const int dx = dominant[i].x - centre[0];
    const int dy = dominant[i].y - centre[1];
    if (dx == 0 && dy == 0) continue;
    const int32_t packed = PackVector(dx, dy);
    if (Contains(candidates, packed) || Contains(candidates, PackVector(-dx, -dy))) continue;
    const TLatticeCandidate candidate{packed, 0.0f, static_cast<int32_t>(i)};
    // Inserting at the lower bound keeps the candidates ordered by packed, which Contains relies
    // on until the scoring sort.
    if (!candidates.InsertAt(LowerBound(candidates, packed), candidate)) return -4.0f;
  }
  // No candidates means every dominant peak sat on the centre.
  if (candidates.count == 0) return -1.0f;
  for (uint64_t i = 0; i < candidates.count; ++i) {
    int vector[2];
    UnpackVector(candidates[i].packed, vector);
    candidates[i].score = ScoreCandidate(vector, dominant);
  }
  // The sort is ascending by score, so the best candidate is last and becomes base1.
  SortPeaksByKey(candidates, &TLatticeCandidate::score);

  const TLatticeCandidate& first = *candidates.Last();
  UnpackVector(first.packed, base1);
  base2[0] = 0;
  base2[1] = 0;
  const double length1 = std::sqrt(static_cast<double>(base1[0]) * base1[0] + static_cast<double>(base1[1]) * base1[1]);
  // The second base is the best-scoring remaining candidate that is neither collinear with base1
  // (zero cross product) nor within the angle limit of base1 or its opposite; the cosine is
  // compared in absolute value.
  for (uint64_t i = candidates.count - 1; i-- > 0;) {
    int v[2];
    UnpackVector(candidates[i].packed, v);
    if (v[0] * base1[1] == v[1] * base1[0]) continue;  // collinear
    const double length = std::sqrt(static_cast<double>(v[0]) * v[0] + static_cast<double>(v[1]) * v[1]);
    const double cosine = (static_cast<double>(v[0]) * base1[0] + static_cast<double>(v[1]) * base1[1]) / (length * length1);
    if (std::fabs(cosine) > 0.7313537016191705) continue;  // closer than about 43 degrees
    base2[0] = v[0];
    base2[1] = v[1];
    return first.score + candidates[i].score;
  }
  // When no second direction qualifies, base2 stays (0, 0) and only base1's score is returned.
  return first.score;
}

// Each pass bubbles the largest key to the end, and then the end shrinks; a pass without swaps
// ends the sort. Swapping only when an entry is below its predecessor keeps equal keys in their
// order.
void SortPeaksByKey(TCandidateList& list, float TLatticeCandidate::*key) {
  uint64_t end = list.count;
  bool swapped = true;
  while (swapped && end > 1) {
    swapped = false;
    for (uint64_t i = 1; i < end; ++i) {
      if (!(list[i].*key >= list[i - 1].*key)) {
        const TLatticeCandidate swap = list[i];
        list[i] = list[i - 1];
        list[i - 1] = swap;
        swapped = true;
      }
    }
    --end;
  }
}

float CalcPeriodicityFactor(const int base1[2], const int base2[2], const TPeakList& dominant,
                            const int centre[2], uint32_t minCount) {
  if (dominant.count < 3) return -2.0f;
  uint32_t possibles = 0;
  // Counts the 49 points centre + i base1 + j base2, for i and j in -3..3, that lie within 0..2
  // centre on both axes.
  for (int i = -3; i <= 3; ++i) {
    for (int j = -3; j <= 3; ++j) {
      const int x = centre[0] + i * base1[0] + j * base2[0];
      const int y = centre[1] + i * base1[1] + j * base2[1];
      if (x >= 0 && x <= 2 * centre[0] && y >= 0 && y <= 2 * centre[1]) ++possibles;
    }
  }
  DebugTrace("possiblesCount: %u\n", possibles);
  // The point-count test comes before the collinearity test, so too few points give 0 even for
  // collinear bases.
  if (possibles < minCount) return 0.0f;
  if (base2[1] * base1[0] == base2[0] * base1[1]) return -1.0f;

  auto nearInteger = [](double v) {
    return std::fabs(v - static_cast<double>(RoundAwayFromZero(static_cast<float>(v)))) <= 0.1;
  };
  uint32_t visits = 0;
  for (uint64_t k = 0; k < dominant.count; ++k) {
    const double dx = dominant[k].x - centre[0];
    const double dy = dominant[k].y - centre[1];
    // The centre peak is skipped although its point counts in possibles, so a full ideal 7 x 7
    // lattice scores 48 / 49.
    if (dx == 0 && dy == 0) continue;
    double alpha;
    double beta;
    if (base1[0] != 0) {
      // Solves dx = alpha b1x + beta b2x and dy = alpha b1y + beta b2y by Cramer's rule; the
      // denominator is the cross product, found nonzero above.
      beta = (base1[1] * dx - base1[0] * dy) / static_cast<double>(base2[0] * base1[1] - base2[1] * base1[0]);
      alpha = (dx - base2[0] * beta) / base1[0];
    } else {
      // With base1[0] zero, the cross product reduces to -base2[0] times base1[1], so both of
      // these are nonzero here.
      beta = dx / base2[0];
      alpha = (dy - base2[1] * beta) / base1[1];
    }
    if (nearInteger(alpha) && nearInteger(beta)) ++visits;
  }
  DebugTrace("visitsCount: %.2f\n", static_cast<double>(visits));
  // Every peak near a lattice point counts, including peaks beyond three steps, so the share can
  // exceed 1.
  return static_cast<float>(visits) / static_cast<float>(possibles);
}

// Measures the lattice from base1 when it is horizontal, and otherwise from whichever vector lies
// nearer an axis by OffAxisRatio.
float CalcBasesAngle(const float base1[2], const float base2[2]) {
  const bool horizontal = std::fabs(base1[0]) > kFloatEpsilon && std::fabs(base1[1]) <= kFloatEpsilon;
  const float* chosen = base1;
  if (!horizontal && OffAxisRatio(base2[0], base2[1]) < OffAxisRatio(base1[0], base1[1])) chosen = base2;
  const float x = chosen[0];
  const float y = chosen[1];
  double angle;
  // A vertical vector reads 90 and a horizontal one reads 0 before the vertical correction below,
  // which turns 90 into 0. (2, 32) reads -86.42 and the correction makes it 3.5763.
  if (std::fabs(x) <= kFloatEpsilon) angle = 90.0;
  else if (std::fabs(y) <= kFloatEpsilon) angle = 0.0;
  else {
    // Converts radians to degrees; the minus sign makes a vector climbing to the right on screen
    // (negative y) positive, so (32, -2) gives 3.5763.
    angle = -std::atan(static_cast<double>(y) / x) * 180.0 * 0.3183098861837907;
    if (angle > 90.0) angle -= 180.0;
    if (angle < -90.0) angle += 180.0;
  }
  // A mostly vertical vector measures the lattice from the vertical axis.
  if (std::fabs(x) < std::fabs(y)) angle += angle > 0 ? -90.0 : 90.0;
  return static_cast<float>(angle);
}

// Steps each vector until their vertical (then horizontal) parts meet. With (10, 3) and (2, 5),
// lcm(3, 5) = 15 gives a width of 5 x 10 + 3 x 2 = 56, and lcm(10, 2) = 10 gives a height of 5 x 5
// + 1 x 3 = 28.
void CombineLatticeBases(uint32_t& width, uint32_t& height, const int base1[2], const int base2[2]) {
  const uint32_t x1 = static_cast<uint32_t>(std::abs(base1[0]));
  const uint32_t y1 = static_cast<uint32_t>(std::abs(base1[1]));
  const uint32_t x2 = static_cast<uint32_t>(std::abs(base2[0]));
  const uint32_t y2 = static_cast<uint32_t>(std::abs(base2[1]));
  if (y1 != 0 && y2 != 0) {
    const uint32_t l = static_cast<uint32_t>(LeastCommonMultiple(static_cast<int>(y1), static_cast<int>(y2)));
    width = l / y1 * x1 + l / y2 * x2;
  } else {
    // A horizontal vector gives the width directly: bricks (32, 0) and (16, 16) have width 32, and
    // from lcm(32, 16) = 32 a height of 32.
    width = y1 == 0 ? x1 : x2;
  }
  if (x1 != 0 && x2 != 0) {
    const uint32_t l = static_cast<uint32_t>(LeastCommonMultiple(static_cast<int>(x1), static_cast<int>(x2)));
    height = l / x2 * y2 + l / x1 * y1;
  } else {
    // Likewise, a vertical vector gives the height directly.
    height = x1 == 0 ? y1 : y2;
  }
}
