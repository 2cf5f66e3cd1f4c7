// The boxes of a JP2 file, for the JPEG 2000 check of pixel_data_extent.h, the file's end of
// container_end.h and the size of declared_pixels.h: each box is led by its length (4 bytes,
// counting the box; 1: an 8-byte length follows the type; 0: up to the end of the boxes around
// it) and its type; a superbox's contents are boxes in turn. The first codestream box (jp2c)
// holds the codestream, the header superbox (jp2h) the image header box (ihdr).
#pragma once

#include <cstdint>
#include <cstring>

#include "imaging/decoder/byte_walker.h"

// The contents [start, end) of the first box of the type among the boxes in [from, to), both 0
// where they end without one. False where a box before it, or it, does not lie within them.
inline bool FindJp2Box(TImageFileSource& source, uint64_t from, uint64_t to, const char (&type)[5],
                       uint64_t& start, uint64_t& end) {
  start = end = 0;
  for (uint64_t at = from; at < to;) {
    uint8_t box[16];
    if (to - at < 8 || source.ReadAt(at, box, 8) != 8) return false;
    uint64_t length = Big32(box), headerBytes = 8;
    if (length == 1) {
      if (to - at < 16 || source.ReadAt(at + 8, box + 8, 8) != 8) return false;
      length = Big64(box + 8);
      headerBytes = 16;
    } else if (length == 0) {
      length = to - at;
    }
    if (length < headerBytes || length > to - at) return false;
    if (std::memcmp(box + 4, type, 4) == 0) {
      start = at + headerBytes;
      end = at + length;
      return true;
    }
    at += length;
  }
  return true;
}

// The codestream box's contents, as FindJp2Box gives them.
inline bool FindJp2Codestream(TImageFileSource& source, uint64_t& start, uint64_t& end) {
  return FindJp2Box(source, 0, source.Size(), "jp2c", start, end);
}
