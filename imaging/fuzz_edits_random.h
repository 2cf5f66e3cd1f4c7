// Random edits of image files for the loader's fuzz test, blind to their format: cuts, bit
// flips, runs of one byte, numbers (sizes, counts, offsets) made absurd, bytes taken out or
// put in, and pieces of other files spliced in. Their loads are not judged against the
// unedited file's: they may well keep the pixels or take them away.
#pragma once

#include "imaging/fuzz_edit.h"

// One random edit of bytes (not empty); `others` gives the files to splice from.
inline void RandomEdit(TFileBytes& bytes, TFuzzRandom& random, const std::vector<const TFileBytes*>& others) {
  // An offset, mostly among the first bytes, where headers and their numbers lie.
  const auto offset = [&] {
    return random.Below(2) == 0 ? random.Below(std::min<size_t>(bytes.size(), 256)) : random.Below(bytes.size());
  };
  switch (random.Below(6)) {
    case 0:  // cut
      bytes.resize(random.Below(2) == 0 ? random.Below(bytes.size())
                                        : bytes.size() - 1 - random.Below(std::min<size_t>(bytes.size(), 64)));
      break;
    case 1:  // bit flips
      for (uint64_t flips = 1 + random.Below(8); flips > 0; --flips)
        bytes[offset()] ^= static_cast<uint8_t>(1u << random.Below(8));
      break;
    case 2: {  // a run of one byte value
      const size_t at = offset(), length = std::min<size_t>(1 + random.Below(64), bytes.size() - at);
      const uint8_t values[] = {0x00, 0xFF, 0x80, random.Byte()};
      std::fill_n(bytes.begin() + static_cast<ptrdiff_t>(at), length, values[random.Below(4)]);
      break;
    }
    case 3: {  // a number edited: a size, a count or an offset made absurd
      const uint32_t values[] = {0, 1, 2, 0x7F, 0x80, 0xFF, 0x100, 0x3FFF, 0x4000, 0x4001, 0x7FFF, 0x8000,
                                 0xFFFF, 0x10000, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu};
      const int width = random.Below(2) == 0 ? 2 : 4;
      const bool bigEndian = random.Below(2) == 0;
      const size_t at = offset();
      if (at + width <= bytes.size()) PutNumber(bytes, at, values[random.Below(std::size(values))], width, bigEndian);
      break;
    }
    case 4: {  // bytes taken out or put in
      const size_t at = offset(), length = 1 + random.Below(16);
      if (random.Below(2) == 0)
        EraseBytes(bytes, at, std::min(at + length, bytes.size()));
      else
        InsertBytes(bytes, at, TFileBytes(length, random.Byte()));
      break;
    }
    default: {  // a piece of another file spliced in
      const TFileBytes& other = *others[random.Below(others.size())];
      const size_t from = random.Below(other.size()), at = offset();
      const size_t length = std::min({size_t{1} + random.Below(512), other.size() - from, bytes.size() - at});
      std::copy_n(other.begin() + static_cast<ptrdiff_t>(from), length, bytes.begin() + static_cast<ptrdiff_t>(at));
      break;
    }
  }
}
