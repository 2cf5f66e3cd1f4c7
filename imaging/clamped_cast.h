// Float to integer conversions that never leave the integer's range: NaN gives 0,
// values beyond the range give its nearest end, anything else is truncated.
#pragma once

#include <cstdint>
#include <limits>

template <class I>
inline I TruncateToInt(double v) {
  if (!(v == v)) return 0;
  if (v <= static_cast<double>(std::numeric_limits<I>::min())) return std::numeric_limits<I>::min();
  // For 64-bit types the maximum rounds up to 2^63 or 2^64, which is itself out of range.
  if (v >= static_cast<double>(std::numeric_limits<I>::max())) return std::numeric_limits<I>::max();
  return static_cast<I>(v);
}

// An integer limited to 0..255.
inline uint8_t ClampToByte(int64_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// trunc(clamp(v, 0, 255)), NaN giving 0; branch-free for the pixel loops.
inline uint8_t TruncateToByte(float v) {
  v = v > 0.0f ? v : 0.0f;
  v = v < 255.0f ? v : 255.0f;
  return static_cast<uint8_t>(v);
}

// A float channel value limited to 0..max (NaN giving 0), truncated for integer T.
template <class T>
inline T LimitToMax(float v, T max) {
  if (!(v > 0.0f)) return T(0);
  if (v >= static_cast<float>(max)) return max;
  return static_cast<T>(v);
}
