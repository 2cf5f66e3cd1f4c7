// Structure-aware edits of TIFF files (fuzz_edit.h), in the first directory (the image
// that loads): a strip's or tile's byte count lowered, the width or length raised, the
// last strip or tile offset dropped, an offset pointed past the end, a strip's or tile's
// deflate data or JPEG scan damaged (bits flipped, bytes zeroed, dropped or duplicated).
#pragma once

#include "imaging/fuzz_edit.h"
#include "imaging/fuzz_edits_jpeg.h"

namespace fuzz_edit {

// One entry of the first directory as parsed: its tag, field type and value count as read from the
// 12-byte entry, plus where its values start in the file.
struct TTiffEntry {
  uint16_t tag, type;
  uint32_t count;
  size_t at;       // of the entry
  size_t valueAt;  // of its values, in the entry or where its offset points
  int valueSize;   // bytes per value
};

struct TTiffDirectory {
  bool bigEndian = false;
  std::vector<TTiffEntry> entries;
  // Returns the first entry with this tag, so a repeated tag's later entries are never seen; the
  // pointer lives only as long as the directory.
  const TTiffEntry* Find(uint16_t tag) const {
    for (const TTiffEntry& entry : entries)
      if (entry.tag == tag) return &entry;
    return nullptr;
  }
};

// Checks the byte-order mark, reads the first directory's offset from bytes 4..7, reads its 2-byte
// entry count there, then reads 12-byte entries; any failure gives an empty directory, which every
// edit treats as "no edit".
inline TTiffDirectory FirstTiffDirectory(const TFileBytes& bytes) {
  TTiffDirectory directory;
  if (bytes.size() < 8 || !((bytes[0] == 'I' && bytes[1] == 'I') || (bytes[0] == 'M' && bytes[1] == 'M')))
    return directory;
  directory.bigEndian = bytes[0] == 'M';
  const size_t at = GetNumber(bytes, 4, 4, directory.bigEndian);
  // A directory offset whose count field would run past the end yields no entries at all.
  if (at + 2 > bytes.size()) return directory;
  const uint32_t count = GetNumber(bytes, at, 2, directory.bigEndian);
  // Bytes per value for TIFF field types 1 to 13; type 0 and unknown types get 0, so their entries
  // are dropped below.
  static const int kTypeSizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
  // Entries that would run past the file are not read, so a too-large count is cut short: with the
  // directory at 8 and a 100-byte file, 8 + 2 + 12 * 7 = 94 fits but 106 does not, so 7 entries
  // are read.
  for (uint32_t i = 0; i < count && at + 2 + 12 * (i + 1) <= bytes.size(); ++i) {
    TTiffEntry entry;
    entry.at = at + 2 + 12 * i;
    entry.tag = static_cast<uint16_t>(GetNumber(bytes, entry.at, 2, directory.bigEndian));
    entry.type = static_cast<uint16_t>(GetNumber(bytes, entry.at + 2, 2, directory.bigEndian));
    entry.count = GetNumber(bytes, entry.at + 4, 4, directory.bigEndian);
    entry.valueSize = entry.type < std::size(kTypeSizes) ? kTypeSizes[entry.type] : 0;
    // A 64-bit product, so even a count near 2^32 times 8 bytes cannot wrap.
    const uint64_t total = uint64_t{entry.count} * entry.valueSize;
    // Values of at most 4 bytes sit in the entry's own value field at at + 8; larger ones are at
    // the offset stored there. For example, 3 SHORTs (6 bytes) are read through the offset.
    entry.valueAt = total <= 4 ? entry.at + 8 : GetNumber(bytes, entry.at + 8, 4, directory.bigEndian);
    // Only entries of a known type whose values lie wholly inside the file are kept. This is what
    // lets the edits read and write any value of a kept entry without further bounds checks.
    if (entry.valueSize > 0 && entry.valueAt + total <= bytes.size()) directory.entries.push_back(entry);
  }
  return directory;
}

constexpr uint16_t kTiffWidth = 256, kTiffLength = 257, kTiffStripOffsets = 273, kTiffStripByteCounts = 279,
                   kTiffTileOffsets = 324, kTiffTileByteCounts = 325;

// The entry of the strip tag, else of the tile tag, with a value of 2 or 4 bytes.
inline const TTiffEntry* StripOrTileEntry(const TTiffDirectory& directory, uint16_t stripTag, uint16_t tileTag) {
  const TTiffEntry* entry = directory.Find(stripTag);
  if (entry == nullptr) entry = directory.Find(tileTag);
  // A count of at least 1 lets callers pick a random index below it, and a 2- or 4-byte value is
  // what GetNumber and PutNumber are given here.
  return entry != nullptr && (entry->valueSize == 2 || entry->valueSize == 4) && entry->count > 0 ? entry : nullptr;
}

inline TEditResult RaiseTiffExtent(TFileBytes& bytes, TFuzzRandom& random, uint16_t tag, const char* what) {
  const TTiffDirectory directory = FirstTiffDirectory(bytes);
  const TTiffEntry* entry = directory.Find(tag);
  // Only a single SHORT- or LONG-sized value is raised; a missing tag or any other shape means no
  // edit.
  if (entry == nullptr || entry->count != 1 || (entry->valueSize != 2 && entry->valueSize != 4)) return std::nullopt;
  return RaiseNumber(bytes, random, entry->valueAt, entry->valueSize, directory.bigEndian, what);
}

constexpr uint16_t kTiffCompression = 259;
constexpr uint32_t kTiffJpeg = 7, kTiffDeflate = 8, kTiffOldDeflate = 32946;

// Each row pairs a damage kind with its description. TiffEdits hands both tables to
// AddCodedDamageEdits, which builds the edits from them.
constexpr TCodedDamageKind kDeflateDamages[] = {
    {TCodedDamage::kFlip, "flip bits in deflate data"},
    {TCodedDamage::kZero, "zero bytes in deflate data"},
    {TCodedDamage::kDrop, "drop bytes from deflate data"},
    {TCodedDamage::kDuplicate, "duplicate bytes in deflate data"}};
constexpr TCodedDamageKind kTiffJpegDamages[] = {
    {TCodedDamage::kFlip, "flip bits in JPEG data"},
    {TCodedDamage::kZero, "zero bytes in JPEG data"},
    {TCodedDamage::kDrop, "drop bytes from JPEG data"},
    {TCodedDamage::kDuplicate, "duplicate bytes in JPEG data"}};

// Damages the coded data of a strip or tile of a deflate (or, with jpeg, a JPEG) compressed
// file: all its bytes, or its JPEG scan's entropy-coded data. Dropped bytes leave their room
// unused after the strip, whose byte count is lowered; a strip that grows is moved to the
// file's end first.
inline TEditResult DamageTiffStrip(TFileBytes& bytes, TFuzzRandom& random, bool jpeg, TCodedDamage damage) {
  const TTiffDirectory directory = FirstTiffDirectory(bytes);
  const TTiffEntry* compression = directory.Find(kTiffCompression);
  const TTiffEntry* offsets = StripOrTileEntry(directory, kTiffStripOffsets, kTiffTileOffsets);
  const TTiffEntry* counts = StripOrTileEntry(directory, kTiffStripByteCounts, kTiffTileByteCounts);
  // Both arrays must exist and be the same length, so one index addresses a strip's offset and its
  // count alike.
  if (compression == nullptr || offsets == nullptr || counts == nullptr || offsets->count != counts->count)
    return std::nullopt;
  const uint32_t scheme = GetNumber(bytes, compression->valueAt, compression->valueSize, directory.bigEndian);
  // With jpeg, only scheme 7 qualifies; otherwise 8 or 32946. A file of any other compression gets
  // no edit of this kind.
  if (jpeg ? scheme != kTiffJpeg : scheme != kTiffDeflate && scheme != kTiffOldDeflate) return std::nullopt;
  const uint32_t which = static_cast<uint32_t>(random.Below(offsets->count));
  const size_t offsetAt = offsets->valueAt + which * offsets->valueSize;
  // Positions of the chosen strip's offset and count in their value arrays; for example, with
  // 4-byte values, strip index 2 is at valueAt + 8.
  const size_t countAt = counts->valueAt + which * counts->valueSize;
  size_t at = GetNumber(bytes, offsetAt, offsets->valueSize, directory.bigEndian);
  const size_t count = GetNumber(bytes, countAt, counts->valueSize, directory.bigEndian);
  // An empty strip, or one reaching past the file, is not touched.
  if (count == 0 || at + count > bytes.size()) return std::nullopt;
  // A copy taken before any change, because the duplicate case appends it to the same vector and
  // the JPEG scan search reads it.
  const TFileBytes strip(bytes.begin() + static_cast<ptrdiff_t>(at),
                         bytes.begin() + static_cast<ptrdiff_t>(at + count));
  size_t from = 0, to = count;  // within the strip
  if (jpeg) {
    const std::vector<TJpegSegment> scans = JpegScans(strip);
    if (scans.empty()) return std::nullopt;
    // The damage range becomes the chosen scan's dataEnd..end, measured from the strip's start.
    const TJpegSegment& scan = scans[random.Below(scans.size())];
    from = scan.dataEnd;
    to = scan.end;
  }
  const auto largest = [](const TTiffEntry* entry) { return entry->valueSize == 2 ? 0xFFFFu : 0xFFFFFFFFu; };
  if (damage == TCodedDamage::kDuplicate) {
    // After the strip moves, its new offset (the old file size) must fit the offset field, and the
    // count plus 16 must still fit the count field.
    if (bytes.size() > largest(offsets) || count + 16 > largest(counts)) return std::nullopt;
    // The strip is appended at the file's end and its offset repointed, so growth cannot overwrite
    // what follows the original strip. The old copy stays in place, unreferenced.
    at = bytes.size();
    bytes.insert(bytes.end(), strip.begin(), strip.end());
    PutNumber(bytes, offsetAt, static_cast<uint32_t>(at), offsets->valueSize, directory.bigEndian);
  }
  const size_t end = at + to;
  size_t newEnd = end;
  // newEnd goes in as the absolute end of the damage range and comes back as where that range ends
  // after the damage, for example 3 less after dropping 3 bytes.
  const TEditResult done = DamageCodedBytes(bytes, random, at + from, newEnd, damage);
  if (!done) return std::nullopt;
  // For example, count 100 with 3 bytes dropped gives 97. count + newEnd is never below end,
  // because the range lies inside the strip.
  const size_t newCount = count + newEnd - end;
  // The dropped amount is put back as zeros right after the shortened strip, so the file keeps its
  // length and every later offset still points at its data.
  if (newEnd < end) InsertBytes(bytes, at + newCount, TFileBytes(end - newEnd, 0));
  PutNumber(bytes, countAt, static_cast<uint32_t>(newCount), counts->valueSize, directory.bigEndian);
  // The index is printed 1-based, for example "strip 3 of 8: " followed by the damage's own
  // description.
  return Printed("%s %u of %u: %s", offsets->tag == kTiffStripOffsets ? "strip" : "tile", which + 1,
                 offsets->count, done->c_str());
}

}  // namespace fuzz_edit

// Each edit has a name, an effect and a function that changes the bytes and returns a description,
// or nullopt when the file offers no place for it.
inline std::vector<TFuzzEdit> TiffEdits() {
  using namespace fuzz_edit;
  std::vector<TFuzzEdit> edits = {
      {"lower a byte count", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) -> TEditResult {
         const TTiffDirectory directory = FirstTiffDirectory(bytes);
         const TTiffEntry* counts = StripOrTileEntry(directory, kTiffStripByteCounts, kTiffTileByteCounts);
         if (counts == nullptr) return std::nullopt;
         const uint32_t which = static_cast<uint32_t>(random.Below(counts->count));
         const size_t at = counts->valueAt + which * counts->valueSize;
         const uint32_t old = GetNumber(bytes, at, counts->valueSize, directory.bigEndian);
         // The old count is scaled by random.Below(4) / 4; for example, a draw of 2 turns 1000
         // into 500.
         const uint32_t lowered = static_cast<uint32_t>(old * random.Below(4) / 4);
         // A count of 0 cannot be lowered, and an unchanged value is no edit.
         if (lowered == old) return std::nullopt;
         PutNumber(bytes, at, lowered, counts->valueSize, directory.bigEndian);
         return Printed("%s %u of %u: %u -> %u bytes", counts->tag == kTiffStripByteCounts ? "strip" : "tile",
                        which + 1, counts->count, old, lowered);
       }},
      {"raise the width", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) { return RaiseTiffExtent(bytes, random, kTiffWidth, "width"); }},
      {"raise the length", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) { return RaiseTiffExtent(bytes, random, kTiffLength, "length"); }},
      {"drop the last offset", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom&) -> TEditResult {
         const TTiffDirectory directory = FirstTiffDirectory(bytes);
         const TTiffEntry* offsets = StripOrTileEntry(directory, kTiffStripOffsets, kTiffTileOffsets);
         // Values that come to fit in the entry would be read from it: only counts that keep their place.
         if (offsets == nullptr || offsets->count < 2 ||
             (offsets->count * offsets->valueSize > 4) != ((offsets->count - 1) * offsets->valueSize > 4))
           return std::nullopt;
         // Only the count field at at + 4 changes; the values stay. For example, 2 SHORT offsets
         // (4 bytes, then 2, both in the entry) may drop to 1, while 2 LONG offsets (8 bytes
         // through the offset, then 4 in the entry) were refused above.
         PutNumber(bytes, offsets->at + 4, offsets->count - 1, 4, directory.bigEndian);
         return Printed("%s offsets: %u -> %u", offsets->tag == kTiffStripOffsets ? "strip" : "tile", offsets->count,
                        offsets->count - 1);
       }},
      {"point an offset past the end", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) -> TEditResult {
         const TTiffDirectory directory = FirstTiffDirectory(bytes);
         const TTiffEntry* offsets = StripOrTileEntry(directory, kTiffStripOffsets, kTiffTileOffsets);
         // Only 4-byte offsets are changed, so that any value past the end can be stored.
         if (offsets == nullptr || offsets->valueSize != 4) return std::nullopt;
         const uint32_t which = static_cast<uint32_t>(random.Below(offsets->count));
         // Somewhere from the file's end to just under 2^20 bytes beyond it.
         const uint32_t past = static_cast<uint32_t>(bytes.size() + random.Below(1 << 20));
         PutNumber(bytes, offsets->valueAt + 4 * which, past, 4, directory.bigEndian);
         return Printed("%s %u of %u at %u (file of %zu bytes)", offsets->tag == kTiffStripOffsets ? "strip" : "tile",
                        which + 1, offsets->count, past, bytes.size());
       }},
  };
  // Binds jpeg to DamageTiffStrip, giving the three-argument function that AddCodedDamageEdits
  // calls with each table's damage kind.
  const auto damageStrip = [](bool jpeg) {
    return [jpeg](TFileBytes& bytes, TFuzzRandom& random, TCodedDamage damage) {
      return DamageTiffStrip(bytes, random, jpeg, damage);
    };
  };
  // The deflate edits and the JPEG edits each act only on files of their own compression, since
  // DamageTiffStrip returns nullopt for the others.
  AddCodedDamageEdits(edits, kDeflateDamages, damageStrip(false));
  AddCodedDamageEdits(edits, kTiffJpegDamages, damageStrip(true));
  return edits;
}
