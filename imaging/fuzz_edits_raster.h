// Structure-aware edits of the raster formats with a fixed header (fuzz_edit.h): PCX, SGI,
// TGA, PSD and Sun raster. Each says where its width and height lie and where its pixel
// data starts and ends; the edits raise the width or height, or drop bytes from inside
// the pixel data (rows, or parts of run-length rows).
#pragma once

#include "imaging/fuzz_edit.h"

namespace fuzz_edit {

struct TRasterLayout {
  size_t widthAt, heightAt;
  int byteCount;
  bool bigEndian;
  bool lastCoordinate;  // the field holds the last column or row (PCX), not a count
  // The pixel data's start and end in a file of this layout (start = end when unknown).
  std::pair<size_t, size_t> (*pixelData)(const TFileBytes& bytes);
};

inline std::pair<size_t, size_t> PcxPixelData(const TFileBytes& bytes) {
  const bool palette = bytes.size() > 769 + 128 && bytes[bytes.size() - 769] == 0x0C && bytes[65] == 1;
  return {128, palette ? bytes.size() - 769 : bytes.size()};
}

inline std::pair<size_t, size_t> SgiPixelData(const TFileBytes& bytes) { return {512, bytes.size()}; }

inline std::pair<size_t, size_t> TgaPixelData(const TFileBytes& bytes) {
  const size_t start = 18 + bytes[0] + GetNumber(bytes, 5, 2, false) * ((bytes[7] + 7) / 8);
  static const char kFooter[] = "TRUEVISION-XFILE.";
  const bool footer = bytes.size() >= 26 && std::equal(kFooter, kFooter + 18, bytes.end() - 18);
  size_t end = footer ? bytes.size() - 26 : bytes.size();
  if (footer && GetNumber(bytes, bytes.size() - 26, 4, false) > start)  // the extension area
    end = std::min<size_t>(end, GetNumber(bytes, bytes.size() - 26, 4, false));
  return {std::min(start, end), end};
}

inline std::pair<size_t, size_t> PsdPixelData(const TFileBytes& bytes) {
  size_t at = 26;
  for (int section = 0; section < 3 && at + 4 <= bytes.size(); ++section)  // colours, resources, layers
    at += 4 + GetNumber(bytes, at, 4, true);
  return {std::min(at + 2, bytes.size()), bytes.size()};  // after the merged image's compression
}

inline std::pair<size_t, size_t> SunPixelData(const TFileBytes& bytes) {
  return {std::min<size_t>(32 + GetNumber(bytes, 28, 4, true), bytes.size()), bytes.size()};
}

inline TEditResult RaiseRasterExtent(TFileBytes& bytes, TFuzzRandom& random, const TRasterLayout& layout, bool width) {
  const size_t at = width ? layout.widthAt : layout.heightAt;
  if (bytes.size() < 32 || at + layout.byteCount > bytes.size()) return std::nullopt;
  if (!layout.lastCoordinate) return RaiseNumber(bytes, random, at, layout.byteCount, layout.bigEndian, width ? "width" : "height");
  const uint32_t first = GetNumber(bytes, at - 4, 2, false), last = GetNumber(bytes, at, 2, false);
  if (last < first) return std::nullopt;
  const uint32_t raised = first + RaisedExtent(last - first + 1, random, 0xFFFFu - first) - 1;
  PutNumber(bytes, at, raised, 2, false);
  return Printed("%s: last %u -> %u", width ? "width" : "height", last, raised);
}

inline TEditResult DropPixelBytes(TFileBytes& bytes, TFuzzRandom& random, const TRasterLayout& layout) {
  if (bytes.size() < 32) return std::nullopt;
  const auto [start, end] = layout.pixelData(bytes);
  if (end <= start + 1) return std::nullopt;
  const size_t from = start + random.Below(end - start - 1);
  const size_t to = from + random.Between(1, std::min<size_t>(end - from, std::max<size_t>(1, (end - start) / 4)));
  EraseBytes(bytes, from, to);
  return Printed("pixel bytes %zu..%zu of %zu..%zu dropped", from, to, start, end);
}

inline std::vector<TFuzzEdit> RasterEdits(const TRasterLayout& layout) {
  return {
      {"raise the width", TEditEffect::kRemovesPixels,
       [layout](TFileBytes& bytes, TFuzzRandom& random) { return RaiseRasterExtent(bytes, random, layout, true); }},
      {"raise the height", TEditEffect::kRemovesPixels,
       [layout](TFileBytes& bytes, TFuzzRandom& random) { return RaiseRasterExtent(bytes, random, layout, false); }},
      {"drop pixel bytes", TEditEffect::kRemovesPixels,
       [layout](TFileBytes& bytes, TFuzzRandom& random) { return DropPixelBytes(bytes, random, layout); }},
  };
}

}  // namespace fuzz_edit

inline std::vector<TFuzzEdit> PcxEdits() { return fuzz_edit::RasterEdits({8, 10, 2, false, true, fuzz_edit::PcxPixelData}); }
inline std::vector<TFuzzEdit> SgiEdits() { return fuzz_edit::RasterEdits({6, 8, 2, true, false, fuzz_edit::SgiPixelData}); }
inline std::vector<TFuzzEdit> TgaEdits() { return fuzz_edit::RasterEdits({12, 14, 2, false, false, fuzz_edit::TgaPixelData}); }
inline std::vector<TFuzzEdit> PsdEdits() { return fuzz_edit::RasterEdits({18, 14, 4, true, false, fuzz_edit::PsdPixelData}); }
inline std::vector<TFuzzEdit> SunRasterEdits() { return fuzz_edit::RasterEdits({4, 8, 4, true, false, fuzz_edit::SunPixelData}); }
