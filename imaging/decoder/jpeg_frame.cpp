#include "imaging/decoder/jpeg_frame.h"

#include <memory>

#include "imaging/decoder/byte_walker.h"
#include "imaging/decoder/jpeg_markers.h"

// The header: its length, precision, height, width and number of components, then each
// component's identifier, sampling factors (horizontal in the high four bits) and
// quantisation table.
std::optional<TJpegFrame> ReadJpegFrame(TImageFileSource& source, uint64_t start) {
  uint8_t soi[2];
  if (source.ReadAt(start, soi, 2) != 2 || soi[0] != 0xFF || soi[1] != kJpegStartOfImage) return std::nullopt;
  auto bytes = std::make_unique<TByteWalker>(source, start + 2);
  uint8_t code = 0;
  while (NextJpegMarker(*bytes, code) && code != kJpegEndOfImage && code != kJpegStartOfScan) {
    if (code == kJpegTemporary || code == kJpegStartOfImage) continue;  // markers without a length
    uint8_t header[8];
    const size_t needed = IsJpegFrame(code) ? sizeof header : 2;
    if (!bytes->Read(header, needed) || Big16(header) < needed) return std::nullopt;
    if (needed == 2) {
      if (!bytes->Skip(Big16(header) - 2)) return std::nullopt;
      continue;
    }
    TJpegFrame frame;
    frame.code = code;
    frame.height = Big16(header + 3);
    frame.width = Big16(header + 5);
    for (unsigned i = 0; i < header[7]; ++i) {
      uint8_t component[3];
      if (!bytes->Read(component, sizeof component)) return std::nullopt;
      frame.components.push_back({unsigned{component[1]} >> 4, unsigned{component[1]} & 15u});
    }
    return frame;
  }
  return std::nullopt;
}
