// The smallest axis-aligned rectangle that tiles an integer lattice. Detected vectors
// are often a pixel off; where moving them by a pixel or two gives a much smaller
// repeat, the moved vectors win.
#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "imaging/utilities.h"
#include "seed_analysis/seed_pattern_analysis.h"
#include "seed_analysis/seed_repeat.h"

namespace {

struct TRepeatChoice {
  uint32_t width;
  uint32_t height;
  int base1[2];
  int base2[2];
  uint64_t Area() const { return static_cast<uint64_t>(width) * height; }
};

// Size of the cell spanned by 0, base1, base2 and base1 + base2.
void CellHull(uint32_t& width, uint32_t& height, const int base1[2], const int base2[2]) {
  for (int axis = 0; axis < 2; ++axis) {
    int lo = 0;
    int hi = 0;
    for (int v : {base1[axis], base2[axis], base1[axis] + base2[axis]}) {
      if (v < lo) lo = v;
      if (v > hi) hi = v;
    }
    (axis == 0 ? width : height) = static_cast<uint32_t>(hi - lo);
  }
}

bool HullCovers(const TRepeatChoice& choice) {
  uint32_t hullWidth;
  uint32_t hullHeight;
  CellHull(hullWidth, hullHeight, choice.base1, choice.base2);
  return hullWidth >= choice.width && hullHeight >= choice.height;
}

TRepeatChoice MakeChoice(const int base1[2], const int base2[2]) {
  TRepeatChoice choice{0, 0, {base1[0], base1[1]}, {base2[0], base2[1]}};
  CombineLatticeBases(choice.width, choice.height, base1, base2);
  return choice;
}

// format takes the size and the two vectors.
void TraceChoice(const char* format, const TRepeatChoice& c) {
  DebugTrace(format, c.width, c.height, c.base1[0], c.base1[1], c.base2[0], c.base2[1]);
}

// Takes the pair when its repeat is smaller than the best so far.
void Consider(TRepeatChoice& best, const char* tag, const int base1[2], const int base2[2]) {
  const TRepeatChoice choice = MakeChoice(base1, base2);
  if (choice.Area() >= best.Area()) return;
  best = choice;
  if (tag != nullptr)
    DebugTrace("%s repeatable size: %ux%u with base1=%i,%i base2=%i,%i\n", tag, best.width, best.height,
               best.base1[0], best.base1[1], best.base2[0], best.base2[1]);
}

bool DifferByOneOrTwo(int a, int b) {
  const int d = std::abs(std::abs(a) - std::abs(b));
  return d == 1 || d == 2;
}

// Sets a and b to the mean of their magnitudes, each keeping its sign.
void AverageMagnitudes(int& a, int& b) {
  const int mean = (std::abs(a) + std::abs(b)) / 2;
  a = a < 0 ? -mean : mean;
  b = b < 0 ? -mean : mean;
}

// The shortcuts of a lattice that is nearly axis-aligned or nearly square.
void ConsiderSnappedPairs(TRepeatChoice& best, const int b1[2], const int b2[2]) {
  if (std::abs(b1[1]) <= 2 && std::abs(b2[0]) <= 2) {
    const int c1[2] = {b1[0], 0};
    const int c2[2] = {0, b2[1]};
    Consider(best, "|_", c1, c2);
  } else if (std::abs(b1[0]) <= 2 && std::abs(b2[1]) <= 2) {
    const int c1[2] = {0, b1[1]};
    const int c2[2] = {b2[0], 0};
    Consider(best, "|_", c1, c2);
  }
  // Each pair below starts again from the input vectors.
  const int pairs[4][2][2] = {{{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}, {{0, 0}, {1, 1}}, {{0, 1}, {1, 0}}};
  for (int i = 0; i < 4; ++i) {
    int v[2][2] = {{b1[0], b1[1]}, {b2[0], b2[1]}};
    int& a = v[pairs[i][0][0]][pairs[i][0][1]];
    int& b = v[pairs[i][1][0]][pairs[i][1][1]];
    if (!DifferByOneOrTwo(a, b)) continue;
    AverageMagnitudes(a, b);
    Consider(best, i < 2 ? "VV" : ">>", v[0], v[1]);
  }
  const int components[4] = {b1[0], b1[1], b2[0], b2[1]};
  for (int i = 0; i < 4; ++i) {
    const int magnitude = std::abs(components[i]);
    if (magnitude == 0 || magnitude > 2) continue;
    bool othersLarge = true;
    for (int j = 0; j < 4; ++j)
      if (j != i && std::abs(components[j]) <= 2) othersLarge = false;
    if (!othersLarge) continue;
    int v[4] = {b1[0], b1[1], b2[0], b2[1]};
    v[i] = 0;
    const int c1[2] = {v[0], v[1]};
    const int c2[2] = {v[2], v[3]};
    Consider(best, i % 2 == 0 ? "0|" : "0-", c1, c2);
  }
}

// Every move of the four components by -1, 0 or +1.
void ConsiderNudgedPairs(TRepeatChoice& best, const int b1[2], const int b2[2]) {
  for (int code = 0; code < 81; ++code) {
    if (code == 40) continue;  // all four unchanged
    int d[4];
    int rest = code;
    for (int k = 0; k < 4; ++k) {
      d[k] = rest % 3 - 1;
      rest /= 3;
    }
    const int c1[2] = {b1[0] + d[0], b1[1] + d[1]};
    const int c2[2] = {b2[0] + d[2], b2[1] + d[3]};
    if ((c1[0] == 0 && c2[1] == 0) || (c1[1] == 0 && c2[0] == 0)) continue;
    Consider(best, nullptr, c1, c2);
  }
}

void Output(uint32_t& width, uint32_t& height, int outBase1[2], int outBase2[2], const TRepeatChoice& c) {
  width = c.width;
  height = c.height;
  outBase1[0] = c.base1[0];
  outBase1[1] = c.base1[1];
  outBase2[0] = c.base2[0];
  outBase2[1] = c.base2[1];
}

double Length(const int v[2]) { return std::sqrt(static_cast<double>(v[0]) * v[0] + static_cast<double>(v[1]) * v[1]); }

}  // namespace

void CalcRepeatableSize(uint32_t& width, uint32_t& height, int outBase1[2], int outBase2[2], const int base1[2],
                        const int base2[2]) {
  const TRepeatChoice first = MakeChoice(base1, base2);
  Output(width, height, outBase1, outBase2, first);
  DebugTrace("first repeatable size: %ux%u\n", first.width, first.height);
  if (HullCovers(first)) {
    TraceChoice("safe hull return1: %ux%u with base1=%i,%i base2=%i,%i\n", first);
    return;
  }
  if (Length(base1) <= 8.0 || Length(base2) <= 8.0) return;

  TRepeatChoice best = first;
  ConsiderSnappedPairs(best, base1, base2);
  if (HullCovers(best)) {
    TraceChoice("safe hull return2: %ux%u with base1=%i,%i base2=%i,%i\n", best);
    Output(width, height, outBase1, outBase2, best);
    return;
  }
  ConsiderNudgedPairs(best, base1, base2);
  // Unsigned sides (a side under 4 wraps to a large one), multiplied without overflow.
  const uint64_t worthwhile = static_cast<uint64_t>(first.width - 4u) * (first.height - 4u);
  if (best.Area() < worthwhile) {
    TraceChoice("best repeatable size: %ux%u with base1=%i,%i base2=%i,%i\n", best);
    Output(width, height, outBase1, outBase2, best);
  } else {
    TraceChoice("using first, later are not much improvement: %ux%u with base1=%i,%i base2=%i,%i\n", first);
  }
}
