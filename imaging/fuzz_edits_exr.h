// Structure-aware edits of OpenEXR files (fuzz_edit.h), scan-line, tiled and multi-part
// alike: a part's data window raised, a chunk of pixels dropped (the offsets of the chunks
// after it lowered to match), a chunk's offset pointed at another chunk, the part number or
// the place (first line, or tile and level) a chunk leads with changed, a part's chunk count
// changed, a tiled part's tile size or level mode changed.
#pragma once

#include "imaging/fuzz_edit.h"

namespace fuzz_edit {

// What the edits need of one part's header: where the values of its attributes lie (0 for
// an attribute it lacks), and its table of chunk offsets.
struct TExrPart {
  size_t dataWindow = 0;  // of the box's xMin, yMin, xMax, yMax
  size_t tiles = 0;       // of the tile's width and height and the level mode
  size_t chunkCount = 0;
  size_t table = 0;
  size_t chunks = 0;
};

struct TExrFile {
  bool multiPart = false;
  std::vector<TExrPart> parts;  // empty where the file is none or cannot be read

  uint64_t ChunkOffset(const TFileBytes& bytes, size_t part, size_t chunk) const {
    const size_t at = parts[part].table + 8 * chunk;
    return GetNumber(bytes, at, 4, false) | uint64_t{GetNumber(bytes, at + 4, 4, false)} << 32;
  }
  // Every chunk as (part, chunk).
  std::vector<std::pair<size_t, size_t>> Chunks() const {
    std::vector<std::pair<size_t, size_t>> chunks;
    for (size_t part = 0; part < parts.size(); ++part)
      for (size_t chunk = 0; chunk < parts[part].chunks; ++chunk) chunks.push_back({part, chunk});
    return chunks;
  }
};

// The headers (one, or in a multi-part file a list ended by an empty one), then the tables:
// a part's count of chunks is the one its header gives, or in a single-part file without
// one the entries before the first chunk, which must follow the table.
inline TExrFile ExrFile(const TFileBytes& bytes) {
  TExrFile file;
  if (bytes.size() < 8 || GetNumber(bytes, 0, 4, false) != 20000630u) return {};
  file.multiPart = (GetNumber(bytes, 4, 4, false) & 0x1000u) != 0;
  size_t at = 8;
  do {
    TExrPart part;
    while (at < bytes.size() && bytes[at] != 0) {  // attributes: name, type, size, value
      const auto name = std::find(bytes.begin() + at, bytes.end(), 0);
      if (name == bytes.end()) return {};
      const auto type = std::find(name + 1, bytes.end(), 0);
      if (bytes.end() - type < 5) return {};
      const size_t value = static_cast<size_t>(type - bytes.begin()) + 5;
      const uint32_t size = GetNumber(bytes, value - 4, 4, false);
      const std::string attribute(bytes.begin() + at, name);
      if (attribute == "dataWindow" && size == 16) part.dataWindow = value;
      if (attribute == "tiles" && size == 9) part.tiles = value;
      if (attribute == "chunkCount" && size == 4) part.chunkCount = value;
      at = value + size;
    }
    if (at >= bytes.size() || part.dataWindow == 0 || part.dataWindow + 16 > bytes.size()) return {};
    ++at;
    file.parts.push_back(part);
  } while (file.multiPart && at < bytes.size() && bytes[at] != 0);
  at += file.multiPart ? 1 : 0;
  for (TExrPart& part : file.parts) {
    part.table = at;
    if (part.chunkCount != 0 && part.chunkCount + 4 <= bytes.size()) {
      part.chunks = GetNumber(bytes, part.chunkCount, 4, false);
    } else {
      if (file.multiPart || at + 8 > bytes.size()) return {};
      const uint32_t first = GetNumber(bytes, at, 4, false);
      if (first <= at || first > bytes.size() || (first - at) % 8 != 0) return {};
      part.chunks = (first - at) / 8;
    }
    if (part.chunks == 0 || part.chunks > bytes.size() / 8) return {};
    at += 8 * part.chunks;
  }
  if (at > bytes.size()) return {};
  return file;
}

// A part of the file: the first (the one the decoder reads) half of the time.
inline size_t SomeExrPart(const TExrFile& file, TFuzzRandom& random) {
  return random.Below(2) == 0 ? 0 : random.Below(file.parts.size());
}

inline TEditResult RaiseExrWindow(TFileBytes& bytes, TFuzzRandom& random, bool width) {
  const TExrFile file = ExrFile(bytes);
  if (file.parts.empty()) return std::nullopt;
  const size_t part = SomeExrPart(file, random);
  const size_t minAt = file.parts[part].dataWindow + (width ? 0 : 4), maxAt = minAt + 8;
  const int32_t low = static_cast<int32_t>(GetNumber(bytes, minAt, 4, false));
  const int32_t high = static_cast<int32_t>(GetNumber(bytes, maxAt, 4, false));
  const uint32_t raised = RaisedExtent(static_cast<uint32_t>(high - low + 1), random, 1u << 20);
  PutNumber(bytes, maxAt, static_cast<uint32_t>(low + static_cast<int32_t>(raised) - 1), 4, false);
  return Printed("part %zu of %zu: %s %d -> %u", part + 1, file.parts.size(), width ? "width" : "height", high - low + 1,
                 raised);
}

inline TEditResult DropExrChunk(TFileBytes& bytes, TFuzzRandom& random) {
  const TExrFile file = ExrFile(bytes);
  const auto chunks = file.Chunks();
  if (chunks.empty()) return std::nullopt;
  const auto [part, chunk] = chunks[random.Below(chunks.size())];
  const uint64_t from = file.ChunkOffset(bytes, part, chunk);
  uint64_t to = bytes.size();
  for (const auto& [p, c] : chunks) {
    const uint64_t offset = file.ChunkOffset(bytes, p, c);
    if (offset > from && offset < to) to = offset;
  }
  if (from >= to || to > bytes.size()) return std::nullopt;
  for (const auto& [p, c] : chunks) {
    const uint64_t offset = file.ChunkOffset(bytes, p, c);
    if (offset > from) PutNumber(bytes, file.parts[p].table + 8 * c, static_cast<uint32_t>(offset - (to - from)), 4, false);
  }
  EraseBytes(bytes, from, to);
  return Printed("part %zu of %zu: chunk %zu of %zu (%llu bytes) dropped", part + 1, file.parts.size(), chunk + 1,
                 file.parts[part].chunks, static_cast<unsigned long long>(to - from));
}

inline TEditResult PointExrChunkElsewhere(TFileBytes& bytes, TFuzzRandom& random) {
  // At another chunk of its part or of another part.
  const TExrFile file = ExrFile(bytes);
  const auto chunks = file.Chunks();
  if (chunks.size() < 2) return std::nullopt;
  const size_t part = SomeExrPart(file, random), chunk = random.Below(file.parts[part].chunks);
  const auto [otherPart, other] = chunks[random.Below(chunks.size())];
  const uint64_t offset = file.ChunkOffset(bytes, otherPart, other);
  if (offset == file.ChunkOffset(bytes, part, chunk)) return std::nullopt;
  PutNumber(bytes, file.parts[part].table + 8 * chunk, static_cast<uint32_t>(offset), 4, false);
  PutNumber(bytes, file.parts[part].table + 8 * chunk + 4, static_cast<uint32_t>(offset >> 32), 4, false);
  return Printed("part %zu of %zu: chunk %zu of %zu pointed at chunk %zu of part %zu", part + 1, file.parts.size(),
                 chunk + 1, file.parts[part].chunks, other + 1, otherPart + 1);
}

// One of the numbers a chunk leads with changed: its part number (first) or its place.
inline TEditResult ChangeExrChunkStart(TFileBytes& bytes, TFuzzRandom& random, bool partNumber) {
  const TExrFile file = ExrFile(bytes);
  if (file.parts.empty() || (partNumber && !file.multiPart)) return std::nullopt;
  const size_t part = SomeExrPart(file, random), chunk = random.Below(file.parts[part].chunks);
  const uint64_t offset = file.ChunkOffset(bytes, part, chunk);
  const size_t places = file.parts[part].tiles != 0 ? 4 : 1, first = file.multiPart ? 1 : 0;
  const uint64_t number = partNumber ? 0 : first + random.Below(places);
  if (offset + 4 * (first + places) > bytes.size()) return std::nullopt;
  const uint64_t at = offset + 4 * number;
  const uint32_t old = GetNumber(bytes, at, 4, false);
  const uint32_t changed = old + static_cast<uint32_t>(random.Between(1, 3)) * (random.Below(2) == 0 ? 1u : ~0u);
  PutNumber(bytes, at, changed, 4, false);
  static const char* const kNumbers[] = {"part number", "first line or tile column", "tile row", "level in x", "level in y"};
  return Printed("part %zu of %zu: chunk %zu's %s %d -> %d", part + 1, file.parts.size(), chunk + 1,
                 kNumbers[number + 1 - first], static_cast<int32_t>(old), static_cast<int32_t>(changed));
}

// A tiled part, chosen as SomeExrPart does among them; none where the file has none.
inline std::optional<size_t> SomeTiledExrPart(const TExrFile& file, TFuzzRandom& random) {
  std::vector<size_t> tiled;
  for (size_t part = 0; part < file.parts.size(); ++part)
    if (file.parts[part].tiles != 0) tiled.push_back(part);
  if (tiled.empty()) return std::nullopt;
  return random.Below(2) == 0 ? tiled.front() : tiled[random.Below(tiled.size())];
}

}  // namespace fuzz_edit

inline std::vector<TFuzzEdit> ExrEdits() {
  using namespace fuzz_edit;
  return {
      {"raise the data window's width", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) { return RaiseExrWindow(bytes, random, true); }},
      {"raise the data window's height", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) { return RaiseExrWindow(bytes, random, false); }},
      {"drop a chunk", TEditEffect::kRemovesPixels, DropExrChunk},
      {"point a chunk at another", TEditEffect::kRemovesPixels, PointExrChunkElsewhere},
      {"change a chunk's part number", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) { return ChangeExrChunkStart(bytes, random, true); }},
      {"change a chunk's place", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) { return ChangeExrChunkStart(bytes, random, false); }},
      {"change a part's chunk count", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) -> TEditResult {
         const TExrFile file = ExrFile(bytes);
         if (file.parts.empty()) return std::nullopt;
         const size_t part = SomeExrPart(file, random);
         if (file.parts[part].chunkCount == 0) return std::nullopt;
         const uint32_t old = static_cast<uint32_t>(file.parts[part].chunks);
         const uint32_t changed = random.Below(2) == 0 ? static_cast<uint32_t>(random.Below(old))
                                                       : old + static_cast<uint32_t>(random.Between(1, 2 * old));
         PutNumber(bytes, file.parts[part].chunkCount, changed, 4, false);
         return Printed("part %zu of %zu: chunk count %u -> %u", part + 1, file.parts.size(), old, changed);
       }},
      {"change the tile size", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) -> TEditResult {
         // Halved, or doubled or more, in x or y.
         const TExrFile file = ExrFile(bytes);
         const std::optional<size_t> part = SomeTiledExrPart(file, random);
         if (!part) return std::nullopt;
         const size_t at = file.parts[*part].tiles + (random.Below(2) == 0 ? 0 : 4);
         const uint32_t old = GetNumber(bytes, at, 4, false);
         const uint32_t changed = random.Below(2) == 0 ? old / 2 : old * static_cast<uint32_t>(random.Between(2, 4));
         if (changed == 0 || changed == old) return std::nullopt;
         PutNumber(bytes, at, changed, 4, false);
         return Printed("part %zu of %zu: tile %s %u -> %u", *part + 1, file.parts.size(),
                        at == file.parts[*part].tiles ? "width" : "height", old, changed);
       }},
      {"change the level mode", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) -> TEditResult {
         // One level, mipmap or ripmap levels, or the levels' sizes rounded the other way.
         const TExrFile file = ExrFile(bytes);
         const std::optional<size_t> part = SomeTiledExrPart(file, random);
         if (!part) return std::nullopt;
         const size_t at = file.parts[*part].tiles + 8;
         const uint8_t old = bytes[at];
         bytes[at] = random.Below(3) == 0 ? static_cast<uint8_t>(old ^ 0x10u)
                                          : static_cast<uint8_t>((old & 0xF0u) | ((old & 0x0Fu) + random.Between(1, 2)) % 3);
         return Printed("part %zu of %zu: level mode 0x%02x -> 0x%02x", *part + 1, file.parts.size(), old, bytes[at]);
       }},
  };
}
