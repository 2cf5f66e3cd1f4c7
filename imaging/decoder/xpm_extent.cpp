#include <cstdio>
#include <string>
#include <unordered_set>

#include "imaging/decoder/byte_walker.h"
#include "imaging/decoder/pixel_data_extent_checks.h"

namespace {

// The next string in double quotes: its length, and up to keep of its first characters in
// kept. False when the file ends first.
bool NextQuoted(TByteWalker& text, uint64_t& length, std::string* kept = nullptr, size_t keep = 0) {
  uint8_t c = 0;
  do {
    if (!text.Next(c)) return false;
  } while (c != '"');
  for (length = 0;; ++length) {
    if (!text.Next(c)) return false;
    if (c == '"') return true;
    if (kept != nullptr && kept->size() < keep) kept->push_back(static_cast<char>(c));
  }
}

}  // namespace

// C source: after the first '{', strings in double quotes, the first "width height colours
// characters-a-pixel", then one a colour (led by the characters that name it), then one a
// row that names each pixel by its characters. Every row must name all its pixels, each by
// a colour of the table: the decoder reads on past a short row, and shows a pixel named by no
// colour in the first colour (or black).
bool XpmDataFits(TImageFileSource& source) {
  TByteWalker text(source, 0);
  uint8_t c = 0;
  do {
    if (!text.Next(c)) return true;
  } while (c != '{');
  uint64_t length = 0;
  std::string values;
  if (!NextQuoted(text, length, &values, 80)) return false;
  long width = 0, height = 0, colours = 0, characters = 0;
  if (std::sscanf(values.c_str(), "%ld %ld %ld %ld", &width, &height, &colours, &characters) != 4 ||
      width <= 0 || height <= 0 || colours <= 0 || characters <= 0)
    return true;
  const auto pixelCharacters = static_cast<size_t>(characters);
  std::unordered_set<std::string> names;
  std::string name, row;
  for (long colour = 0; colour < colours; ++colour) {
    name.clear();
    if (!NextQuoted(text, length, &name, pixelCharacters)) return false;
    names.insert(name);
  }
  const uint64_t rowLength = static_cast<uint64_t>(width) * pixelCharacters;
  for (long y = 0; y < height; ++y) {
    row.clear();
    if (!NextQuoted(text, length, &row, rowLength) || length < rowLength) return false;
    for (size_t at = 0; at < row.size(); at += pixelCharacters)
      if (names.count(name.assign(row, at, pixelCharacters)) == 0) return false;
  }
  return true;
}
