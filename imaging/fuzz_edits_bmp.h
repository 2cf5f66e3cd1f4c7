// Structure-aware edits of BMP files (fuzz_edit.h): the height, width or pixel offset
// raised; in run-length files the end of the bitmap moved before the last row, or a
// row's end replaced by a jump past the bottom.
#pragma once

#include "imaging/fuzz_edit.h"

namespace fuzz_edit {

constexpr size_t kBmpPixelOffset = 10, kBmpWidth = 18, kBmpHeight = 22, kBmpBits = 28, kBmpCompression = 30,
                 kBmpImageSize = 34;

inline bool IsBmp(const TFileBytes& bytes) { return bytes.size() >= 54 && bytes[0] == 'B' && bytes[1] == 'M'; }

// The offsets of the run-length codes that end a row (0 0) in an RLE8 or RLE4 bitmap.
inline std::vector<size_t> BmpRowEnds(const TFileBytes& bytes) {
  std::vector<size_t> ends;
  if (!IsBmp(bytes)) return ends;
  const uint32_t compression = GetNumber(bytes, kBmpCompression, 4, false);
  if (compression != 1 && compression != 2) return ends;
  for (size_t at = GetNumber(bytes, kBmpPixelOffset, 4, false); at + 1 < bytes.size();) {
    const uint8_t count = bytes[at], code = bytes[at + 1];
    if (count > 0 || code >= 3) {  // a run, or `code` pixels given one by one (padded to 16 bits)
      const size_t given = count > 0 ? 0 : compression == 1 ? code : (code + 1) / 2;
      at += 2 + given + given % 2;
    } else if (code == 0) {
      ends.push_back(at);
      at += 2;
    } else if (code == 2) {
      at += 4;
    } else {
      break;  // the end of the bitmap
    }
  }
  return ends;
}

inline uint32_t BmpRows(const TFileBytes& bytes) {
  return static_cast<uint32_t>(std::abs(static_cast<int32_t>(GetNumber(bytes, kBmpHeight, 4, false))));
}

// The bytes of an uncompressed row, padded to 4, as the header's width and bits give them.
inline uint64_t BmpRowBytes(const TFileBytes& bytes) {
  return (uint64_t{GetNumber(bytes, kBmpWidth, 4, false)} * GetNumber(bytes, kBmpBits, 2, false) + 31) / 32 * 4;
}

// The height set to `rows`, keeping the rows' order.
inline TEditResult SetBmpRows(TFileBytes& bytes, uint32_t rows) {
  const int32_t height = static_cast<int32_t>(GetNumber(bytes, kBmpHeight, 4, false));
  const int32_t raised = height < 0 ? -static_cast<int32_t>(rows) : static_cast<int32_t>(rows);
  PutNumber(bytes, kBmpHeight, static_cast<uint32_t>(raised), 4, false);
  return Printed("height %d -> %d", height, raised);
}

}  // namespace fuzz_edit

inline std::vector<TFuzzEdit> BmpEdits() {
  using namespace fuzz_edit;
  return {
      {"raise the height", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) -> TEditResult {
         if (!IsBmp(bytes)) return std::nullopt;
         // Rows have no padding below them: a raise by one row already asks for bytes that are not there.
         const uint32_t rows = BmpRows(bytes);
         return SetBmpRows(bytes, random.Below(2) == 0 ? RaisedExtent(rows, random, 0x7FFFFFFF)
                                                       : rows + static_cast<uint32_t>(random.Between(1, rows / 2 + 1)));
       }},
      {"raise the height over added bytes", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) -> TEditResult {
         if (!IsBmp(bytes) || GetNumber(bytes, kBmpCompression, 4, false) != 0) return std::nullopt;
         // Rows of bytes after the pixels (uncompressed) that the raised rows read: the header's
         // file size and image size no longer cover them. Only in a file that holds the rows its
         // header gives (an edit before may have cut it or raised its sizes).
         const uint32_t rows = BmpRows(bytes);
         const uint64_t rowBytes = BmpRowBytes(bytes), offset = GetNumber(bytes, kBmpPixelOffset, 4, false);
         if (rows == 0 || rowBytes > bytes.size() || offset + rows * rowBytes > bytes.size()) return std::nullopt;
         const uint32_t added = static_cast<uint32_t>(random.Between(1, rows));
         const uint64_t tail = rowBytes * added;
         for (uint64_t i = 0; i < tail; ++i) bytes.push_back(random.Byte());
         return Printed("%zu bytes added, %s", tail, SetBmpRows(bytes, rows + added)->c_str());
       }},
      {"raise the width", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) -> TEditResult {
         if (!IsBmp(bytes)) return std::nullopt;
         return RaiseNumber(bytes, random, kBmpWidth, 4, false, "width");
       }},
      {"raise the pixel offset", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) -> TEditResult {
         if (!IsBmp(bytes)) return std::nullopt;
         const uint32_t offset = GetNumber(bytes, kBmpPixelOffset, 4, false);
         const uint32_t raised = offset + static_cast<uint32_t>(random.Between(1, bytes.size()));
         PutNumber(bytes, kBmpPixelOffset, raised, 4, false);
         return Printed("pixel offset %u -> %u (file of %zu bytes)", offset, raised, bytes.size());
       }},
      {"end the bitmap early", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) -> TEditResult {
         const std::vector<size_t> ends = BmpRowEnds(bytes);
         if (ends.size() < 2) return std::nullopt;
         const size_t row = random.Below(ends.size() - 1);
         bytes[ends[row] + 1] = 1;
         return Printed("end of bitmap after row %zu of %u", row + 1, BmpRows(bytes));
       }},
      {"jump past the bottom", TEditEffect::kRemovesPixels,
       [](TFileBytes& bytes, TFuzzRandom& random) -> TEditResult {
         const std::vector<size_t> ends = BmpRowEnds(bytes);
         if (ends.size() < 2) return std::nullopt;
         const size_t row = random.Below(ends.size() - 1);
         const uint32_t rowsLeft = BmpRows(bytes) - static_cast<uint32_t>(row) - 1;
         const uint8_t down = static_cast<uint8_t>(std::min<uint32_t>(255, rowsLeft + random.Between(1, 8)));
         bytes[ends[row] + 1] = 2;  // a jump of (0, down) in place of the row's end
         InsertBytes(bytes, ends[row] + 2, {0, down});
         PutNumber(bytes, 2, GetNumber(bytes, 2, 4, false) + 2, 4, false);
         PutNumber(bytes, kBmpImageSize, GetNumber(bytes, kBmpImageSize, 4, false) + 2, 4, false);
         return Printed("after row %zu of %u a jump %u rows down", row + 1, BmpRows(bytes), down);
       }},
  };
}
