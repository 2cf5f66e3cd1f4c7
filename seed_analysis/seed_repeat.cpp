/*
 * Turns a seed's pattern-analysis lattice into a repeat rectangle on its SeedRecord, straightens a
 * skewed seed and snaps its scales. DetectSeedPattern analyses one image, levels the lattice
 * through CalcRotatedRepeatSize, and places the repeat a whole number of periods from the corner.
 * AnalyseNewSeed runs detection on the loaded image, then builds a deskew quad from the angle and
 * straightens. It rescales the repeat into straightened pixels and snaps. RedetectSeedPattern
 * straightens by the record's quad first and then detects on the result. Snapping reads the Repeat
 * fields, so detection must run before it.
 */
#include "seed_analysis/seed_repeat.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "imaging/utilities.h"
#include "seed_analysis/seed_pattern_analysis.h"
#include "seed_analysis/seed_straighten.h"

namespace {

// Below this, detection clears the rectangle, marks the seed as needing a grid and returns false.
constexpr float kMinRepeatConfidence = 0.45f;
// Degrees passed to the analysis as its skew search range, but only when the caller asks for the
// angle; otherwise the range is 0.
constexpr float kSkewSearchRange = 12.0f;
// In AnalyseNewSeed, detected angles beyond this many degrees are treated as 0, which gives the
// full-image quad.
constexpr float kMaxDeskewAngle = 12.0f;
// Percent bounds used by AnalyseNewSeed and RedetectSeedPattern when snapping.
constexpr float kMinSnapScale = 40.0f;
constexpr float kMaxSnapScale = 240.0f;

void SetRepeat(SeedRecord& record, float left, float top, float right, float bottom) {
  record.RepeatLeft = left;
  record.RepeatTop = top;
  record.RepeatRight = right;
  record.RepeatBottom = bottom;
}

// detectedRepeat keeps the rectangle as detected, in left, top, right, bottom order.
void CopyRepeatToDetected(SeedRecord& record) {
  record.detectedRepeat[0] = record.RepeatLeft;
  record.detectedRepeat[1] = record.RepeatTop;
  record.detectedRepeat[2] = record.RepeatRight;
  record.detectedRepeat[3] = record.RepeatBottom;
}

// A whole number of periods from the image's top-left corner, as near the middle as
// that allows.
float CentredRepeatStart(float imageSize, float period) {
  // A zero period means no repeat on this axis; the start is 0 and no division happens.
  if (std::fabs(period) <= kFloatEpsilon) return 0.0f;
  // Example: image 350, period 100 gives floor(3.5) = 3, floor(1.5) = 1, so the start is 100.
  // Image 250, period 25 gives 10 periods, 5, so the start is 125.
  return std::floor(std::floor(imageSize / period) * 0.5f) * period;
}

// The two scales next to the preferred one at which the canvas holds a whole number of
// repeats: high for the lower count, low for the higher count.
void SnapCandidates(float& high, float& low, float canvas, float period, float preferred, float minimum,
                    float maximum) {
  // repeats is the count at 100 %; n is the count at the preferred scale. low is the scale giving
  // ceil(n) repeats and high the one giving floor(n). Example: canvas 1024, period 100, preferred
  // 100 gives n = 10.24, low = 93.09 and high = 102.4.
  const float repeats = canvas / period;
  const float n = repeats / (preferred * 0.01f);
  low = 100.0f * repeats / std::ceil(n);
  // With fewer than one repeat at the preferred scale, both candidates become the scale at which
  // the canvas holds exactly one repeat.
  high = std::floor(n) == 0.0f ? low : 100.0f * repeats / std::floor(n);
  // When high exceeds the maximum, both candidates use low. Otherwise, when low is under the
  // minimum, both use high. A candidate can therefore still lie outside the range.
  if (high > maximum) high = low;
  else if (low < minimum) low = high;
}

// Corners of the loaded image turned by -angle, (x, y) -> (x cos a + y sin a,
// -x sin a + y cos a) with a the angle, so that for a positive angle the top edge climbs
// to the right like the pattern; then stretched so that their bounding box is the image
// again. The result is the quad whose edges follow the rotated pattern.
void CalcDeskewQuad(TIntPoint quad[4], float angle, uint32_t width, uint32_t height) {
  const double w = width;
  const double h = height;
  // Corners are top-left, top-right, bottom-left, bottom-right. Q[0]-Q[1] is then the top edge and
  // Q[0]-Q[2] the left edge, as AnalyseNewSeed relies on.
  double corners[4][2] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
  if (std::fabs(angle) > kFloatEpsilon) {
    // Degrees to radians.
    const double a = angle * 0.017453292;
    const double c = std::cos(a);
    const double s = std::sin(a);
    // Running bounding box of the turned corners.
    double lo[2] = {1e300, 1e300};
    double hi[2] = {-1e300, -1e300};
    for (auto& p : corners) {
      const double x = p[0] * c + p[1] * s;
      const double y = -p[0] * s + p[1] * c;
      p[0] = x;
      p[1] = y;
      for (int axis = 0; axis < 2; ++axis) {
        lo[axis] = std::min(lo[axis], p[axis]);
        hi[axis] = std::max(hi[axis], p[axis]);
      }
    }
    for (auto& p : corners) {
      // Shifts and stretches so the box spans 0..w and 0..h. For a positive angle the top-right
      // corner has the least y and lands at y = 0, while the top-left sits lower.
      p[0] = (p[0] - lo[0]) * w / (hi[0] - lo[0]);
      p[1] = (p[1] - lo[1]) * h / (hi[1] - lo[1]);
    }
  }
  for (int i = 0; i < 4; ++i) {
    const float x = RoundAwayFromZero(static_cast<float>(corners[i][0]));
    const float y = RoundAwayFromZero(static_cast<float>(corners[i][1]));
    // Rounding away from zero can pass an edge; the clamp keeps each corner inside the image.
    quad[i].x = static_cast<int32_t>(std::clamp(x, 0.0f, static_cast<float>(width)));
    quad[i].y = static_cast<int32_t>(std::clamp(y, 0.0f, static_cast<float>(height)));
  }
}

}  // namespace

void CalcSeedReferenceSize(uint32_t& refWidth, uint32_t& refHeight, uint32_t seedWidth, uint32_t seedHeight,
                           uint32_t textureWidth, uint32_t textureHeight) {
  // Fits the shorter side to the texture. Example: a 1000 x 500 seed for a 256 x 256 texture gives
  // 512 x 256.
  if (seedWidth < seedHeight) {
    refWidth = textureWidth;
    refHeight = textureWidth * seedHeight / seedWidth;
  } else {
    refHeight = textureHeight;
    refWidth = textureHeight * seedWidth / seedHeight;
  }
  // When the fit would be larger than the seed, the seed's own size is used. Example: a 400 x 400
  // seed for a 1024 texture stays 400 x 400.
  if (refWidth > seedWidth || refHeight > seedHeight) {
    refWidth = seedWidth;
    refHeight = seedHeight;
  }
}

void CalcRotatedRepeatSize(float& width, float& height, float angle, const float base1[2], const float base2[2],
                           uint32_t seedWidth, uint32_t seedHeight) {
  uint32_t analysisWidth;
  uint32_t analysisHeight;
  // The vectors are rounded at analysis resolution and the result is converted back to seed
  // pixels.
  CalcAnalysisSize(seedWidth, seedHeight, analysisWidth, analysisHeight);
  const double toX = static_cast<double>(analysisWidth) / seedWidth;
  const double toY = static_cast<double>(analysisHeight) / seedHeight;
  double v1[2] = {base1[0] * toX, base1[1] * toY};
  double v2[2] = {base2[0] * toX, base2[1] * toY};
  if (std::fabs(angle) > kFloatEpsilon) {
    // Degrees to radians; the rotation has the same form as the deskew quad's.
    const double t = angle * 0.0055555557 * 3.141592653589793;
    const double c = std::cos(t);
    const double s = std::sin(t);
    for (double* v : {v1, v2}) {
      const double x = v[0] * c + v[1] * s;
      const double y = v[1] * c - v[0] * s;
      v[0] = x;
      v[1] = y;
    }
  }
  // CalcRepeatableSize works on whole-pixel vectors.
  const int r1[2] = {static_cast<int>(RoundAwayFromZero(static_cast<float>(v1[0]))),
                     static_cast<int>(RoundAwayFromZero(static_cast<float>(v1[1])))};
  const int r2[2] = {static_cast<int>(RoundAwayFromZero(static_cast<float>(v2[0]))),
                     static_cast<int>(RoundAwayFromZero(static_cast<float>(v2[1])))};
  uint32_t repeatWidth;
  uint32_t repeatHeight;
  int used1[2];
  int used2[2];
  CalcRepeatableSize(repeatWidth, repeatHeight, used1, used2, r1, r2);
  double w = repeatWidth;
  double h = repeatHeight;
  // Axis-aligned vectors keep their sub-pixel period.
  if (r1[1] == 0 && r1[0] != 0) w = v1[0] / r1[0] * w;
  // The same correction as for the width, using the second vector's y component.
  if (r2[0] == 0 && r2[1] != 0) h = v2[1] / r2[1] * h;
  // The result is floored at 1, so a zero extent in DetectSeedPattern can only come from its
  // image-size checks.
  width = static_cast<float>(std::max(w * seedWidth / analysisWidth, 1.0));
  height = static_cast<float>(std::max(h * seedHeight / analysisHeight, 1.0));
}

bool DetectSeedPattern(TSeedAnalysisHost& host, SeedRecord& record, const TBitmap3U8& image, float* angle,
                       TSeedPatternStats* stats) {
  TBusyCursorScope busy(host);
  // Cleared first, so every false return leaves no rectangle. When the analysis itself fails,
  // detectedRepeat is left as it was.
  SetRepeat(record, 0, 0, 0, 0);
  record.needsGrid = false;
  float base1[2];
  float base2[2];
  float confidence;
  float detectedAngle;
  if (!AnalyseSeedPattern(base1, base2, confidence, detectedAngle, angle != nullptr ? kSkewSearchRange : 0.0f, image))
    return false;
  if (stats != nullptr) *stats = {true, {base1[0], base1[1]}, {base2[0], base2[1]}, detectedAngle, confidence};
  DebugTrace("detectedAngle: %f\n", static_cast<double>(detectedAngle));
  // The angle is reported even when confidence is too low for a repeat.
  if (angle != nullptr) *angle = detectedAngle;
  if (confidence < kMinRepeatConfidence) {
    record.needsGrid = true;
    // Copies the cleared zero rectangle into detectedRepeat.
    CopyRepeatToDetected(record);
    return false;
  }
  const auto imageWidth = static_cast<float>(image.GetWidth());
  const auto imageHeight = static_cast<float>(image.GetHeight());
  float w;
  float h;
  // Turning by minus the detected angle levels the lattice.
  CalcRotatedRepeatSize(w, h, -detectedAngle, base1, base2, image.GetWidth(), image.GetHeight());
  // A repeat longer than the image drops that axis to 0. The seed then needs a grid, but the call
  // still returns true and the other axis keeps its period.
  if (RoundAwayFromZero(w) > imageWidth) w = 0;
  if (RoundAwayFromZero(h) > imageHeight) h = 0;
  if (std::fabs(w) <= kFloatEpsilon || std::fabs(h) <= kFloatEpsilon) {
    DebugTrace("||| needs grid pattern |||\n");
    record.needsGrid = true;
  }
  // A zero axis starts at 0 and has zero extent.
  const float left = CentredRepeatStart(imageWidth, w);
  const float top = CentredRepeatStart(imageHeight, h);
  SetRepeat(record, left, top, left + w, top + h);
  CopyRepeatToDetected(record);
  return true;
}

int SnapSeedScaleToPattern(TSeedAnalysisHost& host, float& hScale, float& vScale, float preferredH,
                           float preferredV, float minimum, float maximum, const SeedRecord& record,
                           uint32_t seedWidth, uint32_t seedHeight, uint32_t canvasWidth, uint32_t canvasHeight) {
  // Starting from the record's scales means an axis without a repeat keeps its scale.
  hScale = record.HScale;
  vScale = record.VScale;
  float periodX = record.RepeatRight - record.RepeatLeft;
  float periodY = record.RepeatBottom - record.RepeatTop;

  uint32_t textureWidth;
  uint32_t textureHeight;
  host.GetTextureSize(textureWidth, textureHeight);
  uint32_t refWidth;
  uint32_t refHeight;
  CalcSeedReferenceSize(refWidth, refHeight, seedWidth, seedHeight, textureWidth, textureHeight);
  DebugTrace("seedRefWidth: %u, seedRefHeight: %u\n", refWidth, refHeight);
  // Periods are measured at the reference size. Example: a 1000 x 500 seed for a 256 texture has
  // reference 512 x 256, so a 100-pixel period becomes 51.2.
  if (refWidth != seedWidth || refHeight != seedHeight) {
    periodX = static_cast<float>(refWidth) * periodX / static_cast<float>(seedWidth);
    periodY = static_cast<float>(refHeight) * periodY / static_cast<float>(seedHeight);
  }
  const bool horizontal = std::fabs(periodX) > kFloatEpsilon;
  const bool vertical = std::fabs(periodY) > kFloatEpsilon;
  if (!horizontal && !vertical) return 0;

  // For an axis without a repeat, both candidates stay the record's scale.
  float sHigh = record.HScale;
  float sLow = record.HScale;
  float tHigh = record.VScale;
  float tLow = record.VScale;
  if (horizontal) SnapCandidates(sHigh, sLow, static_cast<float>(canvasWidth), periodX, preferredH, minimum, maximum);
  if (vertical) SnapCandidates(tHigh, tLow, static_cast<float>(canvasHeight), periodY, preferredV, minimum, maximum);

  const float lock = record.ScaleLocked ? 1.0f : 0.0f;
  // Ties go to the earlier pair because the comparison is strict. Example: candidates 102.4/93.09
  // and 105.57/95.97 at preferred 100. Unlocked, pair 2 costs 6.43, the least, giving 102.4 and
  // 95.97. Locked, pair 0 costs 7.97 + 3.17 = 11.14 against 12.86 for pair 2, giving 102.4 and
  // 105.57.
  const float pairs[4][2] = {{sHigh, tHigh}, {sLow, tLow}, {sHigh, tLow}, {sLow, tHigh}};
  float bestCost = 0;
  for (int i = 0; i < 4; ++i) {
    const float s = pairs[i][0];
    const float t = pairs[i][1];
    const float cost = std::fabs(s - preferredH) + std::fabs(t - preferredV) + lock * std::fabs(s - t);
    if (i == 0 || cost < bestCost) {
      bestCost = cost;
      hScale = s;
      vScale = t;
    }
  }
  int bits = 0;
  // A bit is set only for an axis with a repeat whose chosen scale lies within range.
  if (horizontal && hScale >= minimum && hScale <= maximum) bits |= kSnapHorizontalInRange;
  if (vertical && vScale >= minimum && vScale <= maximum) bits |= kSnapVerticalInRange;
  return bits;
}

bool AnalyseNewSeed(TSeedAnalysisHost& host, SeedRecord& record, TSeedPatternStats* stats) {
  float angle = 0;
  // Passing the angle turns on the skew search; the repeat comes out in loaded-image pixels.
  const bool found = DetectSeedPattern(host, record, *record.loaded, &angle, stats);
  if (std::fabs(angle) > kMaxDeskewAngle) angle = 0;
  const uint32_t loadedWidth = record.loaded->GetWidth();
  const uint32_t loadedHeight = record.loaded->GetHeight();
  CalcDeskewQuad(record.Q, angle, loadedWidth, loadedHeight);
  // detectedQ keeps the quad as first computed.
  for (int i = 0; i < 4; ++i) record.detectedQ[i] = record.Q[i];
  if (!StraightenSeed(host, record)) return false;
  // Without a repeat, the seed is still straightened and its scales are left unchanged.
  if (!found) return true;

  // The straightened image is the deskew quad stretched onto width x height, so the
  // repeat scales by the image's sides over the quad's top and left edges (for the
  // full-image quad, the loaded image's sides).
  const uint32_t width = record.straightened->GetWidth();
  const uint32_t height = record.straightened->GetHeight();
  const float scaleX = static_cast<float>(width) / QuadEdgeLength(record.Q[0], record.Q[1]);
  const float scaleY = static_cast<float>(height) / QuadEdgeLength(record.Q[0], record.Q[2]);
  // The offsets are scaled along with the extents, so the rectangle stays the same number of
  // periods from the corner.
  SetRepeat(record, record.RepeatLeft * scaleX, record.RepeatTop * scaleY, record.RepeatRight * scaleX,
            record.RepeatBottom * scaleY);
  CopyRepeatToDetected(record);

  uint32_t textureWidth;
  uint32_t textureHeight;
  host.GetTextureSize(textureWidth, textureHeight);
  float h;
  float v;
  // The preferred scales are 100 %. The seed size is the straightened image and the canvas is the
  // texture.
  SnapSeedScaleToPattern(host, h, v, 100, 100, kMinSnapScale, kMaxSnapScale, record, width, height, textureWidth,
                         textureHeight);
  // The range bits are ignored; the chosen scales are stored either way.
  record.HScale = h;
  record.VScale = v;
  return true;
}

bool RedetectSeedPattern(TSeedAnalysisHost& host, SeedRecord& record) {
  // Straightens by the record's present quad. Detection then runs without a skew search, so the
  // quad is kept.
  if (!StraightenSeed(host, record)) return false;
  // With no repeat found, the scales are left as they are and the call still returns true.
  if (!DetectSeedPattern(host, record, *record.straightened, nullptr)) return true;
  uint32_t textureWidth;
  uint32_t textureHeight;
  host.GetTextureSize(textureWidth, textureHeight);
  float h;
  float v;
  // Preferring the present scales keeps the snapped values near what is already set.
  SnapSeedScaleToPattern(host, h, v, record.HScale, record.VScale, kMinSnapScale, kMaxSnapScale, record,
                         record.straightened->GetWidth(), record.straightened->GetHeight(), textureWidth,
                         textureHeight);
  record.HScale = h;
  record.VScale = v;
  return true;
}
