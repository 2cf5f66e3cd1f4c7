#include "imaging/decoder/pixel_data_extent.h"

#include <cstring>
#include <vector>

namespace {

uint32_t Little16(const uint8_t* p) { return p[0] | (uint32_t{p[1]} << 8); }
uint32_t Big16(const uint8_t* p) { return (uint32_t{p[0]} << 8) | p[1]; }
uint64_t Big32(const uint8_t* p) { return (uint64_t{Big16(p)} << 16) | Big16(p + 2); }
uint64_t Big64(const uint8_t* p) { return (Big32(p) << 32) | Big32(p + 4); }

// The file's bytes in order from a start offset, read in blocks.
class TByteWalker {
 public:
  TByteWalker(TImageFileSource& source, uint64_t start) : source_(source), next_(start) {}

  // Where the next byte lies.
  uint64_t Position() const { return next_ - (filled_ - used_); }

  // False at the end of the file.
  bool Next(uint8_t& byte) {
    if (used_ == filled_) {
      filled_ = next_ < source_.Size() ? source_.ReadAt(next_, block_, sizeof block_) : 0;
      next_ += filled_;
      used_ = 0;
      if (filled_ == 0) return false;
    }
    byte = block_[used_++];
    return true;
  }

  // Moves past count bytes; false when the file ends first.
  bool Skip(uint64_t count) {
    if (count <= filled_ - used_) {
      used_ += count;
      return true;
    }
    next_ = Position() + count;
    used_ = filled_ = 0;
    return next_ <= source_.Size();
  }

 private:
  TImageFileSource& source_;
  uint64_t next_;
  uint8_t block_[1 << 16];
  size_t filled_ = 0;
  size_t used_ = 0;
};

// 18-byte header, optional identifier and colour map, then rows of pixels, uncompressed or
// in run-length packets (a count byte with the top bit for a run of one pixel value).
bool TargaDataFits(TImageFileSource& source) {
  uint8_t header[18];
  if (source.ReadAt(0, header, sizeof header) != sizeof header) return true;
  const unsigned type = header[2];
  const bool runLength = type >= 9 && type <= 11;
  if (!runLength && (type < 1 || type > 3)) return true;
  const uint64_t width = Little16(header + 12), height = Little16(header + 14);
  const unsigned pixelBytes = (header[16] + 7u) / 8u;
  if (width == 0 || height == 0 || pixelBytes == 0) return true;
  const uint64_t mapBytes = header[1] == 1 ? Little16(header + 5) * ((header[7] + 7u) / 8u) : 0;
  const uint64_t start = sizeof header + header[0] + mapBytes;
  const uint64_t pixels = width * height;
  if (!runLength) return start + pixels * pixelBytes <= source.Size();
  TByteWalker data(source, start);
  for (uint64_t done = 0; done < pixels;) {
    uint8_t packet;
    if (!data.Next(packet)) return false;
    const uint64_t count = (packet & 0x7Fu) + 1u;
    if (!data.Skip((packet & 0x80u) != 0 ? pixelBytes : count * pixelBytes)) return false;
    done += count;
  }
  return true;
}

// 128-byte header, then the rows of every plane, raw or run-length coded (a byte with the
// two top bits set counts the repeats of the byte after it); an 8-bit image of one plane
// (version 5) ends with its 256-colour palette, marked by 0x0C.
bool PcxDataFits(TImageFileSource& source) {
  uint8_t header[128];
  if (source.ReadAt(0, header, sizeof header) != sizeof header || header[0] != 0x0A) return true;
  const uint32_t xMin = Little16(header + 4), yMin = Little16(header + 6);
  const uint32_t xMax = Little16(header + 8), yMax = Little16(header + 10);
  if (xMax < xMin || yMax < yMin) return true;
  const uint64_t total = uint64_t{header[65]} * Little16(header + 66) * (yMax - yMin + 1);
  if (total == 0) return true;
  uint64_t end = source.Size();
  if (header[1] == 5 && header[3] == 8 && header[65] == 1) {
    uint8_t marker = 0;
    if (end < sizeof header + 769 || source.ReadAt(end - 769, &marker, 1) != 1 || marker != 0x0C) return false;
    end -= 769;
  }
  if (header[2] != 1) return sizeof header + total <= end;
  TByteWalker data(source, sizeof header);
  for (uint64_t done = 0; done < total;) {
    uint8_t byte;
    if (!data.Next(byte)) return false;
    if ((byte & 0xC0u) != 0xC0u) {
      ++done;
    } else {
      if (!data.Skip(1)) return false;
      done += byte & 0x3Fu;
    }
  }
  return data.Position() <= end;
}

// 26-byte header, three sections each led by its length (the third's is 8 bytes long in
// the large-document version 2), a compression code, then the rows of every channel: raw,
// or run-length (a table of each row's coded length, then the rows in PackBits).
bool PhotoshopDataFits(TImageFileSource& source) {
  uint8_t header[26];
  if (source.ReadAt(0, header, sizeof header) != sizeof header || std::memcmp(header, "8BPS", 4) != 0) return true;
  const uint32_t version = Big16(header + 4), channels = Big16(header + 12), depth = Big16(header + 22);
  const uint64_t height = Big32(header + 14), width = Big32(header + 18);
  if ((version != 1 && version != 2) || channels == 0 || channels > 56 || height == 0 || width == 0 || depth == 0)
    return true;
  uint64_t at = sizeof header;
  for (int section = 0; section < 3; ++section) {
    const size_t lengthBytes = section == 2 && version == 2 ? 8 : 4;
    uint8_t length[8];
    if (source.ReadAt(at, length, lengthBytes) != lengthBytes) return false;
    const uint64_t skip = lengthBytes == 8 ? Big64(length) : Big32(length);
    if (skip > source.Size()) return false;
    at += lengthBytes + skip;
  }
  uint8_t compression[2];
  if (source.ReadAt(at, compression, 2) != 2) return false;
  at += 2;
  const uint64_t rowBytes = (width * depth + 7) / 8, rows = channels * height;
  if (Big16(compression) == 0) return at + rows * rowBytes <= source.Size();
  if (Big16(compression) != 1) return true;
  const unsigned countBytes = version == 2 ? 4 : 2;
  TByteWalker counts(source, at), data(source, at + rows * countBytes);
  for (uint64_t row = 0; row < rows; ++row) {
    uint64_t coded = 0;
    for (unsigned i = 0; i < countBytes; ++i) {
      uint8_t byte;
      if (!counts.Next(byte)) return false;
      coded = (coded << 8) | byte;
    }
    uint64_t decoded = 0;
    while (coded > 0) {
      uint8_t code;
      if (!data.Next(code)) return false;
      --coded;
      const uint64_t literal = code < 128 ? code + 1u : 0, repeat = code > 128 ? 257u - code : 0;
      const uint64_t codedBytes = code < 128 ? literal : code > 128 ? 1 : 0;
      if (codedBytes > coded || !data.Skip(codedBytes)) return false;
      coded -= codedBytes;
      decoded += literal + repeat;
    }
    if (decoded != rowBytes) return false;
  }
  return true;
}

// The first image of a GIF: its descriptor's size, then its LZW codes in sub-blocks, walked
// for the number of pixels they make (the decoder fills what they do not make with the
// background). Only the lengths of the code table's strings are kept.
bool GifDataFits(TImageFileSource& source) {
  uint8_t screen[13];
  if (source.ReadAt(0, screen, sizeof screen) != sizeof screen || std::memcmp(screen, "GIF", 3) != 0) return true;
  TByteWalker data(source, sizeof screen);
  if ((screen[10] & 0x80u) != 0 && !data.Skip(3u << ((screen[10] & 7u) + 1))) return false;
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
  if ((descriptor[8] & 0x80u) != 0 && !data.Skip(3u << ((descriptor[8] & 7u) + 1))) return false;
  uint8_t minimumBits;
  if (!data.Next(minimumBits)) return false;
  if (minimumBits < 2 || minimumBits > 11) return true;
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
    if (code == end) return false;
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

// A JPEG 2000 codestream: the image and tile grid of its SIZ segment, then tile-parts, each
// led by a SOT segment that gives its length. Every tile of the grid must have a tile-part,
// and no tile-part may run past the end; the decoder leaves missing tiles empty.
bool Jpeg2000DataFits(TImageFileSource& source) {
  uint8_t header[40];
  if (source.ReadAt(0, header, sizeof header) != sizeof header || Big16(header) != 0xFF4F || Big16(header + 2) != 0xFF51)
    return true;
  const uint64_t width = Big32(header + 8), height = Big32(header + 12);
  const uint64_t tileWidth = Big32(header + 24), tileHeight = Big32(header + 28);
  const uint64_t tileX = Big32(header + 32), tileY = Big32(header + 36);
  if (tileWidth == 0 || tileHeight == 0 || width <= tileX || height <= tileY) return true;
  const uint64_t tiles = ((width - tileX + tileWidth - 1) / tileWidth) * ((height - tileY + tileHeight - 1) / tileHeight);
  if (tiles > 65535) return false;
  std::vector<bool> present(tiles, false);
  uint64_t found = 0;
  // The main header's segments from SIZ on, each a marker and a length that counts itself.
  uint64_t at = 2;
  uint8_t segment[12];
  for (;;) {
    if (source.ReadAt(at, segment, 4) != 4 || segment[0] != 0xFF) return false;
    if (segment[1] == 0x90) break;
    at += 2 + Big16(segment + 2);
  }
  // Tile-parts: SOT, its length (10), the tile's index, the tile-part's length from the SOT
  // on (0: up to the end of the codestream).
  for (;;) {
    if (source.ReadAt(at, segment, 12) != 12 || Big16(segment) != 0xFF90) return false;
    const uint64_t tile = Big16(segment + 4), length = Big32(segment + 6);
    if (tile >= tiles) return false;
    if (!present[tile]) ++found;
    present[tile] = true;
    if (length == 0) break;
    at += length;
    if (at > source.Size()) return false;
    uint8_t marker[2];
    if (source.ReadAt(at, marker, 2) != 2 || Big16(marker) != 0xFF90) break;
  }
  return found == tiles;
}

}  // namespace

bool PixelDataFits(FREE_IMAGE_FORMAT fif, TImageFileSource& source) {
  switch (fif) {
    case FIF_TARGA:
      return TargaDataFits(source);
    case FIF_PCX:
      return PcxDataFits(source);
    case FIF_PSD:
      return PhotoshopDataFits(source);
    case FIF_GIF:
      return GifDataFits(source);
    case FIF_J2K:
      return Jpeg2000DataFits(source);
    default:
      return true;
  }
}
