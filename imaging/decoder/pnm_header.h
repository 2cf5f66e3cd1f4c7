// The header of a PNM (P1 to P6) or PFM (PF, Pf) file, read as the formats define it, for
// the checks that weigh a file's raster against it: the magic number, then the width, the
// height and (but for the bitmaps P1 and P4) the largest sample value, each a decimal number
// led by whitespace and comments ('#' to the end of the line) and ended by whitespace; the
// raster begins after the one whitespace byte that ends the last. A PFM's third field is its
// scale, a decimal real on a line of its own whose sign gives the byte order (negative:
// little-endian). FreeImage's own reading takes any byte that is no digit for a separator
// (a width "-1" is 1, "120.5" two numbers) and a scale of 0 for little-endian.
#pragma once

#include <cstdint>

#include "imaging/decoder/image_file_source.h"

struct TPnmHeader {
  char kind = 0;  // '1' to '6' for P1 to P6, 'F' for colour PFM, 'f' for grey PFM
  uint64_t width = 0, height = 0;
  uint32_t maxValue = 1;  // 1 for bitmaps and PFM
  double scale = 0;       // PFM only
  uint64_t rasterAt = 0;  // where the samples begin

  bool Plain() const { return kind >= '1' && kind <= '3'; }
  bool Float() const { return kind == 'F' || kind == 'f'; }
  // Samples a pixel: 3 for PPM and colour PFM, else 1.
  unsigned Channels() const { return kind == '3' || kind == '6' || kind == 'F' ? 3 : 1; }
};

// The bytes that separate the header's fields and plain samples, and the digits of their numbers.
inline bool PnmWhitespace(uint8_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
inline bool PnmDigit(uint8_t c) { return c >= '0' && c <= '9'; }

enum class TPnmHeaderRead {
  kNotPnm,     // no PNM or PFM magic number
  kMalformed,  // a field that is not a whole positive number (a real other than 0 for the
               // scale), a largest value above 65535, or the file ends inside the header
  kRead,
};

TPnmHeaderRead ReadPnmHeader(TImageFileSource& source, TPnmHeader& header);
