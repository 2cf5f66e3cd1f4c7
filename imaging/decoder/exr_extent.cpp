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

// What a scan-line OpenEXR image declares for its pixel data.
struct TExrLayout {
  std::vector<TExrChannel> channels;
  int64_t xMin = 0, yMin = 0, xMax = -1, yMax = -1;  // the data window
  unsigned compression = 0;                          // 0 none, 1 RLE, 2 and 3 zlib, 4 to 9 others
  uint64_t tableAt = 0;                              // where the chunk offsets follow the header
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

// The header of a single-part scan-line image (any other kind of file, and a header that
// makes no sense, is left to the decoder).
bool ReadLayout(TImageFileSource& source, TExrLayout& layout) {
  uint8_t start[8];
  if (source.ReadAt(0, start, sizeof start) != sizeof start || Little32(start) != 20000630 || start[4] != 2 ||
      (Little32(start + 4) & 0x1A00u) != 0)  // tiled, deep or multi-part
    return false;
  TByteWalker header(source, sizeof start);
  bool window = false, compression = false;
  TExrAttribute attribute;
  uint8_t value[16];
  for (;;) {
    if (!ReadAttribute(header, attribute)) return false;
    if (attribute.name.empty()) break;
    const bool channels = attribute.name == "channels";
    const bool read = (attribute.name == "dataWindow" && attribute.size == 16) ||
                      (attribute.name == "compression" && attribute.size == 1);
    if (channels && !ReadChannels(header, attribute.size, layout.channels)) return false;
    if (!channels && !read && !header.Skip(attribute.size)) return false;
    if (!read) continue;
    if (!header.Read(value, attribute.size)) return false;
    if (attribute.name == "dataWindow") {
      layout.xMin = Signed32(value);
      layout.yMin = Signed32(value + 4);
      layout.xMax = Signed32(value + 8);
      layout.yMax = Signed32(value + 12);
      window = true;
    } else {
      layout.compression = value[0];
      compression = true;
    }
  }
  layout.tableAt = header.Position();
  const auto valid = [](const TExrChannel& channel) {
    return channel.type <= 2 && channel.xSampling > 0 && channel.ySampling > 0;
  };
  return window && compression && !layout.channels.empty() &&
         std::all_of(layout.channels.begin(), layout.channels.end(), valid) && layout.xMin <= layout.xMax &&
         layout.yMin <= layout.yMax && layout.compression <= 9;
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

}  // namespace

// A single-part scan-line image: the header, a table of every chunk's offset (8 bytes each,
// in the order of the lines), then the chunks: the first line's y, the data's size, the
// data. Every chunk the data window declares must lie within the file, start the lines its
// place in the table gives, and hold all of them: the decoder leaves the lines of a missing
// or short chunk empty. A data window raised past the data falls short in its last chunk
// (taller) or in every chunk (wider): the chunks at its two ends are unpacked to measure,
// the others are not, since that would cost as much again as the decoder's own unpacking.
bool OpenExrDataFits(TImageFileSource& source) {
  TExrLayout layout;
  if (!ReadLayout(source, layout)) return true;
  const uint64_t lines = LinesPerChunk(layout.compression);
  const uint64_t chunks = (static_cast<uint64_t>(layout.yMax - layout.yMin) + lines) / lines;
  const uint64_t tableEnd = layout.tableAt + 8 * chunks;
  if (tableEnd > source.Size()) return false;
  TByteWalker table(source, layout.tableAt);
  for (uint64_t chunk = 0; chunk < chunks; ++chunk) {
    uint8_t offset[8], start[8];
    if (!table.Read(offset, sizeof offset)) return false;
    const uint64_t at = Little32(offset) | (uint64_t{Little32(offset + 4)} << 32);
    if (at < tableEnd || at > source.Size() - sizeof start ||
        source.ReadAt(at, start, sizeof start) != sizeof start)
      return false;
    const int64_t first = layout.yMin + static_cast<int64_t>(chunk * lines),
                  packedBytes = Signed32(start + 4);
    const int64_t last = std::min(first + static_cast<int64_t>(lines) - 1, layout.yMax);
    if (Signed32(start) != first || packedBytes < 0 ||
        static_cast<uint64_t>(packedBytes) > source.Size() - at - sizeof start ||
        !ChunkHolds(source, at + sizeof start, static_cast<uint64_t>(packedBytes), layout.compression,
                    RawBytes(layout, first, last), chunk == 0 || chunk + 1 == chunks))
      return false;
  }
  return true;
}

// The header of each part (one, or in a multi-part file a list ended by an empty header),
// attribute by attribute: each must lie within the file, and its value make its size as the
// library reads it. The library makes a string, an unknown type's value or a preview image
// of the size the file gives and fills it a byte at a time, so a size beyond the file (or
// one read after a value that misled the walk) runs for many seconds.
bool OpenExrHeaderFits(TImageFileSource& source) {
  uint8_t start[8];
  if (source.ReadAt(0, start, sizeof start) != sizeof start || Little32(start) != 20000630 || start[4] != 2)
    return true;
  const bool multiPart = (Little32(start + 4) & 0x1000u) != 0;
  TByteWalker header(source, sizeof start);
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
