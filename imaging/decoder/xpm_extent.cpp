#include <cstdio>
#include <string>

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
// characters-a-pixel", then one a colour, then one a row that names each pixel by its
// characters. Every row must name all its pixels: the decoder reads on past a short row.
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
  for (long colour = 0; colour < colours; ++colour)
    if (!NextQuoted(text, length)) return false;
  const uint64_t rowLength = static_cast<uint64_t>(width) * static_cast<uint64_t>(characters);
  for (long row = 0; row < height; ++row)
    if (!NextQuoted(text, length) || length < rowLength) return false;
  return true;
}
