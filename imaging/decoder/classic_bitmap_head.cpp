/*
 * Rebuilds the head of a BMP file whose info header is 52, 56, 108 or 124 bytes long, and returns
 * empty for any other file or a read too short. The new head keeps the file header, cuts the info
 * header to 40 bytes and gives it that size, and keeps the three masks when the compression is 3
 * or 6. The palette is read from just after the original info header.
 */
#include "imaging/decoder/classic_bitmap_head.h"

#include <algorithm>

#include "imaging/decoder/byte_walker.h"

namespace {

constexpr size_t kFileHeaderBytes = 14, kClassicInfoBytes = 40, kMaskBytes = 12;
constexpr uint32_t kBitFields = 3, kAlphaBitFields = 6;

void PutLittle32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

std::vector<uint8_t> ClassicBitmapHead(TImageFileSource& source) {
  // The file header and the info header up to the end of its masks (at 40, 44, 48).
  uint8_t header[kFileHeaderBytes + kClassicInfoBytes + kMaskBytes];
  if (source.ReadAt(0, header, sizeof header) != sizeof header || header[0] != 'B' || header[1] != 'M')
    return {};
  const uint32_t infoBytes = Little32(header + kFileHeaderBytes);
  if (infoBytes != 52 && infoBytes != 56 && infoBytes != 108 && infoBytes != 124) return {};
  const unsigned bits = Little16(header + kFileHeaderBytes + 14);
  const uint32_t compression = Little32(header + kFileHeaderBytes + 16);
  const bool masks = compression == kBitFields || compression == kAlphaBitFields;
  uint64_t colours = 0;
  if (bits <= 8) {
    const uint64_t used = Little32(header + kFileHeaderBytes + 32), all = uint64_t{1} << bits;
    // A count of 0, or one above what the bits allow, takes every colour. For 8 bits that is 256
    // colours, or 1024 bytes.
    colours = used == 0 || used > all ? all : used;
  }
  std::vector<uint8_t> head(kFileHeaderBytes + kClassicInfoBytes + (masks ? kMaskBytes : 0) + 4 * colours, 0);
  // With masks, the whole 66-byte read is copied, so bytes 54 to 65 carry the red, green and blue
  // masks.
  std::copy_n(header, masks ? sizeof header : kFileHeaderBytes + kClassicInfoBytes, head.begin());
  PutLittle32(head.data() + kFileHeaderBytes, kClassicInfoBytes);
  // Compression 6 is written as 3, and the alpha mask at offset 52 is left behind.
  if (masks) PutLittle32(head.data() + kFileHeaderBytes + 16, kBitFields);
  const size_t paletteAt = head.size() - 4 * colours;
  // For example, an 8-bit 124-byte header with no count gives a head of 14+40+1024=1078 bytes,
  // with the palette read from offset 138.
  source.ReadAt(kFileHeaderBytes + infoBytes, head.data() + paletteAt, 4 * colours);
  return head;
}
