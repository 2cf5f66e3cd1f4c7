// Timing figures of the benchmark programs.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

using TClock = std::chrono::steady_clock;

inline double MillisecondsSince(TClock::time_point start) {
  return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
}

inline double Milliseconds(const std::function<void()>& work) {
  const auto start = TClock::now();
  work();
  return MillisecondsSince(start);
}

// The middle value (the mean of the two middle ones for an even count); -1 for none.
inline double Median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}
