#include <cstring>

#include "imaging/decoder/byte_walker.h"
#include "imaging/decoder/pixel_data_extent_checks.h"

// The first image of a GIF: its descriptor's size, then its LZW codes in sub-blocks, walked
// for the number of pixels they make (the decoder fills what they do not make with the
// background). Only the lengths of the code table's strings are kept. The codes' minimum
// size must be one the format allows, 2 to 8 bits (the decoder makes noise of others), and
// every pixel must name a colour of the table in use, the image's own or else the screen's
// (the decoder shows one beyond it as a colour of the table). A pixel is a code below the
// clear code, or one of the strings the table makes of such codes, so the codes below it
// tell every pixel's value.
bool GifDataFits(TImageFileSource& source) {
  uint8_t screen[13];
  if (source.ReadAt(0, screen, sizeof screen) != sizeof screen || std::memcmp(screen, "GIF", 3) != 0)
    return true;
  TByteWalker data(source, sizeof screen);
  // The colours of the table in use; 0 for none, where the decoder's own stands in.
  uint32_t colours = (screen[10] & 0x80u) != 0 ? 2u << (screen[10] & 7u) : 0;
  if (!data.Skip(3 * colours)) return false;
  uint8_t byte = 0;
  // Extensions (each a label and sub-blocks) up to the first image descriptor.
  const auto skipSubBlocks = [&data] {
    uint8_t size;
    do {
      if (!data.Next(size) || !data.Skip(size)) return false;
    } while (size != 0);
    return true;
  };
  for (;;) {
    if (!data.Next(byte)) return false;
    if (byte == 0x2C) break;
    if (byte != 0x21) return true;  // the trailer, or what the decoder will judge
    if (!data.Next(byte) || !skipSubBlocks()) return false;
  }
  uint8_t descriptor[9];
  for (uint8_t& b : descriptor)
    if (!data.Next(b)) return false;
  const uint64_t needed = uint64_t{Little16(descriptor + 4)} * Little16(descriptor + 6);
  if ((descriptor[8] & 0x80u) != 0) colours = 2u << (descriptor[8] & 7u);
  if ((descriptor[8] & 0x80u) != 0 && !data.Skip(3 * colours)) return false;
  uint8_t minimumBits;
  if (!data.Next(minimumBits)) return false;
  if (minimumBits < 2 || minimumBits > 8) return false;
  const uint32_t clear = 1u << minimumBits, end = clear + 1;
  uint16_t lengths[4096];
  for (uint32_t i = 0; i < clear; ++i) lengths[i] = 1;
  uint32_t codeBits = minimumBits + 1u, next = clear + 2, previous = 4096;
  uint32_t bits = 0, bitCount = 0, blockLeft = 0;
  uint64_t made = 0;
  while (made < needed) {
    while (bitCount < codeBits) {
      if (blockLeft == 0 && (!data.Next(byte) || (blockLeft = byte) == 0)) return false;
      if (!data.Next(byte)) return false;
      --blockLeft;
      bits |= uint32_t{byte} << bitCount;
      bitCount += 8;
    }
    const uint32_t code = bits & ((1u << codeBits) - 1u);
    bits >>= codeBits;
    bitCount -= codeBits;
    if (code == clear) {
      codeBits = minimumBits + 1u;
      next = clear + 2;
      previous = 4096;
      continue;
    }
    if (code == end || (code < clear && colours != 0 && code >= colours)) return false;
    uint32_t length;
    if (previous == 4096) {
      if (code >= clear) return false;
      length = 1;
    } else {
      if (code > next) return false;
      length = code == next ? lengths[previous] + 1u : lengths[code];
      if (next < 4096) {
        lengths[next] = static_cast<uint16_t>(lengths[previous] + 1u);
        if (++next == (1u << codeBits) && codeBits < 12) ++codeBits;
      }
    }
    made += length;
    previous = code;
  }
  return true;
}
