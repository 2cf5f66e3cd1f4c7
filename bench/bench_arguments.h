// Command-line numbers and JSON text for the benchmark programs. Every number is
// range-checked: a value that does not fit is refused, never wrapped.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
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

// What an option handler made of one "--name value" pair.
enum class TOptionResult { kTaken, kBadValue, kUnknown };
using TOptionHandler = std::function<TOptionResult(const std::string& name, const char* value)>;

// Hands every "--name value" pair of the command line to handle. False with a message naming
// the option (and the value) at the first unknown option, missing value or refused value.
inline bool ParseOptionPairs(int argc, char** argv, const TOptionHandler& handle, std::string& error) {
  for (int i = 1; i < argc; i += 2) {
    const std::string name = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : "";
    const TOptionResult result = handle(name, value);
    if (result == TOptionResult::kUnknown) {
      error = "unknown option " + name;
    } else if (i + 1 >= argc) {
      error = name + " needs a value";
    } else if (result == TOptionResult::kBadValue) {
      error = "bad value for " + name + ": " + value;
    } else {
      continue;
    }
    return false;
  }
  return true;
}

// Reports a refused command line on standard error: the program's name with the reason,
// then its usage; returns the exit code of a refusal (2).
inline int RefuseCommandLine(const char* program, const std::string& error, const char* usage) {
  std::fprintf(stderr, "%s: %s\nusage: %s\n", program, error.c_str(), usage);
  return 2;
}

// A number in min..max from an option's value, or kBadValue.
inline TOptionResult TakeNumber(const char* value, int64_t min, int64_t max, int64_t& number) {
  return ParseNumber(value, min, max, number) ? TOptionResult::kTaken : TOptionResult::kBadValue;
}

// A "WxH" size with sides in 1..kBenchMaxSide, or kBadValue.
inline TOptionResult TakeSize(const char* value, int64_t& width, int64_t& height) {
  int64_t size[2];
  if (!ParseNumbers(value, 'x', 2, 1, kBenchMaxSide, size)) return TOptionResult::kBadValue;
  width = size[0];
  height = size[1];
  return TOptionResult::kTaken;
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
