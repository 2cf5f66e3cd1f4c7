/*
 * Pure functions that turn image sizes, option strings, pointer positions and timings into preview
 * settings. None keeps state, so callers pass the previous distance, pitch or smoothed time back
 * in on each call.
 */
#include "ui/material3d/preview_rules.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

constexpr float kNearest = 0.71f;
constexpr float kFarthest = 5.0f;

}  // namespace

int MipMapCountForArea(uint64_t area) {
  // Shifting by 20 floors to whole megapixels: 2048 x 1536 = 3145728 gives 3, and so 2 mip-maps.
  const uint64_t megapixels = area >> 20;
  if (megapixels <= 2) return 3;
  if (megapixels == 3) return 2;
  if (megapixels == 4) return 1;
  return 0;
}

std::string FirstDigitRun(const std::string& value) {
  const auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
  const auto begin = std::find_if(value.begin(), value.end(), isDigit);
  return std::string(begin, std::find_if_not(begin, value.end(), isDigit));
}

float LightXForPointer(int x, int width) {
  const int half = width / 2;
  return std::clamp(static_cast<float>(x - half) / static_cast<float>(half) * 2.0f, -2.0f, 2.0f);
}

float LightYForPointer(int y, int height) {
  const int half = height / 2;
  return std::clamp(static_cast<float>(half - y) / static_cast<float>(half) * 2.0f, -2.0f, 2.0f);
}

float WheelCameraDistance(float z, float r) {
  // The step grows from 0.05 * 0.55 next to the model to 1.0 * 0.55 at the far limit.
  const float step = ((z - kNearest) * 0.23310023f * 0.95f + 0.05f) * r * 55.0f * 0.01f;
  // At z = 2 and r = 1: (1.29 * 0.2331 * 0.95 + 0.05) * 0.55 ≈ 0.1846, giving 2.1846.
  return std::clamp(z + step, kNearest, kFarthest);
}

float DoubleClickCameraDistance(float z) { return z > 1.355f ? kNearest : 2.0f; }

float LimitPitchDelta(float pitch, float delta) {
  // Returns only the part of the change that reaches the limit, so 80 + 20 yields 10.
  if (pitch + delta > 90.0f) return 90.0f - pitch;
  if (pitch + delta < -90.0f) return -90.0f - pitch;
  return delta;
}

float FlickSpinSpeed(int dx, int width) {
  return std::clamp(static_cast<float>(dx) / static_cast<float>(width) * 96.0f, -32.0f, 32.0f);
}

// Weights the old value 4/5 and the new one 1/5: an old 40 with a new 20 gives 36.
float SmoothFrameTime(float smoothed, float dt) { return smoothed < 0.0f ? dt : (smoothed * 4.0f + dt) * 0.2f; }

float ClampLightLevel(float level) { return std::isnan(level) ? 0.0f : std::clamp(level, 0.0f, 1.0f); }
