// Structure-aware edits of OpenEXR files (fuzz_edit.h): the data window raised, a chunk of
// pixels dropped (the offsets of the chunks after it lowered to match).
#pragma once

#include "imaging/fuzz_edit.h"

namespace fuzz_edit {

struct TExrLayout {
  size_t dataWindow = 0;  // of the box's xMin, yMin, xMax, yMax
  size_t table = 0;       // of the chunk offsets, right after the header
  size_t chunks = 0;
};

// The layout of a single-part file whose first chunk follows its offset table.
inline TExrLayout ExrLayout(const TFileBytes& bytes) {
  TExrLayout layout;
  if (bytes.size() < 8 || GetNumber(bytes, 0, 4, false) != 20000630u) return layout;
  size_t at = 8;
  while (at < bytes.size() && bytes[at] != 0) {  // attributes: name, type, size, value
    const auto name = std::find(bytes.begin() + at, bytes.end(), 0);
    if (name == bytes.end()) return {};
    const auto type = std::find(name + 1, bytes.end(), 0);
    if (bytes.end() - type < 5) return {};
    const size_t value = static_cast<size_t>(type - bytes.begin()) + 5;
    const uint32_t size = GetNumber(bytes, value - 4, 4, false);
    if (std::string(bytes.begin() + at, name) == "dataWindow" && size == 16) layout.dataWindow = value;
    at = value + size;
  }
  layout.table = at + 1;
  if (layout.dataWindow == 0 || layout.table + 8 > bytes.size()) return {};
  const uint32_t first = GetNumber(bytes, layout.table, 4, false);
  if (first <= layout.table || first > bytes.size() || (first - layout.table) % 8 != 0) return {};
  layout.chunks = (first - layout.table) / 8;
  return layout;
}

inline uint64_t ExrChunkOffset(const TFileBytes& bytes, const TExrLayout& layout, size_t chunk) {
  const size_t at = layout.table + 8 * chunk;
  return GetNumber(bytes, at, 4, false) | uint64_t{GetNumber(bytes, at + 4, 4, false)} << 32;
}

inline TEditResult RaiseExrWindow(TFileBytes& bytes, TFuzzRandom& random, bool width) {
  const TExrLayout layout = ExrLayout(bytes);
  if (layout.chunks == 0) return std::nullopt;
  const size_t minAt = layout.dataWindow + (width ? 0 : 4), maxAt = minAt + 8;
  const int32_t low = static_cast<int32_t>(GetNumber(bytes, minAt, 4, false));
  const int32_t high = static_cast<int32_t>(GetNumber(bytes, maxAt, 4, false));
  const uint32_t raised = RaisedExtent(static_cast<uint32_t>(high - low + 1), random, 1u << 20);
  PutNumber(bytes, maxAt, static_cast<uint32_t>(low + static_cast<int32_t>(raised) - 1), 4, false);
  return Printed("%s %d -> %u", width ? "width" : "height", high - low + 1, raised);
}

}  // namespace fuzz_edit

inline std::vector<TFuzzEdit> ExrEdits() {
  using namespace fuzz_edit;
  return {
      {"raise the data window's width", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) { return RaiseExrWindow(bytes, random, true); }},
      {"raise the data window's height", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) { return RaiseExrWindow(bytes, random, false); }},
      {"drop a chunk", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) -> TEditResult {
         const TExrLayout layout = ExrLayout(bytes);
         if (layout.chunks == 0) return std::nullopt;
         const size_t which = random.Below(layout.chunks);
         const uint64_t from = ExrChunkOffset(bytes, layout, which);
         uint64_t to = bytes.size();
         for (size_t i = 0; i < layout.chunks; ++i) {
           const uint64_t offset = ExrChunkOffset(bytes, layout, i);
           if (offset > from && offset < to) to = offset;
         }
         if (from >= to || to > bytes.size()) return std::nullopt;
         for (size_t i = 0; i < layout.chunks; ++i) {
           const uint64_t offset = ExrChunkOffset(bytes, layout, i);
           if (offset > from) PutNumber(bytes, layout.table + 8 * i, static_cast<uint32_t>(offset - (to - from)), 4, false);
         }
         EraseBytes(bytes, from, to);
         return Printed("chunk %zu of %zu (%llu bytes) dropped", which + 1, layout.chunks,
                        static_cast<unsigned long long>(to - from));
       }},
  };
}
