// JpegScansLeaveNoDataOver (jpeg_scan_data.h): the reads that find whether each segment of a
// Huffman-coded scan needs its last data byte.
#include "imaging/decoder/jpeg_scan_data.h"

#include <algorithm>
#include <array>
#include <memory>

#include "imaging/decoder/jpeg_library_read.h"

namespace {

// No valid progression refines a coefficient more often than its point transform (at most
// 13) allows.
constexpr int kMostRefinements = 13;

// When each scan can be checked: its depth is 0 when no later scan refines AC coefficients
// it coded, else one more than the deepest of those that do (a refinement's codes, and so
// the bytes it needs, depend on which of its coefficients are already nonzero). Empty when
// the scans refine more often than any progression does.
std::vector<int> CheckDepths(const TJpegScanWalk& walk) {
  const std::vector<TJpegScan>& scans = walk.scans;
  std::vector<int> depths(scans.size(), 0);
  // For each component, the coefficients that later refinements of each depth need.
  std::vector<std::array<uint64_t, kMostRefinements + 1>> needed(walk.componentIds.size(), std::array<uint64_t, kMostRefinements + 1>{});
  for (size_t i = scans.size(); i-- > 0;) {
    int depth = 0;
    for (size_t c = 0; c < needed.size(); ++c)
      if (scans[i].components >> c & 1)
        for (int d = 0; d <= kMostRefinements; ++d)
          if ((needed[c][d] & scans[i].band) != 0) depth = std::max(depth, d + 1);
    if (depth > kMostRefinements) return {};
    depths[i] = depth;
    if (scans[i].refinesAc)
      for (size_t c = 0; c < needed.size(); ++c)
        if (scans[i].components >> c & 1) needed[c][depth] |= scans[i].band;
  }
  return depths;
}

// One read of the check: the runs it leaves out, and for each scan it keeps, in order, the
// segments whose last data byte it leaves out.
struct TCheckRead {
  std::vector<TJpegByteRun> leftOut;
  std::vector<size_t> shortenedSegments;
};

// The read that checks the scans of one depth: it leaves out the last data byte of each of
// their segments, keeps the scans whose coefficients they refine whole, and leaves the
// others out.
TCheckRead CheckReadOf(const TJpegScanWalk& walk, const std::vector<int>& depths, int depth) {
  const std::vector<TJpegScan>& scans = walk.scans;
  std::vector<bool> kept(scans.size());
  std::vector<uint64_t> refined(walk.componentIds.size(), 0);  // by the scans kept so far, from the last
  for (size_t i = scans.size(); i-- > 0;) {
    kept[i] = depths[i] == depth;
    for (size_t c = 0; c < refined.size(); ++c)
      kept[i] = kept[i] || (scans[i].components >> c & 1 && (refined[c] & scans[i].band) != 0);
    if (kept[i] && scans[i].refinesAc)
      for (size_t c = 0; c < refined.size(); ++c)
        if (scans[i].components >> c & 1) refined[c] |= scans[i].band;
  }
  TCheckRead read;
  for (size_t i = 0; i < scans.size(); ++i) {
    if (!kept[i]) {
      read.leftOut.push_back({scans[i].headerAt, scans[i].dataEnd - scans[i].headerAt});
      continue;
    }
    const bool checked = depths[i] == depth;
    read.shortenedSegments.push_back(checked ? scans[i].lastDataBytes.size() : 0);
    if (checked)
      read.leftOut.insert(read.leftOut.end(), scans[i].lastDataBytes.begin(), scans[i].lastDataBytes.end());
  }
  return read;
}

// The stream read to the end of its image as the check asks, as cheaply as libjpeg allows:
// an eighth of the size, each row into the same buffer (a progressive or multi-scan file
// still needs its coefficients whole). True when libjpeg warned once for each segment
// shortened, in the scans it decoded, that its data ended before its blocks did; also when
// libjpeg fails (the decode judges such a stream). Holds no object with a destructor: a
// libjpeg error jumps back into it.
bool EveryShortenedSegmentFallsShort(TJpegLibraryRead& read, const TCheckRead& check, const std::vector<uint8_t>& tables) {
  j_decompress_ptr decompress = &read.decompress;
  if (setjmp(read.failed) != 0) {
    jpeg_destroy_decompress(decompress);
    return true;
  }
  BeginJpegLibraryRead(read, tables);
  decompress->scale_num = 1;
  decompress->scale_denom = 8;
  decompress->dct_method = JDCT_IFAST;
  decompress->do_fancy_upsampling = FALSE;
  decompress->do_block_smoothing = FALSE;
  jpeg_start_decompress(decompress);
  JSAMPARRAY row = decompress->mem->alloc_sarray(reinterpret_cast<j_common_ptr>(decompress), JPOOL_IMAGE,
                                                 decompress->output_width * decompress->output_components, 1);
  while (decompress->output_scanline < decompress->output_height) jpeg_read_scanlines(decompress, row, 1);
  const size_t decoded = std::min<size_t>(check.shortenedSegments.size(), decompress->input_scan_number);
  uint64_t shortened = 0;
  for (size_t scan = 0; scan < decoded; ++scan) shortened += check.shortenedSegments[scan];
  const bool fellShort = read.hitMarkers == shortened;
  jpeg_destroy_decompress(decompress);
  return fellShort;
}

}  // namespace

bool JpegScansLeaveNoDataOver(TImageFileSource& source, const std::optional<TJpegScanWalk>& walked,
                              const std::vector<uint8_t>& tables) {
  if (!walked || walked->arithmetic || walked->scans.empty()) return true;
  const TJpegScanWalk& walk = *walked;
  const std::vector<int> depths = CheckDepths(walk);
  if (depths.empty()) return false;
  const int deepest = *std::max_element(depths.begin(), depths.end());
  for (int depth = 0; depth <= deepest; ++depth) {
    const TCheckRead check = CheckReadOf(walk, depths, depth);
    auto read = std::make_unique<TJpegLibraryRead>();
    read->source = &source;
    read->walk = &walk;
    read->leftOut = &check.leftOut;
    if (!EveryShortenedSegmentFallsShort(*read, check, tables)) return false;
  }
  return true;
}
