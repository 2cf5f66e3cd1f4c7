// Structure-aware edits of the raster formats with a fixed header (fuzz_edit.h): PCX, SGI,
// TGA, PSD and Sun raster. Each says where its width and height lie and where its pixel
// data starts and ends; the edits raise the width or height, or drop bytes from inside
// the pixel data (rows, or parts of run-length rows). SGI files also have a storage byte
// set to one that does not exist, and in run-length rows a run lengthened past its row's
// end or a row's offset pointed outside the rows; PSD files have their channel count set
// to 0 (in their colour mode or another) or raised.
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

// The run-length rows of an SGI file of one byte a value (none where it has none).
struct TSgiRows {
  uint32_t width = 0;
  size_t rows = 0, tablesEnd = 0;  // the offset table at 512, then the length table
  size_t Offset(const TFileBytes& bytes, size_t row) const { return GetNumber(bytes, 512 + 4 * row, 4, true); }
};

inline TSgiRows SgiRunLengthRows(const TFileBytes& bytes) {
  if (bytes.size() < 512 || GetNumber(bytes, 0, 2, true) != 474 || bytes[2] != 1 || bytes[3] != 1) return {};
  const uint32_t dimension = GetNumber(bytes, 4, 2, true);
  TSgiRows rows;
  rows.width = GetNumber(bytes, 6, 2, true);
  rows.rows = size_t{dimension < 2 ? 1 : GetNumber(bytes, 8, 2, true)} * (dimension < 3 ? 1 : GetNumber(bytes, 10, 2, true));
  rows.tablesEnd = 512 + 8 * rows.rows;
  return rows.width > 0 && rows.rows > 0 && rows.tablesEnd <= bytes.size() ? rows : TSgiRows{};
}

inline TEditResult LengthenSgiRun(TFileBytes& bytes, TFuzzRandom& random) {
  // The runs (a count byte without the top bit, one value) that can reach past their row's end.
  const TSgiRows rows = SgiRunLengthRows(bytes);
  struct TRun {
    size_t row, at;
    uint32_t pixel;
  };
  std::vector<TRun> runs;
  for (size_t row = 0; row < rows.rows; ++row) {
    size_t at = rows.Offset(bytes, row);
    for (uint32_t made = 0; made < rows.width && at + 1 < bytes.size();) {
      const uint32_t count = bytes[at] & 0x7Fu;
      if (count == 0) break;
      if ((bytes[at] & 0x80u) == 0 && made + 127 > rows.width) runs.push_back({row, at, made});
      at += (bytes[at] & 0x80u) != 0 ? 1 + count : 2;
      made += count;
    }
  }
  if (runs.empty()) return std::nullopt;
  const TRun& run = runs[random.Below(runs.size())];
  const uint32_t count = static_cast<uint32_t>(random.Between(rows.width - run.pixel + 1, 127));
  const uint32_t old = bytes[run.at];
  bytes[run.at] = static_cast<uint8_t>(count);
  return Printed("row %zu of %zu: the run at pixel %u of %u, of %u, made %u long", run.row + 1, rows.rows, run.pixel,
                 rows.width, old, count);
}

inline TEditResult PointSgiRowOutside(TFileBytes& bytes, TFuzzRandom& random) {
  // Into the header or the tables, or past the end of the file.
  const TSgiRows rows = SgiRunLengthRows(bytes);
  if (rows.rows == 0) return std::nullopt;
  const size_t row = random.Below(rows.rows);
  const uint64_t offset = random.Below(2) == 0 ? random.Below(rows.tablesEnd) : random.Between(bytes.size(), bytes.size() + 4096);
  const uint32_t old = GetNumber(bytes, 512 + 4 * row, 4, true);
  PutNumber(bytes, 512 + 4 * row, static_cast<uint32_t>(offset), 4, true);
  return Printed("row %zu of %zu: offset %u -> %llu (rows from %zu, file of %zu bytes)", row + 1, rows.rows, old,
                 static_cast<unsigned long long>(offset), rows.tablesEnd, bytes.size());
}

constexpr size_t kPsdChannels = 12, kPsdMode = 24;

inline bool IsPsd(const TFileBytes& bytes) { return bytes.size() >= 26 && std::equal(bytes.begin(), bytes.begin() + 4, "8BPS"); }

}  // namespace fuzz_edit

inline std::vector<TFuzzEdit> PcxEdits() { return fuzz_edit::RasterEdits({8, 10, 2, false, true, fuzz_edit::PcxPixelData}); }

inline std::vector<TFuzzEdit> SgiEdits() {
  using namespace fuzz_edit;
  std::vector<TFuzzEdit> edits = RasterEdits({6, 8, 2, true, false, SgiPixelData});
  edits.push_back({"set a storage that does not exist", TEditEffect::kRemovesPixels,
                   [](TFileBytes& bytes, TFuzzRandom& random) -> TEditResult {
                     // Only 0 (raw rows) and 1 (run-length rows) exist.
                     if (bytes.size() < 512 || GetNumber(bytes, 0, 2, true) != 474) return std::nullopt;
                     const uint8_t old = bytes[2];
                     bytes[2] = static_cast<uint8_t>(random.Between(2, 255));
                     return Printed("storage %u -> %u", old, bytes[2]);
                   }});
  edits.push_back({"lengthen a run past its row", TEditEffect::kRemovesPixels, LengthenSgiRun});
  edits.push_back({"point a row outside the rows", TEditEffect::kRemovesPixels, PointSgiRowOutside});
  return edits;
}

inline std::vector<TFuzzEdit> TgaEdits() { return fuzz_edit::RasterEdits({12, 14, 2, false, false, fuzz_edit::TgaPixelData}); }

inline std::vector<TFuzzEdit> PsdEdits() {
  using namespace fuzz_edit;
  std::vector<TFuzzEdit> edits = RasterEdits({18, 14, 4, true, false, PsdPixelData});
  edits.push_back({"set no channels", TEditEffect::kRemovesPixels,
                   [](TFileBytes& bytes, TFuzzRandom& random) -> TEditResult {
                     // In the file's colour mode, or in grey, RGB or duotone.
                     if (!IsPsd(bytes)) return std::nullopt;
                     const uint32_t old = GetNumber(bytes, kPsdChannels, 2, true), modes[] = {1, 3, 8};
                     PutNumber(bytes, kPsdChannels, 0, 2, true);
                     if (random.Below(2) == 0) PutNumber(bytes, kPsdMode, modes[random.Below(3)], 2, true);
                     return Printed("channels %u -> 0, mode %u", old, GetNumber(bytes, kPsdMode, 2, true));
                   }});
  edits.push_back({"raise the channels", TEditEffect::kRemovesPixels,
                   [](TFileBytes& bytes, TFuzzRandom& random) -> TEditResult {
                     if (!IsPsd(bytes)) return std::nullopt;
                     // Not from none: a grey file of the seed's channels is a valid one.
                     const uint32_t old = GetNumber(bytes, kPsdChannels, 2, true);
                     if (old == 0) return std::nullopt;
                     const uint32_t raised = static_cast<uint32_t>(std::min<uint64_t>(56, old + random.Between(1, 3)));
                     if (raised <= old) return std::nullopt;
                     PutNumber(bytes, kPsdChannels, raised, 2, true);
                     return Printed("channels %u -> %u", old, raised);
                   }});
  return edits;
}

inline std::vector<TFuzzEdit> SunRasterEdits() { return fuzz_edit::RasterEdits({4, 8, 4, true, false, fuzz_edit::SunPixelData}); }
