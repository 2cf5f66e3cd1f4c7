// Structure-aware edits of ICO files (fuzz_edit.h): an entry's declared height raised (in
// its bitmap header, or in its PNG header with the checksum kept right), the file cut
// inside an entry.
#pragma once

#include "imaging/fuzz_edit.h"
#include "imaging/fuzz_edits_png.h"

namespace fuzz_edit {

struct TIconEntry {
  size_t at, size;  // of its image
};

inline std::vector<TIconEntry> IconEntries(const TFileBytes& bytes) {
  std::vector<TIconEntry> entries;
  if (bytes.size() < 6 || GetNumber(bytes, 0, 2, false) != 0 || GetNumber(bytes, 2, 2, false) != 1) return entries;
  const uint32_t count = GetNumber(bytes, 4, 2, false);
  for (uint32_t i = 0; i < count && 6 + 16 * (i + 1) <= bytes.size(); ++i) {
    const TIconEntry entry{GetNumber(bytes, 6 + 16 * i + 12, 4, false), GetNumber(bytes, 6 + 16 * i + 8, 4, false)};
    if (entry.at + entry.size <= bytes.size() && entry.size >= 40) entries.push_back(entry);
  }
  return entries;
}

}  // namespace fuzz_edit

inline std::vector<TFuzzEdit> IcoEdits() {
  using namespace fuzz_edit;
  return {
      {"raise an entry's height", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) -> TEditResult {
         const std::vector<TIconEntry> entries = IconEntries(bytes);
         if (entries.empty()) return std::nullopt;
         const size_t which = random.Below(entries.size());
         const TIconEntry& entry = entries[which];
         TFileBytes image(bytes.begin() + entry.at, bytes.begin() + entry.at + entry.size);
         TEditResult done;
         if (!PngChunks(image).empty()) {
           done = RaisePngHeader(image, random, 4, "PNG height");
         } else {  // twice the rows, with the mask's; a row more already reads past the entry
           const uint32_t height = GetNumber(image, 8, 4, false);
           const uint32_t raised = height + 2 * static_cast<uint32_t>(random.Between(1, height / 2 + 1));
           PutNumber(image, 8, raised, 4, false);
           done = Printed("bitmap height %u -> %u", height, raised);
         }
         if (!done) return std::nullopt;
         std::copy(image.begin(), image.end(), bytes.begin() + entry.at);
         return Printed("entry %zu of %zu: %s", which + 1, entries.size(), done->c_str());
       }},
      {"cut inside an entry", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) -> TEditResult {
         const std::vector<TIconEntry> entries = IconEntries(bytes);
         if (entries.empty()) return std::nullopt;
         const size_t which = random.Below(entries.size());
         return CutBetween(bytes, random, entries[which].at, entries[which].at + entries[which].size,
                           Printed("entry %zu of %zu", which + 1, entries.size()).c_str());
       }},
  };
}
