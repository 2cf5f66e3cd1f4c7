// Structure-aware edits of GIF files (fuzz_edit.h): the first image's width or height raised
// (in its descriptor), and the colour table it uses cut to fewer entries, so that pixels
// may name colours beyond it.
#pragma once

#include "imaging/fuzz_edit.h"

namespace fuzz_edit {

// Where a GIF's first image descriptor lies and which colour table its pixels use.
struct TGifLayout {
  size_t descriptor = 0;  // 0 where the file has none
  size_t tableFlags = 0;  // the byte whose low 3 bits give the table's size, 0 for no table
  size_t table = 0;       // where the table's entries begin
};

inline TGifLayout GifLayout(const TFileBytes& bytes) {
  if (bytes.size() < 13 || !std::equal(bytes.begin(), bytes.begin() + 3, "GIF")) return {};
  TGifLayout layout;
  if ((bytes[10] & 0x80u) != 0) layout = {0, 10, 13};
  size_t at = 13 + ((bytes[10] & 0x80u) != 0 ? 3u << ((bytes[10] & 7u) + 1) : 0);
  while (at + 1 < bytes.size() && bytes[at] == 0x21) {  // extensions: a label, then sub-blocks
    at += 2;
    while (at < bytes.size() && bytes[at] != 0) at += 1 + bytes[at];
    ++at;
  }
  if (at + 10 > bytes.size() || bytes[at] != 0x2C) return {};
  layout.descriptor = at;
  if ((bytes[at + 9] & 0x80u) != 0) layout = {at, at + 9, at + 10};
  return layout;
}

}  // namespace fuzz_edit

inline std::vector<TFuzzEdit> GifEdits() {
  using namespace fuzz_edit;
  const auto raise = [](bool width) {
    return [width](TFileBytes& bytes, TFuzzRandom& random) -> TEditResult {
      const TGifLayout layout = GifLayout(bytes);
      if (layout.descriptor == 0) return std::nullopt;
      return RaiseNumber(bytes, random, layout.descriptor + (width ? 5 : 7), 2, false, width ? "width" : "height");
    };
  };
  return {
      {"raise the image width", TEditEffect::kRemovesPixels, raise(true)},
      {"raise the image height", TEditEffect::kRemovesPixels, raise(false)},
      {"cut the colour table", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) -> TEditResult {
         // To a half, a quarter... of its entries, two at least.
         const TGifLayout layout = GifLayout(bytes);
         if (layout.tableFlags == 0 || (bytes[layout.tableFlags] & 7u) == 0) return std::nullopt;
         const unsigned size = bytes[layout.tableFlags] & 7u, cut = static_cast<unsigned>(random.Below(size));
         const size_t entries = size_t{2} << size, kept = size_t{2} << cut;
         if (layout.table + 3 * entries > bytes.size()) return std::nullopt;
         bytes[layout.tableFlags] = static_cast<uint8_t>((bytes[layout.tableFlags] & ~7u) | cut);
         EraseBytes(bytes, layout.table + 3 * kept, layout.table + 3 * entries);
         return Printed("%s colour table of %zu entries cut to %zu", layout.tableFlags == 10 ? "global" : "local",
                        entries, kept);
       }},
  };
}
