// Walking a JPEG file's markers (for jpeg_scan_walk.h and jpeg_frame.h): the marker
// codes the walks need, and the next marker found as libjpeg finds it, past any other bytes.
#pragma once

#include <cstdint>

#include "imaging/decoder/byte_walker.h"

constexpr uint8_t kJpegTemporary = 0x01, kJpegFirstRestart = 0xD0, kJpegLastRestart = 0xD7,
                  kJpegStartOfImage = 0xD8, kJpegEndOfImage = 0xD9, kJpegStartOfScan = 0xDA;

// A start of frame (SOF0 to SOF15), not the Huffman table, arithmetic conditioning and
// extension markers that share the range.
inline bool IsJpegFrame(uint8_t code) {
  return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

// Moves past the next marker: an 0xFF whose code is none of the stuffed zero, another 0xFF
// (fill) and the restart markers, which entropy-coded data holds. False at the end of the
// file.
inline bool NextJpegMarker(TByteWalker& bytes, uint8_t& code) {
  for (;;) {
    if (!bytes.SkipPast(0xFF)) return false;
    do {
      if (!bytes.Next(code)) return false;
    } while (code == 0xFF);
    if (code != 0x00 && (code < kJpegFirstRestart || code > kJpegLastRestart)) return true;
  }
}
