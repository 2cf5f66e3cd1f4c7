// Structure-aware edits of image files for the loader's fuzz test (image_file_fuzz_test.cpp):
// the edits of every format here, those of one family of formats in each fuzz_edits_*.h.
//
// An edit keeps the pixels (a tail after a whole file, a harmless extra chunk), and then the
// edited file must load as the unedited one does; or it takes pixel data away, damages it
// (inside coded data) or declares more than the file holds, and then the edited file must be
// refused or load as the unedited one does, never as another image. Raised sizes are raised
// far (twice or more) so that no row padding, partial block or partial tile can hold the
// pixels they add. An edit returns a line saying what it did, or nothing where the file has
// no part it edits.
#pragma once

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "imaging/test_image_files.h"

enum class TEditEffect { kKeepsPixels, kRemovesPixels };

class TFuzzRandom {
 public:
  explicit TFuzzRandom(uint64_t seed) : engine_(seed) {}
  // 0 to bound - 1 (0 for bound 0).
  uint64_t Below(uint64_t bound) { return bound == 0 ? 0 : engine_() % bound; }
  uint64_t Between(uint64_t low, uint64_t high) { return low + Below(high - low + 1); }
  uint8_t Byte() { return static_cast<uint8_t>(engine_()); }

 private:
  std::mt19937_64 engine_;
};

using TEditResult = std::optional<std::string>;

struct TFuzzEdit {
  const char* name;
  TEditEffect effect;
  std::function<TEditResult(TFileBytes& bytes, TFuzzRandom& random)> apply;
};

namespace fuzz_edit {

inline std::string Printed(const char* format, ...) {
  char text[256];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  return text;
}

// An image extent raised two to four times (16 from 0), at most limit.
inline uint32_t RaisedExtent(uint32_t extent, TFuzzRandom& random, uint32_t limit = 0xFFFFFFFFu) {
  const uint64_t raised = extent == 0 ? 16 : uint64_t{extent} * random.Between(2, 4);
  return static_cast<uint32_t>(std::min<uint64_t>(raised, limit));
}

// The number of byteCount bytes at the offset raised as an extent; the line says which.
inline TEditResult RaiseNumber(TFileBytes& bytes, TFuzzRandom& random, size_t at, int byteCount, bool bigEndian,
                               const char* what) {
  if (at + byteCount > bytes.size()) return std::nullopt;
  const uint32_t old = GetNumber(bytes, at, byteCount, bigEndian);
  const uint32_t raised = RaisedExtent(old, random, byteCount == 2 ? 0xFFFFu : 0xFFFFFFFFu);
  if (raised == old) return std::nullopt;
  PutNumber(bytes, at, raised, byteCount, bigEndian);
  return Printed("%s %u -> %u", what, old, raised);
}

// The file cut at a point from `from` to before `to`.
inline TEditResult CutBetween(TFileBytes& bytes, TFuzzRandom& random, size_t from, size_t to, const char* where) {
  if (from >= to || to > bytes.size()) return std::nullopt;
  const size_t at = from + random.Below(to - from);
  const size_t size = bytes.size();
  bytes.resize(at);
  return Printed("cut at %zu of %zu (%s %zu..%zu)", at, size, where, from, to);
}

// Bytes added after the end: zeros, 0xFF, random bytes or the file again; a few, a few
// kilobytes or (rarely) megabytes.
inline TEditResult AddTail(TFileBytes& bytes, TFuzzRandom& random) {
  const uint64_t scale = random.Below(16);
  const size_t length = scale == 0 ? random.Between(1, 3) << 20 : scale < 8 ? random.Between(1, 64) : random.Between(65, 65536);
  const size_t size = bytes.size();
  const uint64_t kind = random.Below(4);
  for (size_t i = 0; i < length; ++i)
    bytes.push_back(kind == 0 ? 0x00 : kind == 1 ? 0xFF : kind == 2 ? random.Byte() : bytes[i % size]);
  static const char* const kKinds[] = {"zeros", "0xFF bytes", "random bytes", "the file again"};
  return Printed("%zu %s after the %zu bytes of the file", length, kKinds[kind], size);
}

// How coded data (a JPEG scan, a TIFF strip's deflate or JPEG data) is damaged: bits
// flipped, a run of bytes zeroed, bytes dropped, a run of bytes duplicated after itself.
enum class TCodedDamage { kFlip, kZero, kDrop, kDuplicate };

struct TCodedDamageKind {
  TCodedDamage damage;
  const char* name;  // the edit's name
};

// Damages bytes [from, to) of coded data; `to` is moved by the bytes dropped or added. The
// line says what was done, or nothing where the range is empty or nothing changed.
inline TEditResult DamageCodedBytes(TFileBytes& bytes, TFuzzRandom& random, size_t from, size_t& to,
                                    TCodedDamage damage) {
  if (from >= to || to > bytes.size()) return std::nullopt;
  const size_t at = from + random.Below(to - from);
  const size_t length = std::min<size_t>(1 + random.Below(damage == TCodedDamage::kZero ? 64 : 16), to - at);
  // The bytes as they were, where the damage may leave them so.
  const bool inPlace = damage == TCodedDamage::kFlip || damage == TCodedDamage::kZero;
  const TFileBytes coded = inPlace ? TFileBytes(bytes.begin() + static_cast<ptrdiff_t>(from),
                                                bytes.begin() + static_cast<ptrdiff_t>(to))
                                   : TFileBytes();
  std::string done;
  switch (damage) {
    case TCodedDamage::kFlip:
      for (uint64_t flips = 1 + random.Below(4); flips > 0; --flips)
        bytes[from + random.Below(to - from)] ^= static_cast<uint8_t>(1u << random.Below(8));
      done = "bits flipped";
      break;
    case TCodedDamage::kZero:
      std::fill_n(bytes.begin() + static_cast<ptrdiff_t>(at), length, 0);
      done = Printed("%zu bytes zeroed at %zu", length, at);
      break;
    case TCodedDamage::kDrop:
      EraseBytes(bytes, at, at + length);
      to -= length;
      done = Printed("%zu bytes dropped at %zu", length, at);
      break;
    case TCodedDamage::kDuplicate:
      InsertBytes(bytes, at + length, TFileBytes(bytes.begin() + static_cast<ptrdiff_t>(at),
                                                 bytes.begin() + static_cast<ptrdiff_t>(at + length)));
      to += length;
      done = Printed("%zu bytes at %zu duplicated", length, at);
      break;
  }
  if (inPlace && std::equal(coded.begin(), coded.end(), bytes.begin() + static_cast<ptrdiff_t>(from)))
    return std::nullopt;
  return done + Printed(" in coded bytes %zu..%zu", from, to);
}

// Adds an edit of each kind, all made by damage (which takes the kind's damage) and taking
// pixel data away.
template <size_t kKinds, class TDamage>
void AddCodedDamageEdits(std::vector<TFuzzEdit>& edits, const TCodedDamageKind (&kinds)[kKinds],
                         TDamage damage) {
  for (const TCodedDamageKind& kind : kinds)
    edits.push_back({kind.name, TEditEffect::kRemovesPixels,
                     [damage, which = kind.damage](TFileBytes& bytes, TFuzzRandom& random) {
                       return damage(bytes, random, which);
                     }});
}

}  // namespace fuzz_edit

// The edits of every format: a cut anywhere past the first bytes, and a tail (not for a
// format whose end or size a reader relies on).
inline std::vector<TFuzzEdit> EditsOfEveryFormat(bool tails) {
  using namespace fuzz_edit;
  std::vector<TFuzzEdit> edits = {
      {"cut", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) { return CutBetween(bytes, random, bytes.size() / 8, bytes.size(), "file"); }},
  };
  if (tails) edits.push_back({"tail", TEditEffect::kKeepsPixels, AddTail});
  return edits;
}
