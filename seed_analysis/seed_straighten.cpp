/*
 * Finds the rectangle that a four-corner quad depicts and fills a straightened bitmap with it.
 * CalcQuadAspectRatio measures the quad's two mid-lines and shortens the one whose far end lies
 * nearer a vanishing point, taken from the quad-to-unit-square matrix. CalcStraightenedSize turns
 * that ratio into a pixel size. WarpQuadToBitmap either copies the source or warps it.
 * StraightenSeed joins these to a SeedRecord, reusing record.straightened between calls.
 */
#include "seed_analysis/seed_straighten.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "imaging/utilities.h"

namespace {

// Ratios beyond 5 (or below 1/5) are clamped, and sides shorter than 32 pixels are raised to 32.
constexpr float kMaxStraightenRatio = 5.0f;
constexpr uint32_t kMinStraightenedSide = 32;

bool SamePoint(TIntPoint a, TIntPoint b) { return a.x == b.x && a.y == b.y; }

float Distance(const float point[2], TIntPoint to) {
  const float dx = point[0] - static_cast<float>(to.x);
  const float dy = point[1] - static_cast<float>(to.y);
  return std::sqrt(dx * dx + dy * dy);
}

// length scaled by d2 / d1, in the form (1 - (d1 - d2) / d1) x length.
float ScaleByDistances(float length, float d1, float d2) { return (1.0f - (d1 - d2) / d1) * length; }

bool IsFullRectangle(const TIntPoint q[4], int32_t width, int32_t height) {
  return SamePoint(q[0], TIntPoint{0, 0}) && SamePoint(q[1], TIntPoint{width, 0}) &&
         SamePoint(q[2], TIntPoint{0, height}) && SamePoint(q[3], TIntPoint{width, height});
}

}  // namespace

float QuadEdgeLength(TIntPoint a, TIntPoint b) {
  const float dx = static_cast<float>(b.x - a.x);
  const float dy = static_cast<float>(b.y - a.y);
  return std::sqrt(dx * dx + dy * dy);
}

// m[0], m[3], m[6] and m[1], m[4], m[7] are each divided by their last entry; a last entry within
// kFloatEpsilon of zero means the edges are parallel.
void CalcVanishingPoints(float vp1[2], float vp2[2], TIntPoint p0, TIntPoint p1, TIntPoint p2, TIntPoint p3) {
  float m[9];
  QuadToRectMatrix(m, p0, p1, p2, p3, 1, 1);
  if (std::fabs(m[6]) > kFloatEpsilon) {
    vp1[0] = m[0] / m[6];
    vp1[1] = m[3] / m[6];
  } else {
    vp1[0] = vp1[1] = kVanishingAtInfinity;
  }
  if (std::fabs(m[7]) > kFloatEpsilon) {
    vp2[0] = m[1] / m[7];
    vp2[1] = m[4] / m[7];
  } else {
    vp2[0] = vp2[1] = kVanishingAtInfinity;
  }
}

float CalcQuadAspectRatio(TIntPoint p0, TIntPoint p1, TIntPoint p2, TIntPoint p3) {
  if (SamePoint(p2, p0) || SamePoint(p1, p0) || SamePoint(p3, p1) || SamePoint(p3, p2)) return 1.0f;
  // Mid-points use integer division, so odd sums round toward zero.
  const TIntPoint left{(p0.x + p2.x) / 2, (p0.y + p2.y) / 2};
  const TIntPoint right{(p1.x + p3.x) / 2, (p1.y + p3.y) / 2};
  const TIntPoint top{(p0.x + p1.x) / 2, (p0.y + p1.y) / 2};
  const TIntPoint bottom{(p2.x + p3.x) / 2, (p2.y + p3.y) / 2};
  float width = QuadEdgeLength(left, right);
  float height = QuadEdgeLength(top, bottom);
  float vp1[2];
  float vp2[2];
  CalcVanishingPoints(vp1, vp2, p0, p1, p2, p3);
  // The mid-line nearer a vanishing point looks shorter than it is.
  if (vp1[0] != kVanishingAtInfinity) height = ScaleByDistances(height, Distance(vp1, left), Distance(vp1, right));
  // Example: for the trapezoid (25,0), (75,0), (0,100), (100,100), the width is 75 and vp2 is
  // (50,-100), 200 from bottom and 100 from top, so the width becomes 0.5 x 75 = 37.5 and the
  // ratio 100 / 37.5.
  if (vp2[0] != kVanishingAtInfinity) width = ScaleByDistances(width, Distance(vp2, bottom), Distance(vp2, top));
  return height / width;
}

// Example: for the ratio 2.667 of that trapezoid, the longer side edges give h = round(sqrt(25^2 +
// 100^2)) = 103 and w = round(103 / 2.667) = 39.
void CalcStraightenedSize(uint32_t& width, uint32_t& height, float maxRatio, TIntPoint p0, TIntPoint p1,
                          TIntPoint p2, TIntPoint p3) {
  float ratio = CalcQuadAspectRatio(p0, p1, p2, p3);
  // Zero-length mid-lines give a ratio such as 0/0 or x/0; these fall back to 1.
  if (!std::isfinite(ratio) || ratio <= 0.0f) ratio = 1.0f;
  ratio = std::clamp(ratio, 1.0f / maxRatio, maxRatio);
  if (ratio >= 1.0f) {
    const float h = RoundAwayFromZero(std::max(QuadEdgeLength(p1, p3), QuadEdgeLength(p0, p2)));
    height = static_cast<uint32_t>(h);
    width = static_cast<uint32_t>(RoundAwayFromZero(h / ratio));
  } else {
    const float w = RoundAwayFromZero(std::max(QuadEdgeLength(p2, p3), QuadEdgeLength(p0, p1)));
    width = static_cast<uint32_t>(w);
    height = static_cast<uint32_t>(RoundAwayFromZero(w * ratio));
  }
  DebugTrace("vhRatio: %f, size: %ux%u\n", static_cast<double>(ratio), width, height);
}

void WarpQuadToBitmap(TBitmap3U8& destination, bool highQuality, TIntPoint p0, TIntPoint p1, TIntPoint p2,
                      TIntPoint p3, const TBitmap3U8& source) {
  const TIntPoint quad[4] = {p0, p1, p2, p3};
  // Only the corners in their own places copy; a mirrored quad of the same extent warps.
  if (destination.GetWidth() == source.GetWidth() && destination.GetHeight() == source.GetHeight() &&
      IsFullRectangle(quad, static_cast<int32_t>(source.GetWidth()), static_cast<int32_t>(source.GetHeight()))) {
    destination.CopyFrom(source);
  } else if (highQuality) {
    destination.WarpQuadBilinear(p0, p1, p2, p3, source);
  } else {
    destination.WarpQuad(p0, p1, p2, p3, source);
  }
}

// record.loaded must be set. The busy scope lasts the whole call. On failed allocation or sizing
// it returns false before the host is flagged.
bool StraightenSeed(TSeedAnalysisHost& host, SeedRecord& record) {
  TBusyCursorScope busy(host);
  if (record.straightened == nullptr) {
    record.straightened = new (std::nothrow) TBitmap3U8();
    if (record.straightened == nullptr) return false;
  }
  const TBitmap3U8& loaded = *record.loaded;
  const uint32_t width = loaded.GetWidth();
  const uint32_t height = loaded.GetHeight();
  const auto max = static_cast<uint32_t>(loaded.GetMaxValue());
  if (IsFullRectangle(record.Q, static_cast<int32_t>(width), static_cast<int32_t>(height))) {
    if (!record.straightened->CreateReuse(width, height, max)) return false;
    record.straightened->CopyFrom(loaded);
  } else {
    uint32_t w;
    uint32_t h;
    CalcStraightenedSize(w, h, kMaxStraightenRatio, record.Q[0], record.Q[1], record.Q[2], record.Q[3]);
    // A quad smaller than 32 pixels is stretched by the warp to fill the enlarged destination.
    if (!record.straightened->CreateReuse(std::max(w, kMinStraightenedSide), std::max(h, kMinStraightenedSide), max))
      return false;
    WarpQuadToBitmap(*record.straightened, true, record.Q[0], record.Q[1], record.Q[2], record.Q[3], loaded);
  }
  host.SetRescalePending();
  return true;
}
