// Structure-aware edits of PNG files (fuzz_edit.h), checksums kept right: image data
// chunks removed or shortened, the header's size raised; image data split into more
// chunks and an added private chunk keep the pixels.
#pragma once

#include "imaging/fuzz_edit.h"

namespace fuzz_edit {

// A chunk is a 4-byte length, a 4-byte type, its data and a 4-byte checksum, so it ends 12 bytes
// plus its data's length after its length field.
struct TPngChunk {
  size_t at;  // of its length
  uint32_t length;
  std::string type;
  size_t End() const { return at + 12 + length; }
};

// Empty unless the file starts with the PNG signature. The walk stops at the first chunk running
// past the file, and fewer than 12 trailing bytes are left out.
inline std::vector<TPngChunk> PngChunks(const TFileBytes& bytes) {
  std::vector<TPngChunk> chunks;
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (bytes.size() < 8 || !std::equal(kSignature, kSignature + 8, bytes.begin())) return chunks;
  for (size_t at = 8; at + 12 <= bytes.size();) {
    const TPngChunk chunk{at, GetNumber(bytes, at, 4, true), std::string(bytes.begin() + at + 4, bytes.begin() + at + 8)};
    if (chunk.End() > bytes.size()) break;
    chunks.push_back(chunk);
    at = chunk.End();
  }
  return chunks;
}

// The chunk's checksum made right after an edit of its data.
inline void FixPngCrc(TFileBytes& bytes, const TPngChunk& chunk) {
  // The checksum covers the type and the data, length + 4 bytes from at + 4, and is written over
  // the chunk's last four bytes. The struct's length must already be the new length.
  PutNumber(bytes, chunk.End() - 4, Crc32(bytes.data() + chunk.at + 4, chunk.length + 4), 4, true);
}

// The image data in `pieces` chunks, where the first image data chunk was; false when
// there is too little data for that many.
inline bool SplitPngImageData(TFileBytes& bytes, size_t pieces, TFuzzRandom& random) {
  TFileBytes data;
  size_t first = 0;
  const std::vector<TPngChunk> chunks = PngChunks(bytes);
  // Walks backwards so that each erase leaves earlier chunks' offsets valid, and prepends each
  // chunk's data so the joined data keeps file order. first ends as the earliest image data
  // chunk's offset, which can never be 0 because the signature comes first.
  for (auto chunk = chunks.rbegin(); chunk != chunks.rend(); ++chunk) {
    if (chunk->type != "IDAT") continue;
    data.insert(data.begin(), bytes.begin() + chunk->at + 8, bytes.begin() + chunk->at + 8 + chunk->length);
    EraseBytes(bytes, chunk->at, chunk->End());
    first = chunk->at;
  }
  // pieces chunks need pieces - 1 distinct cuts strictly inside the data, hence at least pieces
  // bytes. For example, 10 bytes in 3 pieces may cut at 4 and 7, giving chunks of 4, 3 and 3
  // bytes.
  if (first == 0 || data.size() < pieces) return false;
  std::vector<size_t> cuts = {0, data.size()};
  // The loop ends because data.size() >= pieces leaves enough distinct cut points to draw.
  while (cuts.size() < pieces + 1) {
    const size_t cut = random.Between(1, data.size() - 1);
    if (std::find(cuts.begin(), cuts.end(), cut) == cuts.end()) cuts.push_back(cut);
  }
  std::sort(cuts.begin(), cuts.end());
  TFileBytes split;
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    const TFileBytes chunk = PngChunk("IDAT", data.data() + cuts[i], cuts[i + 1] - cuts[i]);
    split.insert(split.end(), chunk.begin(), chunk.end());
  }
  InsertBytes(bytes, first, split);
  return true;
}

inline std::vector<TPngChunk> PngImageDataChunks(const TFileBytes& bytes) {
  std::vector<TPngChunk> chunks;
  for (const TPngChunk& chunk : PngChunks(bytes))
    if (chunk.type == "IDAT") chunks.push_back(chunk);
  return chunks;
}

// The header's width (field 0) or height (field 4) raised.
inline TEditResult RaisePngHeader(TFileBytes& bytes, TFuzzRandom& random, size_t field, const char* what) {
  const std::vector<TPngChunk> chunks = PngChunks(bytes);
  // The header must be the first chunk and hold at least its 13 bytes; field counts from the start
  // of its data.
  if (chunks.empty() || chunks[0].type != "IHDR" || chunks[0].length < 13) return std::nullopt;
  TEditResult done = RaiseNumber(bytes, random, chunks[0].at + 8 + field, 4, true, what);
  FixPngCrc(bytes, chunks[0]);
  return done;
}

}  // namespace fuzz_edit

inline std::vector<TFuzzEdit> PngEdits() {
  using namespace fuzz_edit;
  return {
      {"remove an image data chunk", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) -> TEditResult {
         // The image data is first rebuilt in 1 to 5 chunks; with 1 chunk, removing it removes all
         // the image data.
         const size_t pieces = random.Between(1, 5);
         if (!SplitPngImageData(bytes, pieces, random)) return std::nullopt;
         const std::vector<TPngChunk> data = PngImageDataChunks(bytes);
         const size_t which = random.Below(data.size());
         EraseBytes(bytes, data[which].at, data[which].End());
         return Printed("image data in %zu chunks, chunk %zu (%u bytes) removed", data.size(), which + 1,
                        data[which].length);
       }},
      {"shorten an image data chunk", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) -> TEditResult {
         const size_t pieces = random.Between(1, 5);
         if (!SplitPngImageData(bytes, pieces, random)) return std::nullopt;
         const std::vector<TPngChunk> data = PngImageDataChunks(bytes);
         const size_t which = random.Below(data.size());
         TPngChunk chunk = data[which];
         // Below(length) keeps fewer bytes than the chunk had, so at least one byte goes.
         const uint32_t kept = static_cast<uint32_t>(random.Below(chunk.length));
         EraseBytes(bytes, chunk.at + 8 + kept, chunk.at + 8 + chunk.length);
         PutNumber(bytes, chunk.at, kept, 4, true);
         const uint32_t old = chunk.length;
         // The struct's length is updated too, so FixPngCrc covers only the kept bytes and writes
         // at the chunk's new end.
         chunk.length = kept;
         FixPngCrc(bytes, chunk);
         return Printed("image data in %zu chunks, chunk %zu cut from %u to %u bytes", data.size(), which + 1, old, kept);
       }},
      {"raise the header height", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) { return RaisePngHeader(bytes, random, 4, "height"); }},
      {"raise the header width", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) { return RaisePngHeader(bytes, random, 0, "width"); }},
      {"split the image data", TEditEffect::kKeepsPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) -> TEditResult {
         // Splitting alone keeps the pixels, since a decoder joins all image data chunks back into
         // one stream.
         const size_t pieces = random.Between(2, 8);
         if (!SplitPngImageData(bytes, pieces, random)) return std::nullopt;
         return Printed("image data split in %zu chunks", pieces);
       }},
      {"private chunk added", TEditEffect::kKeepsPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) -> TEditResult {
         const std::vector<TPngChunk> chunks = PngChunks(bytes);
         // Starting at 1 puts the new chunk after the header, and skipping the gap between two
         // image data chunks keeps them consecutive.
         std::vector<size_t> places;  // after the header, not between image data chunks
         for (size_t i = 1; i < chunks.size(); ++i)
           if (chunks[i].type != "IDAT" || chunks[i - 1].type != "IDAT") places.push_back(i);
         if (places.empty()) return std::nullopt;
         TFileBytes data(random.Below(200));
         for (uint8_t& byte : data) byte = random.Byte();
         const size_t before = places[random.Below(places.size())];
         // In the type prVt, the lowercase first letter marks the chunk ancillary and the
         // lowercase second marks it private, so decoders may skip it.
         InsertBytes(bytes, chunks[before].at, PngChunk("prVt", data.data(), data.size()));
         return Printed("a private chunk of %zu bytes before the %s chunk", data.size(), chunks[before].type.c_str());
       }},
  };
}
