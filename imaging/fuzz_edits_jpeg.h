// Structure-aware edits of JPEG files (fuzz_edit.h): scans removed, entropy-coded data cut
// and closed with an end marker or damaged (bits flipped, bytes zeroed, dropped or
// duplicated), the frame's size raised; extraneous bytes before a header marker and an added
// comment keep the pixels.
#pragma once

#include "imaging/decoder/jpeg_markers.h"
#include "imaging/fuzz_edit.h"

namespace fuzz_edit {

struct TJpegSegment {
  uint8_t marker;
  size_t at;         // of its 0xFF
  size_t dataEnd;    // the end of its header (of the scan header for a scan)
  size_t end;        // past its entropy-coded data for a scan
};

// The segments after the start of image, up to and with the end of image.
inline std::vector<TJpegSegment> JpegSegments(const TFileBytes& bytes) {
  std::vector<TJpegSegment> segments;
  if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return segments;
  size_t at = 2;
  while (at + 1 < bytes.size() && bytes[at] == 0xFF) {
    while (at + 2 < bytes.size() && bytes[at + 1] == 0xFF) ++at;  // fill bytes
    const uint8_t marker = bytes[at + 1];
    const bool standalone = marker == 0xD9 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
    if (standalone) {
      segments.push_back({marker, at, at + 2, at + 2});
      if (marker == 0xD9) break;
      at += 2;
      continue;
    }
    if (at + 4 > bytes.size()) break;
    const size_t dataEnd = at + 2 + GetNumber(bytes, at + 2, 2, true);
    if (dataEnd > bytes.size()) break;
    size_t end = dataEnd;
    if (marker == 0xDA)  // entropy-coded data runs to a marker other than a restart
      while (end + 1 < bytes.size() &&
             !(bytes[end] == 0xFF && bytes[end + 1] != 0x00 && (bytes[end + 1] < 0xD0 || bytes[end + 1] > 0xD7)))
        ++end;
    segments.push_back({marker, at, dataEnd, end});
    at = end;
  }
  return segments;
}

inline std::vector<TJpegSegment> JpegScans(const TFileBytes& bytes) {
  std::vector<TJpegSegment> scans;
  for (const TJpegSegment& segment : JpegSegments(bytes))
    if (segment.marker == kJpegStartOfScan) scans.push_back(segment);
  return scans;
}

// The damages of a Huffman-coded scan's data and of an arithmetic-coded one's, apart: an
// arithmetic code has no spare bits, so any damage to it decodes to some image.
constexpr TCodedDamageKind kScanDamages[] = {{TCodedDamage::kFlip, "flip bits in a scan"},
                                             {TCodedDamage::kZero, "zero bytes in a scan"},
                                             {TCodedDamage::kDrop, "drop bytes from a scan"},
                                             {TCodedDamage::kDuplicate, "duplicate bytes in a scan"}};
constexpr TCodedDamageKind kArithmeticScanDamages[] = {
    {TCodedDamage::kFlip, "flip bits in an arithmetic-coded scan"},
    {TCodedDamage::kZero, "zero bytes in an arithmetic-coded scan"},
    {TCodedDamage::kDrop, "drop bytes from an arithmetic-coded scan"},
    {TCodedDamage::kDuplicate, "duplicate bytes in an arithmetic-coded scan"}};

// Whether the file's frame is arithmetic-coded (SOF9 and after); false without a frame.
inline bool ArithmeticCoded(const TFileBytes& bytes) {
  for (const TJpegSegment& segment : JpegSegments(bytes))
    if (IsJpegFrame(segment.marker)) return segment.marker >= 0xC9;
  return false;
}

// Damages the entropy-coded data of a scan of a file coded as asked.
inline TEditResult DamageScan(TFileBytes& bytes, TFuzzRandom& random, bool arithmetic, TCodedDamage damage) {
  const std::vector<TJpegSegment> scans = JpegScans(bytes);
  if (scans.empty() || ArithmeticCoded(bytes) != arithmetic) return std::nullopt;
  const size_t which = random.Below(scans.size());
  size_t end = scans[which].end;
  const TEditResult done = DamageCodedBytes(bytes, random, scans[which].dataEnd, end, damage);
  if (!done) return std::nullopt;
  return Printed("scan %zu of %zu: %s", which + 1, scans.size(), done->c_str());
}

inline TEditResult RaiseJpegFrame(TFileBytes& bytes, TFuzzRandom& random, size_t field, const char* what) {
  for (const TJpegSegment& segment : JpegSegments(bytes))
    if (IsJpegFrame(segment.marker)) return RaiseNumber(bytes, random, segment.at + field, 2, true, what);
  return std::nullopt;
}

}  // namespace fuzz_edit

inline std::vector<TFuzzEdit> JpegEdits() {
  using namespace fuzz_edit;
  std::vector<TFuzzEdit> edits = {
      {"remove a scan", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) -> TEditResult {
         const std::vector<TJpegSegment> scans = JpegScans(bytes);
         if (scans.empty()) return std::nullopt;
         const size_t which = random.Below(scans.size());
         EraseBytes(bytes, scans[which].at, scans[which].end);
         return Printed("scan %zu of %zu removed (bytes %zu..%zu)", which + 1, scans.size(), scans[which].at,
                        scans[which].end);
       }},
      {"cut a scan and end the image", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) -> TEditResult {
         const std::vector<TJpegSegment> scans = JpegScans(bytes);
         if (scans.empty()) return std::nullopt;
         const size_t which = random.Below(scans.size());
         const TJpegSegment& scan = scans[which];
         if (scan.end <= scan.dataEnd) return std::nullopt;
         const size_t at = scan.dataEnd + random.Below(scan.end - scan.dataEnd);
         bytes.resize(at);
         bytes.insert(bytes.end(), {0xFF, 0xD9});
         return Printed("scan %zu of %zu cut at %zu (its data %zu..%zu), end of image added", which + 1, scans.size(),
                        at, scan.dataEnd, scan.end);
       }},
      {"raise the frame height", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) { return RaiseJpegFrame(bytes, random, 5, "height"); }},
      {"raise the frame width", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) { return RaiseJpegFrame(bytes, random, 7, "width"); }},
      {"extraneous bytes before a header marker", TEditEffect::kKeepsPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) -> TEditResult {
         std::vector<TJpegSegment> header;
         for (const TJpegSegment& segment : JpegSegments(bytes)) {
           if (segment.marker == 0xDA) break;
           header.push_back(segment);
         }
         if (header.empty()) return std::nullopt;
         const TJpegSegment& before = header[random.Below(header.size())];
         TFileBytes junk(random.Between(1, 8));
         for (uint8_t& byte : junk) byte = static_cast<uint8_t>(random.Below(0xFF));
         InsertBytes(bytes, before.at, junk);
         return Printed("%zu bytes before marker 0x%02X at %zu", junk.size(), before.marker, before.at);
       }},
      {"comment added", TEditEffect::kKeepsPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) -> TEditResult {
         if (JpegSegments(bytes).empty()) return std::nullopt;
         TFileBytes comment = {0xFF, 0xFE, 0, 0};
         for (uint64_t i = random.Between(1, 300); i > 0; --i) comment.push_back(random.Byte());
         PutNumber(comment, 2, static_cast<uint32_t>(comment.size() - 2), 2, true);
         InsertBytes(bytes, 2, comment);
         return Printed("a comment of %zu bytes after the start of image", comment.size() - 4);
       }},
  };
  const auto damageScan = [](bool arithmetic) {
    return [arithmetic](TFileBytes& bytes, TFuzzRandom& random, TCodedDamage damage) {
      return DamageScan(bytes, random, arithmetic, damage);
    };
  };
  AddCodedDamageEdits(edits, kScanDamages, damageScan(false));
  AddCodedDamageEdits(edits, kArithmeticScanDamages, damageScan(true));
  return edits;
}
