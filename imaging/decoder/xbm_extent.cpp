#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "imaging/decoder/byte_walker.h"
#include "imaging/decoder/pixel_data_extent_checks.h"

namespace {

// The next line, without its end; false at the end of the file.
bool NextLine(TByteWalker& text, std::string& line) {
  line.clear();
  uint8_t c = 0;
  bool any = false;
  while (text.Next(c)) {
    any = true;
    if (c == '\n') return true;
    if (line.size() < 512) line.push_back(static_cast<char>(c));
  }
  return any;
}

bool StartsWith(const std::string& line, const char* start) { return line.compare(0, std::strlen(start), start) == 0; }

}  // namespace

// C source: "#define <name>_width <w>" and "_height <h>" lines, then the line that declares
// the array ("static char", "static unsigned char", or "static short" in the older form of
// 16-bit values with rows padded to 16 pixels where they end within a value's first byte),
// and from the next line on its values: hexadecimal numbers ("0x" and digits) separated by
// commas and white space, a row's bytes padded to whole bytes. The decoder takes the values
// from the line after the declaration, skipping any other character, up to as many as the
// size needs: every one of those must be a number of the list, before its closing brace and
// anything else. A list cut short, or a size raised past it, otherwise takes its missing
// values from the digits of whatever follows.
bool XbmDataFits(TImageFileSource& source) {
  TByteWalker text(source, 0);
  std::string line;
  long width = -1, height = -1;
  bool shorts = false;
  for (;;) {
    if (!NextLine(text, line)) return true;
    char name[513];
    long value = 0;
    if (std::sscanf(line.c_str(), "#define %512s %ld", name, &value) == 2) {
      const char* suffix = std::strrchr(name, '_');
      suffix = suffix != nullptr ? suffix + 1 : name;
      if (std::strcmp(suffix, "width") == 0) width = value;
      if (std::strcmp(suffix, "height") == 0) height = value;
      continue;
    }
    shorts = StartsWith(line, "static short ");
    if (shorts || StartsWith(line, "static char ") || StartsWith(line, "static unsigned char ")) break;
  }
  if (width <= 0 || height <= 0) return true;
  const uint64_t padding = shorts && width % 16 >= 1 && width % 16 <= 8 ? 1 : 0;
  const uint64_t bytes = ((static_cast<uint64_t>(width) + 7) / 8 + padding) * static_cast<uint64_t>(height);
  const uint64_t values = shorts ? (bytes + 1) / 2 : bytes;
  const auto isSeparator = [](uint8_t c) { return c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  uint8_t c = 0;
  bool opened = false;  // the list's opening brace, where it has a line of its own
  for (uint64_t value = 0; value < values; ++value) {
    for (;;) {
      if (!text.Next(c)) return false;
      if (c == '{' && value == 0 && !opened) opened = true;
      else if (!isSeparator(c)) break;
    }
    // "0x" and a digit or more, then a separator (after the last value, anything).
    uint8_t x = 0;
    if (c != '0' || !text.Next(x) || (x != 'x' && x != 'X') || !text.Next(c) || !std::isxdigit(c)) return false;
    while (text.Next(c) && std::isxdigit(c)) {}
    if (value + 1 < values && !isSeparator(c)) return false;
  }
  return true;
}
