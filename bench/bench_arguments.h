// Command-line numbers and JSON text for the benchmark programs. Every number is
// range-checked: a value that does not fit is refused, never wrapped.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

// The largest texture side the programs accept.
constexpr int64_t kBenchMaxSide = 16384;

// A whole decimal number in min..max, with nothing before or after it.
inline bool ParseNumber(const char* text, int64_t min, int64_t max, int64_t& value) {
  if (text == nullptr || *text == '\0' || *text == ' ' || *text == '+') return false;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text, &end, 10);
  if (end == text || *end != '\0' || errno == ERANGE || v < min || v > max) return false;
  value = v;
  return true;
}

// count numbers in min..max joined by separator ("640x480", "0,0,64,64").
inline bool ParseNumbers(const char* text, char separator, int count, int64_t min, int64_t max,
                         int64_t* values) {
  std::string rest = text;
  for (int i = 0; i < count; ++i) {
    const size_t at = i + 1 < count ? rest.find(separator) : std::string::npos;
    if (i + 1 < count && at == std::string::npos) return false;
    if (!ParseNumber(rest.substr(0, at).c_str(), min, max, values[i])) return false;
    rest = at == std::string::npos ? std::string() : rest.substr(at + 1);
  }
  return true;
}

// text as the inside of a JSON string.
inline std::string JsonEscaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      static const char hex[] = "0123456789abcdef";
      out += "\\u00";
      out += hex[u >> 4];
      out += hex[u & 15];
    } else {
      out += c;
    }
  }
  return out;
}
