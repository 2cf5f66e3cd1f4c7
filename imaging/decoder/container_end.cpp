/*
 * Gives, by format, the offset where a file's image ends. For WebP this is the RIFF size, for JP2
 * the codestream box's end, and for other formats the file's size, which is also used when the
 * container cannot be read.
 */
#include "imaging/decoder/container_end.h"

#include <cstring>

#include "imaging/decoder/byte_walker.h"
#include "imaging/decoder/jp2_boxes.h"

namespace {

// "RIFF", the byte count that follows (little-endian), "WEBP".
uint64_t RiffEnd(TImageFileSource& source) {
  uint8_t header[12];
  if (source.ReadAt(0, header, sizeof header) != sizeof header || std::memcmp(header, "RIFF", 4) != 0)
    return source.Size();
  // The count leaves out "RIFF" and itself, hence the 8. An end past the file is cut to its size.
  const uint64_t end = 8 + uint64_t{Little32(header + 4)};
  return end < source.Size() ? end : source.Size();
}

// The end of the first codestream box.
uint64_t Jp2End(TImageFileSource& source) {
  uint64_t start = 0, end = 0;
  return FindJp2Codestream(source, start, end) && end != 0 ? end : source.Size();
}

}  // namespace

uint64_t ContainerEnd(FREE_IMAGE_FORMAT fif, TImageFileSource& source) {
  switch (fif) {
    case FIF_WEBP:
      return RiffEnd(source);
    case FIF_JP2:
      return Jp2End(source);
    default:
      return source.Size();
  }
}
