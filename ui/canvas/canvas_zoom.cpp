/*
 * Converts lengths between texture and display pixels at a fixed-point zoom and works out the
 * largest and the fitting zoom for a texture. It turns zoom codes into new zooms and button-enable
 * bits, and folds display drags into wrapped texture rolls. Products are formed in 64 bits and
 * narrowed through Saturate or Wrap, which keep no state. The fit and maximum that FitZoomFor and
 * MaxZoomFor return are what NextZoom, NextZoomStandalone and ZoomStateBits take as their bounds.
 */
#include "ui/canvas/canvas_zoom.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

int32_t Saturate(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// v mod size in 0 .. size - 1.
int32_t Wrap(int64_t v, uint32_t size) {
  if (size == 0) return 0;
  const int64_t r = v % int64_t{size};
  // C++ remainder keeps the sign of v, so a negative one is shifted up: v = -3 and size = 50 give
  // r = -3, returned as 47.
  return static_cast<int32_t>(r < 0 ? r + size : r);
}

float ClampPower(float power) {
  // A NaN fails every comparison, so the negated test sends it to 0.1 as well.
  if (!(power >= 0.1f)) return 0.1f;  // also not a number
  return std::min(power, 20.0f);
}

}  // namespace

int32_t ToDisplay(int64_t texturePixels, int32_t zoom) { return Saturate(texturePixels * zoom / kZoom100); }

int32_t ToDisplayRounded(int64_t texturePixels, int32_t zoom) {
  return Saturate((texturePixels * zoom + kZoom100 / 2) / kZoom100);
}

int32_t ToTexture(int64_t displayPixels, int32_t zoom) { return Saturate(displayPixels * kZoom100 / zoom); }

int32_t MaxZoomFor(uint32_t width, uint32_t height) {
  if (width == 0 || height == 0 || int64_t{width} * height <= kMaxDisplayPixels) return kZoom100;
  const double ratio = static_cast<double>(width) / height;
  // side is the display height whose area at this aspect stays within the bound: 8000 x 4000 gives
  // ratio 2, sqrt(13107200) floored to 3620, and 3620 x kZoom100 / 4000 = 237240.
  const int64_t side = static_cast<int64_t>(std::floor(std::sqrt(kMaxDisplayPixels / ratio)));
  return std::max<int32_t>(1, Saturate(side * kZoom100 / height));
}

int32_t FitZoomFor(uint32_t width, uint32_t height, bool tiledH, bool tiledV, int32_t windowW, int32_t windowH,
                   int32_t maxZoom) {
  const int64_t w = width, h = height;
  // Integer division: a tiled 1024 becomes 1024 + 2 x 170 = 1364.
  const int64_t tw = w + 2 * (tiledH ? w / 6 : 0);
  const int64_t th = h + 2 * (tiledV ? h / 6 : 0);
  const int64_t roomW = int64_t{windowW} - 16, roomH = int64_t{windowH} - 16;
  if (roomW <= 0 || roomH <= 0 || tw == 0 || th == 0) return kZoom100;
  // The usable width is the room's width or the room's height scaled to the texture's aspect,
  // whichever is smaller.
  const int64_t fitW = std::min(roomW, roomH * tw / th);
  return static_cast<int32_t>(std::clamp<int64_t>(fitW * kZoom100 / tw, 1, std::max(maxZoom, 1)));
}

int32_t NextZoom(int32_t code, float power, int32_t zoom, int32_t fit, int32_t maxZoom) {
  // Explicit zooms below the fit are raised to it, and the others are capped at maxZoom.
  if (code >= 0) return code < fit ? fit : std::min(code, maxZoom);
  switch (code) {
    case kZoomFit:
      return fit;
    case kZoomBelowFit:
      return static_cast<int32_t>(int64_t{fit} * 89 / 100);
    case kZoomStepIn:
      // 1.1235955 is about 1 / 0.89, so a step in roughly undoes a step out of the same power;
      // only maxZoom bounds it.
      return std::min<int64_t>(static_cast<int64_t>(std::pow(1.1235955, ClampPower(power)) * zoom), maxZoom);
    case kZoomStepOut: {
      const int64_t next = static_cast<int64_t>(std::pow(0.89, ClampPower(power)) * zoom);
      // A step that would go below half the fit is refused whole, leaving the zoom unchanged
      // rather than clamped.
      return next >= fit / 2 ? static_cast<int32_t>(next) : zoom;
    }
    default:
      return zoom;
  }
}

int32_t NextZoomStandalone(int32_t code, int32_t zoom, int32_t fit, int32_t maxZoom) {
  int64_t next = zoom;
  if (code >= 0) next = code;
  else if (code == kZoomFit) next = fit;
  else if (code == kStandaloneZoomNearFit) next = int64_t{fit} * 9 / 10;
  else if (code == kStandaloneZoomIn) next = int64_t{zoom} * 11 / 10;
  else if (code == kStandaloneZoomOut) next = int64_t{zoom} * 9 / 10;
  // Every result, explicit codes included, is clamped; min comes first, so fit / 2 wins when it
  // exceeds maxZoom.
  return static_cast<int32_t>(std::max<int64_t>(std::min<int64_t>(next, maxZoom), fit / 2));
}

int32_t ZoomStateBits(int32_t zoom, int32_t fit, int32_t maxZoom) {
  int32_t bits = 0;
  if (zoom < maxZoom) bits |= 8;
  if (zoom > fit / 2) bits |= 4;
  if (zoom != maxZoom) bits |= 2;
  if (std::abs(int64_t{zoom} - fit) > 1310) bits |= 1;
  return bits;
}

TIntPoint DisplayShiftToRoll(int32_t dx, int32_t dy, int32_t zoom, uint32_t width, uint32_t height) {
  // 5 display pixels at zoom 100000 are 5 x 262144 / 100000 = 13.1 texture pixels, truncated to 13
  // before wrapping.
  return TIntPoint{Wrap(int64_t{dx} * kZoom100 / zoom, width), Wrap(int64_t{dy} * kZoom100 / zoom, height)};
}

TIntPoint AddRolls(TIntPoint a, TIntPoint b, uint32_t width, uint32_t height) {
  return TIntPoint{Wrap(int64_t{a.x} + b.x, width), Wrap(int64_t{a.y} + b.y, height)};
}
