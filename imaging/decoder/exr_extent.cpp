#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/decoder/byte_walker.h"
#include "imaging/decoder/pixel_data_extent_checks.h"

namespace {

struct TExrChannel {
  uint64_t sampleBytes;  // 2 for half, 4 for float and unsigned int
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

// The channel list: entries of a name, the sample type (0 unsigned int, 1 half, 2 float),
// 4 bytes of flags, and the x and y sampling; an empty name ends it.
bool ReadChannels(const std::vector<uint8_t>& value, std::vector<TExrChannel>& channels) {
  for (size_t at = 0; at < value.size();) {
    const void* end = std::memchr(value.data() + at, 0, value.size() - at);
    if (end == nullptr) return false;
    const size_t nameLength = static_cast<size_t>(static_cast<const uint8_t*>(end) - (value.data() + at));
    at += nameLength + 1;
    if (nameLength == 0) return true;
    if (at + 16 > value.size()) return false;
    const uint32_t type = Little32(value.data() + at);
    const int64_t xSampling = Signed32(value.data() + at + 8), ySampling = Signed32(value.data() + at + 12);
    if (type > 2 || xSampling <= 0 || ySampling <= 0) return false;
    channels.push_back({type == 1 ? 2u : 4u, xSampling, ySampling});
    at += 16;
  }
  return false;
}

// The header of a single-part scan-line image: attributes (a name, a type name, the value's
// size and the value) up to an empty name. False for any other kind of file or a header
// that makes no sense, which the decoder judges.
bool ReadLayout(TImageFileSource& source, TExrLayout& layout) {
  uint8_t start[8];
  if (source.ReadAt(0, start, sizeof start) != sizeof start || Little32(start) != 20000630 || start[4] != 2 ||
      (Little32(start + 4) & 0x1A00u) != 0)  // tiled, deep or multi-part
    return false;
  TByteWalker header(source, sizeof start);
  bool window = false, compression = false;
  std::string name, type;
  std::vector<uint8_t> value;
  for (;;) {
    if (!ReadName(header, name)) return false;
    if (name.empty()) break;
    uint8_t size[4];
    if (!ReadName(header, type)) return false;
    for (uint8_t& byte : size)
      if (!header.Next(byte)) return false;
    const int64_t bytes = Signed32(size);
    if (bytes < 0) return false;
    const bool wanted = name == "channels" || name == "dataWindow" || name == "compression";
    if (!wanted || bytes > 65536) {
      if (!header.Skip(static_cast<uint64_t>(bytes))) return false;
      continue;
    }
    value.resize(static_cast<size_t>(bytes));
    for (uint8_t& byte : value)
      if (!header.Next(byte)) return false;
    if (name == "channels" && !ReadChannels(value, layout.channels)) return false;
    if (name == "dataWindow" && value.size() == 16) {
      layout.xMin = Signed32(value.data());
      layout.yMin = Signed32(value.data() + 4);
      layout.xMax = Signed32(value.data() + 8);
      layout.yMax = Signed32(value.data() + 12);
      window = true;
    }
    if (name == "compression" && value.size() == 1) {
      layout.compression = value[0];
      compression = true;
    }
  }
  layout.tableAt = header.Position();
  return window && compression && !layout.channels.empty() && layout.xMin <= layout.xMax &&
         layout.yMin <= layout.yMax && layout.compression <= 9;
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
    bytes += channel.sampleBytes * SampledWithin(layout.xMin, layout.xMax, channel.xSampling) *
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
// that is taken as stored raw; smaller data of an uncompressed file is short. Run-length and
// zlib data is unpacked to measure where asked; the codes of the other compressions are left
// to the decoder.
bool ChunkHolds(TImageFileSource& source, uint64_t at, uint64_t packedBytes, unsigned compression,
                uint64_t raw, bool unpack) {
  if (packedBytes >= raw) return true;
  if (compression == 0) return false;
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
    for (uint8_t& byte : offset)
      if (!table.Next(byte)) return false;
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
