// Structure-aware edits of JPEG 2000 files (fuzz_edit.h), bare codestreams and JP2 boxes
// alike (the codestream box's length kept right): a tile-part removed, the codestream cut
// inside a tile-part, the image size raised (in the JP2 header box too).
#pragma once

#include "imaging/fuzz_edit.h"

namespace fuzz_edit {

// Where the codestream lies, with at on its start-of-codestream marker. A default value, with end
// 0, stands for no codestream found; a bare codestream has at 0 and end at the file's size.
struct TCodestream {
  size_t at = 0, end = 0;
  size_t boxAt = 0;  // of the JP2 codestream box, 0 for a bare codestream or a box running to the end
  std::vector<std::pair<size_t, size_t>> tileParts;  // from each SOT marker to its end
};

// True when the four bytes FF 4F FF 51 fit at `at`: a start-of-codestream marker followed directly
// by the SIZ marker, whose fields RaiseJpeg2000Size reads at fixed offsets.
inline bool IsCodestreamStart(const TFileBytes& bytes, size_t at) {
  return at + 4 <= bytes.size() && bytes[at] == 0xFF && bytes[at + 1] == 0x4F && bytes[at + 2] == 0xFF &&
         bytes[at + 3] == 0x51;
}

inline TCodestream FindCodestream(const TFileBytes& bytes) {
  TCodestream stream;
  if (IsCodestreamStart(bytes, 0)) {
    stream.end = bytes.size();
  } else {
    // Each JP2 box is a 4-byte big-endian length and a 4-byte type. A length of 1 means an 8-byte
    // length follows the type, and 0 means the box runs to the end of the file.
    for (size_t at = 0; at + 8 <= bytes.size();) {  // JP2 boxes
      uint64_t length = GetNumber(bytes, at, 4, true);
      size_t header = 8;
      if (length == 1 && at + 16 <= bytes.size()) {
        length = (uint64_t{GetNumber(bytes, at + 8, 4, true)} << 32) | GetNumber(bytes, at + 12, 4, true);
        header = 16;
      }
      const size_t end = length == 0 ? bytes.size() : at + length;
      // Stops at a box that runs past the file or is shorter than its own header, so the walk
      // always moves forward. A length of 1 without room for the 8-byte length also stops here,
      // since its end falls inside the header.
      if (end > bytes.size() || end < at + header) break;
      // Only a box with a plain 4-byte length is taken, so FixCodestreamBox always has a 4-byte
      // field to rewrite. Without such a box, at stays 0, which the check below rejects because
      // offset 0 already failed.
      if (std::equal(bytes.begin() + at + 4, bytes.begin() + at + 8, "jp2c") && header == 8) {
        stream = {at + 8, end, length == 0 ? 0 : at, {}};
        break;
      }
      at = end;
    }
    if (!IsCodestreamStart(bytes, stream.at)) return {};
  }
  // Skips the start-of-codestream marker, then the main header's segments, up to the first SOT (FF
  // 90) or end-of-codestream (FF D9). Each segment's length counts itself but not its marker,
  // hence the extra 2.
  size_t at = stream.at + 2;
  while (at + 4 <= stream.end && bytes[at] == 0xFF && bytes[at + 1] != 0x90 && bytes[at + 1] != 0xD9)
    at += 2 + GetNumber(bytes, at + 2, 2, true);  // the main header's segments
  while (at + 12 <= stream.end && bytes[at] == 0xFF && bytes[at + 1] == 0x90) {
    // Psot, the tile-part's length from its SOT marker. A value of 0 runs to two bytes before the
    // codestream's end, leaving the end-of-codestream marker outside.
    const uint32_t length = GetNumber(bytes, at + 6, 4, true);
    const size_t end = length == 0 ? stream.end - 2 : at + length;
    if (end > stream.end || end <= at) break;
    stream.tileParts.push_back({at, end});
    at = end;
  }
  return stream;
}

// The codestream box's length after the codestream changed by `change` bytes.
inline void FixCodestreamBox(TFileBytes& bytes, const TCodestream& stream, int64_t change) {
  if (stream.boxAt != 0)
    PutNumber(bytes, stream.boxAt, static_cast<uint32_t>(GetNumber(bytes, stream.boxAt, 4, true) + change), 4, true);
}

inline TEditResult RaiseJpeg2000Size(TFileBytes& bytes, TFuzzRandom& random, bool width) {
  const TCodestream stream = FindCodestream(bytes);
  if (stream.end == 0) return std::nullopt;
  // SOC takes 2 bytes, then come the SIZ marker, Lsiz and Rsiz, so Xsiz sits 8 bytes in and Ysiz
  // 12.
  const size_t field = stream.at + 4 + (width ? 4 : 8);  // Xsiz or Ysiz of the SIZ segment
  const uint32_t old = GetNumber(bytes, field, 4, true);
  TEditResult done = RaiseNumber(bytes, random, field, 4, true, width ? "width" : "height");
  const uint8_t kHeader[] = {'i', 'h', 'd', 'r'};
  const auto header = std::search(bytes.begin(), bytes.begin() + stream.at, kHeader, kHeader + 4);
  if (done && header != bytes.begin() + stream.at) {  // the JP2 header box says height, then width
    // Skips the four type bytes to reach the height, and four more for the width. The box is
    // rewritten only where it agreed with the old SIZ value, so headers that already differed keep
    // their difference.
    const size_t at = static_cast<size_t>(header - bytes.begin()) + 4 + (width ? 4 : 0);
    if (GetNumber(bytes, at, 4, true) == old) PutNumber(bytes, at, GetNumber(bytes, field, 4, true), 4, true);
  }
  return done;
}

}  // namespace fuzz_edit

inline std::vector<TFuzzEdit> Jpeg2000Edits() {
  using namespace fuzz_edit;
  return {
      {"remove a tile-part", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) -> TEditResult {
         const TCodestream stream = FindCodestream(bytes);
         if (stream.tileParts.empty()) return std::nullopt;
         const size_t which = random.Below(stream.tileParts.size());
         const auto [from, to] = stream.tileParts[which];
         const uint32_t tile = GetNumber(bytes, from + 4, 2, true), part = bytes[from + 10];
         EraseBytes(bytes, from, to);
         // Only the box length changes, because each tile-part carries its own length.
         FixCodestreamBox(bytes, stream, -static_cast<int64_t>(to - from));
         return Printed("tile-part %zu of %zu (tile %u, part %u, %zu bytes) removed", which + 1,
                        stream.tileParts.size(), tile, part, to - from);
       }},
      {"cut inside a tile-part", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) -> TEditResult {
         const TCodestream stream = FindCodestream(bytes);
         if (stream.tileParts.empty()) return std::nullopt;
         const size_t which = random.Below(stream.tileParts.size());
         const auto [from, to] = stream.tileParts[which];
         TEditResult done = CutBetween(bytes, random, from + 14, to, Printed("tile-part %zu of %zu", which + 1,
                                                                             stream.tileParts.size()).c_str());
         // The change is the file's new size against the old codestream end. For example, a
         // codestream ending at 5000 in a file now 3200 bytes long shrinks the box by 1800.
         if (done) FixCodestreamBox(bytes, stream, static_cast<int64_t>(bytes.size()) - static_cast<int64_t>(stream.end));
         return done;
       }},
      {"raise the width", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) { return RaiseJpeg2000Size(bytes, random, true); }},
      {"raise the height", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) { return RaiseJpeg2000Size(bytes, random, false); }},
  };
}
