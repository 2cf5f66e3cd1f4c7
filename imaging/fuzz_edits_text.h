// Structure-aware edits of the text formats (fuzz_edit.h): XPM (its width or height raised,
// pixel rows dropped) and XBM (its width or height raised, rows of values dropped).
#pragma once

#include <cctype>

#include "imaging/fuzz_edit.h"

namespace fuzz_edit {

// The quoted strings of an XPM file: [begin, end) of each one's text.
inline std::vector<std::pair<size_t, size_t>> XpmStrings(const TFileBytes& bytes) {
  std::vector<std::pair<size_t, size_t>> strings;
  // Scanning starts at the first '{', so quotes before the array body are not collected; with no
  // '{' the list stays empty.
  const auto body = std::find(bytes.begin(), bytes.end(), '{');
  for (size_t at = static_cast<size_t>(body - bytes.begin()); at < bytes.size(); ++at) {
    if (bytes[at] == '/' && at + 1 < bytes.size() && bytes[at + 1] == '*') {  // a comment
      for (at += 2; at + 1 < bytes.size() && !(bytes[at] == '*' && bytes[at + 1] == '/');) ++at;
      ++at;
    } else if (bytes[at] == '"') {
      const size_t begin = at + 1;
      // A string with no closing quote is taken to run to the end of the file.
      while (++at < bytes.size() && bytes[at] != '"') {}
      strings.push_back({begin, at});
    }
  }
  return strings;
}

// The decimal number whose digits start at the offset replaced.
inline void ReplaceNumber(TFileBytes& bytes, size_t at, uint32_t value) {
  size_t end = at;
  while (end < bytes.size() && std::isdigit(bytes[end])) ++end;
  // With no digit at the offset nothing is erased and the digits are only inserted. The file grows
  // or shrinks by the change in digit count, so offsets taken earlier for later bytes no longer
  // hold.
  EraseBytes(bytes, at, end);
  const std::string digits = std::to_string(value);
  InsertBytes(bytes, at, TFileBytes(digits.begin(), digits.end()));
}

// The number in the decimal text at the offset, and where its digits start.
inline std::pair<uint32_t, size_t> NumberAt(const TFileBytes& bytes, size_t at) {
  while (at < bytes.size() && !std::isdigit(bytes[at])) ++at;
  uint32_t value = 0;
  // Reading stops once the value reaches 100000000, so at most nine digits are taken and the value
  // stays below 10^9, within 32 bits. With no digit left, the result is 0 at the file's end.
  for (size_t i = at; i < bytes.size() && std::isdigit(bytes[i]) && value < 100000000; ++i) value = value * 10 + (bytes[i] - '0');
  return {value, at};
}

// The width (0) or height (1) of XPM's values string (width, height, colours, characters
// per pixel), and where its digits start.
inline std::pair<uint32_t, size_t> XpmValue(const TFileBytes& bytes, const std::pair<size_t, size_t>& values, int which) {
  std::pair<uint32_t, size_t> number = NumberAt(bytes, values.first);
  for (int i = 0; i < which; ++i) {
    // For which = 1 the scan moves past the width's digits and reads the next number: in "16 8 2
    // 1" that gives 8.
    size_t after = number.second;
    while (after < bytes.size() && std::isdigit(bytes[after])) ++after;
    number = NumberAt(bytes, after);
  }
  // A number found only past the values string's closing quote is reported as 0 at the file's end,
  // which callers take as none.
  return number.second < values.second ? number : std::pair<uint32_t, size_t>{0, bytes.size()};
}

inline TEditResult RaiseXpmExtent(TFileBytes& bytes, TFuzzRandom& random, bool width) {
  const auto strings = XpmStrings(bytes);
  if (strings.empty()) return std::nullopt;
  const auto [value, at] = XpmValue(bytes, strings[0], width ? 0 : 1);
  if (at >= bytes.size()) return std::nullopt;
  const uint32_t raised = RaisedExtent(value, random, 1u << 20);
  ReplaceNumber(bytes, at, raised);
  return Printed("%s %u -> %u", width ? "width" : "height", value, raised);
}

// XBM's "#define <name>_width <n>" or "_height".
inline TEditResult RaiseXbmExtent(TFileBytes& bytes, TFuzzRandom& random, bool width) {
  const std::string key = width ? "_width" : "_height";
  const auto found = std::search(bytes.begin(), bytes.end(), key.begin(), key.end());
  if (found == bytes.end()) return std::nullopt;
  // The number read is the first digits after the first "_width" or "_height" in the file, past
  // any text between.
  const auto [value, at] = NumberAt(bytes, static_cast<size_t>(found - bytes.begin()) + key.size());
  if (at >= bytes.size()) return std::nullopt;
  const uint32_t raised = RaisedExtent(value, random, 1u << 20);
  ReplaceNumber(bytes, at, raised);
  return Printed("%s %u -> %u", width ? "width" : "height", value, raised);
}

}  // namespace fuzz_edit

inline std::vector<TFuzzEdit> XpmEdits() {
  using namespace fuzz_edit;
  return {
      {"raise the width", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) { return RaiseXpmExtent(bytes, random, true); }},
      {"raise the height", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) { return RaiseXpmExtent(bytes, random, false); }},
      {"drop pixel rows", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) -> TEditResult {
         const auto strings = XpmStrings(bytes);
         if (strings.empty()) return std::nullopt;
         // The values string is the first one; the last height strings are taken as the pixel
         // rows.
         const uint32_t height = XpmValue(bytes, strings[0], 1).first;
         if (height == 0 || height >= strings.size()) return std::nullopt;
         const size_t rows = strings.size() - height;  // the first pixel row's string
         // With seven strings (values, two colours, four rows) and height 4, rows is 3; first
         // falls in 3..6 and count keeps first + count within the seven.
         const size_t first = rows + random.Below(height), count = random.Between(1, std::min<size_t>(3, strings.size() - first));
         size_t from = strings[first].first - 1, to = strings[first + count - 1].second;  // whole lines
         while (from > 0 && bytes[from - 1] != '\n') --from;
         while (to < bytes.size() && bytes[to] != '\n') ++to;
         // Erasing through the newline removes each chosen line entirely.
         EraseBytes(bytes, from, std::min(to + 1, bytes.size()));
         return Printed("pixel rows %zu..%zu of %u dropped", first - rows + 1, first - rows + count, height);
       }},
  };
}

inline std::vector<TFuzzEdit> XbmEdits() {
  using namespace fuzz_edit;
  return {
      {"raise the width", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) { return RaiseXbmExtent(bytes, random, true); }},
      {"raise the height", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) { return RaiseXbmExtent(bytes, random, false); }},
      {"drop rows of values", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) -> TEditResult {
         std::vector<size_t> values;  // where each "0x" starts
         for (size_t at = 0; at + 1 < bytes.size(); ++at)
           if (bytes[at] == '0' && (bytes[at + 1] == 'x' || bytes[at + 1] == 'X')) values.push_back(at);
         const std::string key = "_width";
         const auto found = std::search(bytes.begin(), bytes.end(), key.begin(), key.end());
         const uint32_t width = found == bytes.end() ? 0 : NumberAt(bytes, static_cast<size_t>(found - bytes.begin())).first;
         // Each value holds eight pixels of a row, so width 10 gives two values per row; at least
         // two rows are needed.
         const size_t perRow = (width + 7) / 8;
         if (perRow == 0 || values.size() < 2 * perRow) return std::nullopt;
         // first is the index of a whole row's first value: with 12 values, perRow 2 and rows 3 it
         // is 0, 2, 4 or 6.
         const size_t rows = random.Between(1, 3), first = random.Below(values.size() / perRow - rows + 1) * perRow;
         const size_t last = std::min(values.size(), first + rows * perRow);
         // The cut ends at the next kept value, so separators after the dropped ones go too; when
         // the drop reaches the last value it ends at the closing brace.
         const size_t to = last < values.size() ? values[last] : static_cast<size_t>(std::find(bytes.begin() + values[first], bytes.end(), '}') - bytes.begin());
         EraseBytes(bytes, values[first], to);
         return Printed("%zu rows of %zu values from value %zu dropped", rows, perRow, first);
       }},
  };
}
