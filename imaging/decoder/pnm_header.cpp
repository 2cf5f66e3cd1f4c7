/*
 * Reads a PNM or PFM header field by field through a TByteWalker that starts after the two-byte
 * magic. ReadNumber skips whitespace and comments, then parses a decimal number that must end in
 * whitespace. ReadScale parses the rest of a PFM's line as a real. ReadPnmHeader resets the
 * header, reads the width and height, then reads the scale or the largest value (P1 and P4 have
 * neither), and records where the raster starts.
 */
#include "imaging/decoder/pnm_header.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "imaging/decoder/byte_walker.h"

namespace {

// The next header number after whitespace and comments, with the whitespace byte that ends
// it read too; false for anything else, a number above limit or 0.
bool ReadNumber(TByteWalker& bytes, uint64_t limit, uint64_t& value) {
  uint8_t c = 0;
  for (;;) {
    if (!bytes.Next(c)) return false;
    if (c == '#' && !bytes.SkipPast('\n')) return false;
    if (c != '#' && !PnmWhitespace(c)) break;
  }
  value = 0;
  while (PnmDigit(c)) {
    value = value * 10 + (c - '0');
    // Checking after each digit keeps value from overflowing, since value * 10 + 9 fits in 64
    // bits; "65536" against limit 65535 fails at its last digit.
    if (value > limit || !bytes.Next(c)) return false;
  }
  // With no digits, value stays 0 and fails; a '#' straight after digits fails as non-whitespace.
  return value > 0 && PnmWhitespace(c);
}

// The rest of the line: a real number between blanks.
bool ReadScale(TByteWalker& bytes, double& scale) {
  std::string line;
  for (uint8_t c = 0; c != '\n';) {
    // The newline is read and dropped, so the raster starts after it.
    if (line.size() > 256 || !bytes.Next(c)) return false;
    if (c != '\n') line.push_back(static_cast<char>(c));
  }
  const char* start = line.c_str();
  char* end = nullptr;
  scale = std::strtod(start, &end);
  // "2.5e1" gives 25; "nan", 0 and text with no number are refused.
  if (end == start || !std::isfinite(scale) || scale == 0) return false;
  for (; *end != '\0'; ++end)
    if (!PnmWhitespace(static_cast<uint8_t>(*end))) return false;
  return true;
}

}  // namespace

TPnmHeaderRead ReadPnmHeader(TImageFileSource& source, TPnmHeader& header) {
  uint8_t magic[2];
  if (source.ReadAt(0, magic, sizeof magic) != sizeof magic || magic[0] != 'P' ||
      !((magic[1] >= '1' && magic[1] <= '6') || magic[1] == 'F' || magic[1] == 'f'))
    return TPnmHeaderRead::kNotPnm;
  header = TPnmHeader{};
  header.kind = static_cast<char>(magic[1]);
  TByteWalker bytes(source, sizeof magic);
  constexpr uint64_t kLargestSide = 0xFFFFFFFFu;
  if (!ReadNumber(bytes, kLargestSide, header.width) || !ReadNumber(bytes, kLargestSide, header.height))
    return TPnmHeaderRead::kMalformed;
  if (header.Float()) {
    if (!ReadScale(bytes, header.scale)) return TPnmHeaderRead::kMalformed;
  } else if (header.kind != '1' && header.kind != '4') {
    uint64_t maxValue = 0;
    if (!ReadNumber(bytes, 65535, maxValue)) return TPnmHeaderRead::kMalformed;
    header.maxValue = static_cast<uint32_t>(maxValue);
  }
  header.rasterAt = bytes.Position();
  return TPnmHeaderRead::kRead;
}
