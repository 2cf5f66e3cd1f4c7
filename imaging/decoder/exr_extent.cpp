#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "imaging/decoder/byte_walker.h"
#include "imaging/decoder/pixel_data_extent_checks.h"

namespace {

struct TExrChannel {
  uint32_t type;  // 0 unsigned int, 1 half, 2 float
  int64_t xSampling, ySampling;
};

// What one part of an OpenEXR file (the only one of a single-part file) declares for its
// pixel data.
struct TExrLayout {
  std::vector<TExrChannel> channels;
  int64_t xMin = 0, yMin = 0, xMax = -1, yMax = -1;  // the data window
  unsigned compression = 0;                          // 0 none, 1 RLE, 2 and 3 zlib, 4 to 9 others
  bool tiled = false;
  bool otherData = false;  // deep data, or a type of part this check does not know
  uint64_t tileWidth = 0, tileHeight = 0;
  unsigned levelMode = 0;   // 0 one level, 1 mipmap levels, 2 ripmap levels
  bool roundUp = false;     // level sizes rounded up, not down
  int64_t chunkCount = -1;  // as the header gives it, -1 where it gives none
};

int64_t Signed32(const uint8_t* p) { return static_cast<int32_t>(Little32(p)); }

// The number of multiples of step in [first, last].
uint64_t SampledWithin(int64_t first, int64_t last, int64_t step) {
  const auto floorDiv = [step](int64_t v) { return v >= 0 ? v / step : -((-v + step - 1) / step); };
  const int64_t count = floorDiv(last) - floorDiv(first - 1);
  return count > 0 ? static_cast<uint64_t>(count) : 0;
}

// A name ended by a zero byte, of at most 255 characters; false when it is longer or the
// file ends.
bool ReadName(TByteWalker& header, std::string& name) {
  name.clear();
  for (uint8_t c = 0; name.size() <= 255;) {
    if (!header.Next(c)) return false;
    if (c == 0) return true;
    name.push_back(static_cast<char>(c));
  }
  return false;
}

bool ReadLittle32(TByteWalker& header, uint32_t& value) {
  uint8_t bytes[4];
  if (!header.Read(bytes, sizeof bytes)) return false;
  value = Little32(bytes);
  return true;
}

// A header's attribute: a name, a type name and the value's size, the value following.
struct TExrAttribute {
  std::string name, type;  // the name empty at the header's end
  uint64_t size = 0;
};

// False when the name or the type name is too long, the size negative or the file ends.
bool ReadAttribute(TByteWalker& header, TExrAttribute& attribute) {
  uint32_t size = 0;
  if (!ReadName(header, attribute.name)) return false;
  if (attribute.name.empty()) return true;
  if (!ReadName(header, attribute.type) || !ReadLittle32(header, size) || size > 0x7FFFFFFFu) return false;
  attribute.size = size;
  return true;
}

// The channel list: entries of a name, the sample type (0 unsigned int, 1 half, 2 float),
// 4 bytes of flags, and the x and y sampling, up to an empty name, which must end the
// value's size bytes.
bool ReadChannels(TByteWalker& header, uint64_t size, std::vector<TExrChannel>& channels) {
  const uint64_t end = header.Position() + size;
  std::string name;
  for (;;) {
    if (!ReadName(header, name) || header.Position() > end) return false;
    if (name.empty()) return header.Position() == end;
    uint32_t numbers[4];  // type, flags, x and y sampling
    for (uint32_t& number : numbers)
      if (!ReadLittle32(header, number)) return false;
    channels.push_back({numbers[0], static_cast<int32_t>(numbers[2]), static_cast<int32_t>(numbers[3])});
  }
}

// The magic number and version 2, then the flags (0x200 a single tiled part, 0x800 deep
// data, 0x1000 several parts), then the headers from kExrHeaderAt on. False where the file
// does not begin so.
constexpr uint64_t kExrHeaderAt = 8;

bool ReadExrFlags(TImageFileSource& source, uint32_t& flags) {
  uint8_t start[kExrHeaderAt];
  if (source.ReadAt(0, start, sizeof start) != sizeof start || Little32(start) != 20000630 || start[4] != 2)
    return false;
  flags = Little32(start + 4);
  return true;
}

enum class TExrHeaderRead {
  kEnd,      // an empty header: the end of a multi-part file's list
  kRead,
  kUnknown,  // a header that cannot be read or makes no sense: the decoder's to judge
};

// One part's header, up to its empty name; tiled: the file's flag, which a multi-part file's
// parts replace by their type.
TExrHeaderRead ReadLayout(TByteWalker& header, bool tiled, TExrLayout& layout) {
  layout = TExrLayout{};
  layout.tiled = tiled;
  bool window = false, compression = false;
  TExrAttribute attribute;
  uint8_t value[16];
  for (bool first = true;; first = false) {
    if (!ReadAttribute(header, attribute)) return TExrHeaderRead::kUnknown;
    if (attribute.name.empty()) {
      if (first) return TExrHeaderRead::kEnd;
      break;
    }
    const std::string& name = attribute.name;
    if (name == "channels") {
      if (!ReadChannels(header, attribute.size, layout.channels)) return TExrHeaderRead::kUnknown;
      continue;
    }
    if (name == "type") {
      std::string type(attribute.size < 32 ? attribute.size : 0, '\0');
      if (!header.Read(reinterpret_cast<uint8_t*>(type.data()), type.size()) ||
          !header.Skip(attribute.size - type.size()))
        return TExrHeaderRead::kUnknown;
      layout.tiled = type == "tiledimage";
      layout.otherData = !layout.tiled && type != "scanlineimage";
      continue;
    }
    const bool read = (name == "dataWindow" && attribute.size == 16) ||
                      (name == "compression" && attribute.size == 1) || (name == "tiles" && attribute.size == 9) ||
                      (name == "chunkCount" && attribute.size == 4);
    if (!read) {
      if (!header.Skip(attribute.size)) return TExrHeaderRead::kUnknown;
      continue;
    }
    if (!header.Read(value, attribute.size)) return TExrHeaderRead::kUnknown;
    if (name == "dataWindow") {
      layout.xMin = Signed32(value);
      layout.yMin = Signed32(value + 4);
      layout.xMax = Signed32(value + 8);
      layout.yMax = Signed32(value + 12);
      window = true;
    } else if (name == "compression") {
      layout.compression = value[0];
      compression = true;
    } else if (name == "tiles") {  // the tile's width and height, then the level and rounding modes
      layout.tileWidth = Little32(value);
      layout.tileHeight = Little32(value + 4);
      layout.levelMode = value[8] & 0x0Fu;
      layout.roundUp = (value[8] >> 4) == 1;
    } else {
      layout.chunkCount = Signed32(value);
    }
  }
  const auto valid = [&layout](const TExrChannel& channel) {
    return channel.type <= 2 && channel.xSampling > 0 && channel.ySampling > 0 &&
           (!layout.tiled || (channel.xSampling == 1 && channel.ySampling == 1));
  };
  const bool tilesValid = !layout.tiled || (layout.tileWidth > 0 && layout.tileHeight > 0 && layout.levelMode <= 2);
  return window && compression && !layout.channels.empty() && tilesValid &&
                 std::all_of(layout.channels.begin(), layout.channels.end(), valid) && layout.xMin <= layout.xMax &&
                 layout.yMin <= layout.yMax && layout.compression <= 9
             ? TExrHeaderRead::kRead
             : TExrHeaderRead::kUnknown;
}

// The sizes of the attribute types whose values the library reads by their type alone.
constexpr struct {
  const char* type;
  uint64_t size;
} kFixedSizes[] = {
    {"box2i", 16},    {"box2f", 16}, {"chromaticities", 32}, {"compression", 1}, {"deepImageState", 1},
    {"double", 8},    {"envmap", 1}, {"float", 4},           {"int", 4},         {"keycode", 28},
    {"lineOrder", 1}, {"m33f", 36},  {"m33d", 72},           {"m44f", 64},       {"m44d", 128},
    {"rational", 8},  {"tiledesc", 9}, {"timecode", 8},      {"v2i", 8},         {"v2f", 8},
    {"v2d", 16},      {"v3i", 12},   {"v3f", 12},            {"v3d", 24}};

// Whether an attribute's value is read as its size gives, moving past it. The library
// reads the values of fixed-size types, channel lists (up to their empty name) and preview
// images (their width and height, then 4 bytes a pixel) by their content, and the strings
// of a string vector by the sizes they give: each must make exactly the attribute's size.
// Float vectors are read 4 bytes a float; other values as their size gives.
bool ValueMakesItsSize(TByteWalker& header, const TExrAttribute& attribute) {
  for (const auto& fixed : kFixedSizes)
    if (attribute.type == fixed.type) return attribute.size == fixed.size && header.Skip(attribute.size);
  if (attribute.type == "chlist") {
    std::vector<TExrChannel> channels;
    return ReadChannels(header, attribute.size, channels);
  }
  if (attribute.type == "preview") {
    uint32_t width = 0, height = 0;
    return attribute.size >= 8 && ReadLittle32(header, width) && ReadLittle32(header, height) &&
           attribute.size - 8 == 4 * uint64_t{width} * height && header.Skip(attribute.size - 8);
  }
  if (attribute.type == "stringvector") {
    uint64_t read = 0;
    for (uint32_t length = 0; read < attribute.size; read += 4 + uint64_t{length})
      if (!ReadLittle32(header, length) || !header.Skip(length)) return false;
    return read == attribute.size;
  }
  return (attribute.type != "floatvector" || attribute.size % 4 == 0) && header.Skip(attribute.size);
}

// Scan lines a chunk holds under each compression.
uint64_t LinesPerChunk(unsigned compression) {
  static constexpr uint64_t kLines[10] = {1, 1, 1, 16, 32, 16, 32, 32, 32, 256};
  return kLines[compression];
}

// The bytes of lines first to last uncompressed: every channel's samples on those lines.
uint64_t RawBytes(const TExrLayout& layout, int64_t first, int64_t last) {
  uint64_t bytes = 0;
  for (const TExrChannel& channel : layout.channels)
    bytes += (channel.type == 1 ? 2u : 4u) * SampledWithin(layout.xMin, layout.xMax, channel.xSampling) *
             SampledWithin(first, last, channel.ySampling);
  return bytes;
}

// A level of a tiled part: its numbers in x and y, its size and its tiles across and down.
struct TTileLevel {
  int64_t levelX, levelY;
  uint64_t width, height, across, down;
};

// log2 of size, rounded down or up.
unsigned RoundLog2(uint64_t size, bool roundUp) {
  unsigned log = 0;
  bool rest = false;
  for (; size > 1; size >>= 1, ++log) rest = rest || (size & 1u) != 0;
  return log + (roundUp && rest ? 1 : 0);
}

// A side of level number `level`: the side halved that many times, rounded down or up, at least 1.
uint64_t LevelSide(uint64_t side, unsigned level, bool roundUp) {
  uint64_t levelSide = side >> level;
  if (roundUp && (levelSide << level) < side) ++levelSide;
  return levelSide > 0 ? levelSide : 1;
}

// The levels of a tiled part in the order of its chunk table: one level; mipmap levels, each
// half the last on both sides, down to 1 x 1 on the longer side; or ripmap levels, every
// pairing of the sizes in x with those in y, row by row.
std::vector<TTileLevel> TileLevels(const TExrLayout& layout) {
  const uint64_t width = static_cast<uint64_t>(layout.xMax - layout.xMin) + 1;
  const uint64_t height = static_cast<uint64_t>(layout.yMax - layout.yMin) + 1;
  const unsigned mipmaps = RoundLog2(std::max(width, height), layout.roundUp) + 1;
  const unsigned levelsX = layout.levelMode == 2 ? RoundLog2(width, layout.roundUp) + 1 : 1;
  const unsigned levelsY = layout.levelMode == 2 ? RoundLog2(height, layout.roundUp) + 1 : 1;
  std::vector<TTileLevel> levels;
  const auto add = [&](unsigned x, unsigned y) {
    const uint64_t w = LevelSide(width, x, layout.roundUp), h = LevelSide(height, y, layout.roundUp);
    levels.push_back({x, y, w, h, (w + layout.tileWidth - 1) / layout.tileWidth,
                      (h + layout.tileHeight - 1) / layout.tileHeight});
  };
  if (layout.levelMode == 1) {
    for (unsigned level = 0; level < mipmaps; ++level) add(level, level);
  } else {
    for (unsigned y = 0; y < levelsY; ++y)
      for (unsigned x = 0; x < levelsX; ++x) add(x, y);
  }
  return levels;
}

// The chunks the part's geometry makes: its lines in blocks of the compression's, or its
// tiles of every level (kTooMany where more than any file's table could hold).
constexpr uint64_t kTooMany = uint64_t{1} << 61;
uint64_t ChunksOf(const TExrLayout& layout) {
  if (!layout.tiled) {
    const uint64_t lines = LinesPerChunk(layout.compression);
    return (static_cast<uint64_t>(layout.yMax - layout.yMin) + lines) / lines;
  }
  uint64_t chunks = 0;
  for (const TTileLevel& level : TileLevels(layout)) {
    if (level.across >= kTooMany / level.down) return kTooMany;
    chunks += level.across * level.down;
    if (chunks >= kTooMany) return kTooMany;
  }
  return chunks;
}

// The bytes run-length codes make: a count byte, negative for that many bytes that follow,
// else for one byte that follows repeated count + 1 times; 0 for codes that run past the data.
uint64_t RunLengthBytes(const std::vector<uint8_t>& packed) {
  uint64_t made = 0;
  for (size_t at = 0; at < packed.size();) {
    const int count = static_cast<int8_t>(packed[at++]);
    at += count < 0 ? static_cast<size_t>(-count) : 1;
    made += count < 0 ? static_cast<uint64_t>(-count) : static_cast<uint64_t>(count) + 1;
    if (at > packed.size()) return 0;
  }
  return made;
}

// The bytes a zlib stream inflates to, counted up to limit + 1; 0 for a broken stream.
uint64_t InflatedBytes(std::vector<uint8_t>& packed, uint64_t limit) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return 0;
  stream.next_in = packed.data();
  stream.avail_in = static_cast<uInt>(packed.size());
  uint8_t out[1 << 14];
  uint64_t made = 0;
  int status = Z_OK;
  while (status == Z_OK && made <= limit) {
    stream.next_out = out;
    stream.avail_out = sizeof out;
    status = inflate(&stream, Z_NO_FLUSH);
    made += sizeof out - stream.avail_out;
  }
  inflateEnd(&stream);
  return status == Z_STREAM_END ? made : 0;
}

// Whether chunk data of packed bytes holds raw bytes once unpacked. Data no smaller than
// that is taken as stored raw; smaller data of an uncompressed file is short, and empty data
// is short under every compression (the decoders of some leave its lines as they were).
// Run-length and zlib data is unpacked to measure where asked; the codes of the other
// compressions are left to the decoder.
bool ChunkHolds(TImageFileSource& source, uint64_t at, uint64_t packedBytes, unsigned compression,
                uint64_t raw, bool unpack) {
  if (packedBytes >= raw) return true;
  if (compression == 0 || packedBytes == 0) return false;
  if (!unpack || compression > 3) return true;
  std::vector<uint8_t> packed(packedBytes);
  if (source.ReadAt(at, packed.data(), packed.size()) != packed.size()) return false;
  return (compression == 1 ? RunLengthBytes(packed) : InflatedBytes(packed, raw)) == raw;
}

// The chunks of the first part, the one the decoder reads, at the offsets of its table
// (tableAt), each after the tables' end: in a multi-part file the part's number (0), then the
// first line's y, or the tile's place in its level and the level's numbers in x and y, as the
// chunk's place in the table gives them; the data's size, then the data, which must lie
// within the file and hold what its lines or its tile hold uncompressed (ChunkHolds). The
// data of the first chunk and of the last of the whole image (the last of the first level)
// is unpacked to measure, that of the others not, since that would cost as much again as the
// decoder's own unpacking: a data window raised past the data falls short in its last chunk
// (taller) or in every chunk (wider).
bool FirstPartChunksHold(TImageFileSource& source, const TExrLayout& layout, bool multiPart, uint64_t tableAt,
                         uint64_t tablesEnd) {
  TByteWalker table(source, tableAt);
  // The next chunk: the numbers it must lead with, the bytes of its data uncompressed.
  const auto chunkHolds = [&](std::initializer_list<int64_t> leading, uint64_t raw, bool unpack) {
    uint8_t offset[8], start[7 * 4];
    const size_t startBytes = 4 * ((multiPart ? 1 : 0) + leading.size() + 1);
    if (!table.Read(offset, sizeof offset)) return false;
    const uint64_t at = Little32(offset) | (uint64_t{Little32(offset + 4)} << 32);
    if (at < tablesEnd || at > source.Size() - startBytes || source.ReadAt(at, start, startBytes) != startBytes)
      return false;
    const uint8_t* number = start;
    if (multiPart && Signed32(start) != 0) return false;
    number += multiPart ? 4 : 0;
    for (const int64_t expected : leading) {
      if (Signed32(number) != expected) return false;
      number += 4;
    }
    const int64_t packedBytes = Signed32(number);
    return packedBytes >= 0 && static_cast<uint64_t>(packedBytes) <= source.Size() - at - startBytes &&
           ChunkHolds(source, at + startBytes, static_cast<uint64_t>(packedBytes), layout.compression, raw, unpack);
  };
  if (!layout.tiled) {
    const uint64_t lines = LinesPerChunk(layout.compression), chunks = ChunksOf(layout);
    for (uint64_t chunk = 0; chunk < chunks; ++chunk) {
      const int64_t first = layout.yMin + static_cast<int64_t>(chunk * lines);
      const int64_t last = std::min(first + static_cast<int64_t>(lines) - 1, layout.yMax);
      if (!chunkHolds({first}, RawBytes(layout, first, last), chunk == 0 || chunk + 1 == chunks)) return false;
    }
    return true;
  }
  uint64_t pixelBytes = 0;
  for (const TExrChannel& channel : layout.channels) pixelBytes += channel.type == 1 ? 2 : 4;
  bool firstLevel = true;
  for (const TTileLevel& level : TileLevels(layout)) {
    for (uint64_t down = 0; down < level.down; ++down)
      for (uint64_t across = 0; across < level.across; ++across) {
        const uint64_t width = std::min(layout.tileWidth, level.width - across * layout.tileWidth);
        const uint64_t height = std::min(layout.tileHeight, level.height - down * layout.tileHeight);
        const bool ends = firstLevel && ((across == 0 && down == 0) ||
                                         (across + 1 == level.across && down + 1 == level.down));
        if (!chunkHolds({static_cast<int64_t>(across), static_cast<int64_t>(down), level.levelX, level.levelY},
                        pixelBytes * width * height, ends))
          return false;
      }
    firstLevel = false;
  }
  return true;
}

}  // namespace

// The header of each part (one, or in a multi-part file a list ended by an empty header), a
// table of every chunk's offset (8 bytes each) for each part in turn, then the chunks. A
// part's chunks are its lines in blocks of the compression's (a scan-line part) or its tiles
// of every level (a tiled part); a count the header gives for them (a multi-part file's
// must) must be that number: the tables that follow lie where it puts them. The tables must
// lie within the file, and the first part's chunks hold what its geometry declares
// (FirstPartChunksHold): the decoder leaves the lines or tiles of a missing, misplaced or
// short chunk empty. Deep data and other kinds of part are left to the decoder.
bool OpenExrDataFits(TImageFileSource& source) {
  uint32_t flags = 0;
  if (!ReadExrFlags(source, flags)) return true;
  const bool multiPart = (flags & 0x1000u) != 0;
  if (!multiPart && (flags & 0x800u) != 0) return true;  // deep data
  TByteWalker header(source, kExrHeaderAt);
  std::vector<TExrLayout> parts;
  for (TExrLayout layout;;) {
    const TExrHeaderRead read = ReadLayout(header, (flags & 0x200u) != 0, layout);
    if (read == TExrHeaderRead::kUnknown) return true;
    if (read == TExrHeaderRead::kEnd) break;
    parts.push_back(layout);
    if (!multiPart) break;
  }
  if (parts.empty()) return true;
  const uint64_t tableAt = header.Position();
  uint64_t chunks = 0;
  for (const TExrLayout& part : parts) {
    if (part.otherData && part.chunkCount < 0) return true;
    const uint64_t count = part.otherData ? static_cast<uint64_t>(part.chunkCount) : ChunksOf(part);
    if ((part.chunkCount >= 0 && static_cast<uint64_t>(part.chunkCount) != count) || count >= kTooMany)
      return false;
    chunks += count;
  }
  const uint64_t tablesEnd = tableAt + 8 * chunks;
  if (tablesEnd > source.Size()) return false;
  return parts.front().otherData || FirstPartChunksHold(source, parts.front(), multiPart, tableAt, tablesEnd);
}

// The first part's header, as OpenExrDataFits reads it.
bool OpenExrWindowSize(TImageFileSource& source, uint64_t& width, uint64_t& height) {
  uint32_t flags = 0;
  if (!ReadExrFlags(source, flags)) return false;
  TByteWalker header(source, kExrHeaderAt);
  TExrLayout layout;
  if (ReadLayout(header, (flags & 0x200u) != 0, layout) != TExrHeaderRead::kRead) return false;
  width = static_cast<uint64_t>(layout.xMax - layout.xMin) + 1;
  height = static_cast<uint64_t>(layout.yMax - layout.yMin) + 1;
  return true;
}

// The header of each part (one, or in a multi-part file a list ended by an empty header),
// attribute by attribute: each must lie within the file, and its value make its size as the
// library reads it. The library makes a string, an unknown type's value or a preview image
// of the size the file gives and fills it a byte at a time, so a size beyond the file (or
// one read after a value that misled the walk) runs for many seconds.
bool OpenExrHeaderFits(TImageFileSource& source) {
  uint32_t flags = 0;
  if (!ReadExrFlags(source, flags)) return true;
  const bool multiPart = (flags & 0x1000u) != 0;
  TByteWalker header(source, kExrHeaderAt);
  TExrAttribute attribute;
  for (;;) {
    uint64_t attributes = 0;
    for (;; ++attributes) {
      if (!ReadAttribute(header, attribute)) return false;
      if (attribute.name.empty()) break;
      if (!ValueMakesItsSize(header, attribute)) return false;
    }
    if (!multiPart || attributes == 0) return true;
  }
}
