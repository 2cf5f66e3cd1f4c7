// Generated seed images for the pattern analysis tests: lattices, bricks and stripes
// with exactly known periods and angles.
//
// The analysis works on the circular autocorrelation, where the lattice also comes back
// wrapped from the opposite edge. Sizes that leave half a period over put those wrapped
// peaks between the lattice points, as far as possible from where the peak walks look.
#pragma once

#include <cmath>
#include <cstdint>

#include "imaging/bitmap1.h"
#include "imaging/bitmap3.h"
#include "seed_analysis/seed_analysis_host.h"
#include "synthesis/seed_record.h"

namespace seed_fixtures {

// Black round dots of the radius on white, one at (originX + i periodX, originY + j periodY).
inline void DrawDotLattice(TBitmap3U8& image, uint32_t width, uint32_t height, int periodX, int periodY, int radius) {
  image.Create(width, height, 255);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const int dx = static_cast<int>(x) % periodX - periodX / 2;
      const int dy = static_cast<int>(y) % periodY - periodY / 2;
      const uint8_t v = dx * dx + dy * dy <= radius * radius ? 0 : 255;
      image.SetPixelValue(static_cast<int>(x), static_cast<int>(y), v, v, v);
    }
  }
}

// Bricks of brickWidth x brickHeight with mortar lines of the given thickness; each
// row is shifted rowShift pixels further than the one above.
inline void DrawBricks(TBitmap3U8& image, uint32_t width, uint32_t height, int brickWidth, int brickHeight,
                       int mortar, int rowShift) {
  image.Create(width, height, 255);
  for (uint32_t y = 0; y < height; ++y) {
    const int row = static_cast<int>(y) / brickHeight;
    const int shift = row * rowShift % brickWidth;
    for (uint32_t x = 0; x < width; ++x) {
      const bool joint = static_cast<int>(y) % brickHeight < mortar ||
                         (static_cast<int>(x) + shift) % brickWidth < mortar;
      if (joint) image.SetPixelValue(static_cast<int>(x), static_cast<int>(y), 220, 220, 210);
      else image.SetPixelValue(static_cast<int>(x), static_cast<int>(y), 150, 60, 40);
    }
  }
}

// Value of a pattern at (x, y) after turning it by angle degrees so that level lines
// climb to the right on screen: the pattern is sampled at the position turned back.
template <class Pattern>
void DrawRotated(TBitmap3U8& image, uint32_t width, uint32_t height, double angle, Pattern pattern) {
  image.Create(width, height, 255);
  const double a = angle * 3.141592653589793 / 180.0;
  const double c = std::cos(a);
  const double s = std::sin(a);
  const double cx = width / 2.0;
  const double cy = height / 2.0;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const double px = x + 0.5 - cx;
      const double py = y + 0.5 - cy;
      const double u = px * c - py * s;
      const double v = px * s + py * c;
      const uint8_t g = pattern(u, v);
      image.SetPixelValue(static_cast<int>(x), static_cast<int>(y), g, g, g);
    }
  }
}

// Dark bands of a third of the period, across y.
inline uint8_t Stripes(double /*u*/, double v, double period) {
  const double f = v / period - std::floor(v / period);
  return f < 1.0 / 3.0 ? 40 : 210;
}

// Dark dots on a rectangular lattice.
inline uint8_t Dots(double u, double v, double periodX, double periodY, double radius) {
  const double fx = u - periodX * std::floor(u / periodX) - periodX / 2;
  const double fy = v - periodY * std::floor(v / periodY) - periodY / 2;
  return fx * fx + fy * fy <= radius * radius ? 30 : 225;
}

// Luminance plane of a generated image (the images are grey).
inline void GreyPlane(TBitmap1U8& plane, const TBitmap3U8& image) {
  plane.Create(image.GetWidth(), image.GetHeight(), 255);
  for (uint32_t y = 0; y < image.GetHeight(); ++y)
    for (uint32_t x = 0; x < image.GetWidth(); ++x)
      plane.At(static_cast<int>(x), static_cast<int>(y)) =
          static_cast<const uint8_t*>(image.PixelPtr(static_cast<int>(x), static_cast<int>(y)))[0];
}

// A host without a user interface that counts what the analysis asked of it.
class TTestHost : public TSeedAnalysisHost {
 public:
  TTestHost(uint32_t textureWidth, uint32_t textureHeight) : width_(textureWidth), height_(textureHeight) {}
  void GetTextureSize(uint32_t& width, uint32_t& height) const override {
    width = width_;
    height = height_;
  }
  void BeginBusyCursor() override { ++busyDepth; ++busyCalls; }
  void EndBusyCursor() override { --busyDepth; }
  void SetRescalePending() override { rescalePending = true; }

  int busyDepth = 0;
  int busyCalls = 0;
  bool rescalePending = false;

 private:
  uint32_t width_;
  uint32_t height_;
};

// A seed record whose images are freed however the test ends.
struct TOwnedSeed {
  TOwnedSeed() = default;
  ~TOwnedSeed() { FreeSeedImages(record); }
  TOwnedSeed(const TOwnedSeed&) = delete;
  TOwnedSeed& operator=(const TOwnedSeed&) = delete;
  SeedRecord record;
};

}  // namespace seed_fixtures
