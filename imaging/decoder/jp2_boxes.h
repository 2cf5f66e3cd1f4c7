// The boxes of a JP2 file, for the JPEG 2000 check of pixel_data_extent.h and the file's end
// of container_end.h: each box is led by its length (4 bytes, counting the box; 1: an 8-byte
// length follows the type; 0: up to the end of the file) and its type; the first codestream
// box (jp2c) holds the codestream.
#pragma once

#include <cstdint>
#include <cstring>

#include "imaging/decoder/byte_walker.h"

// The codestream box's contents in [start, end), both 0 where the boxes end without one.
// False where a box before it, or it, does not lie within the file.
inline bool FindJp2Codestream(TImageFileSource& source, uint64_t& start, uint64_t& end) {
  start = end = 0;
  for (uint64_t at = 0; at < source.Size();) {
    uint8_t box[16];
    if (source.ReadAt(at, box, 8) != 8) return false;
    uint64_t length = Big32(box), headerBytes = 8;
    if (length == 1) {
      if (source.ReadAt(at + 8, box + 8, 8) != 8) return false;
      length = Big64(box + 8);
      headerBytes = 16;
    } else if (length == 0) {
      length = source.Size() - at;
    }
    if (length < headerBytes || length > source.Size() - at) return false;
    if (std::memcmp(box + 4, "jp2c", 4) == 0) {
      start = at + headerBytes;
      end = at + length;
      return true;
    }
    at += length;
  }
  return true;
}
