#include "imaging/decoder/jpeg_scan_data.h"

// clang-format off
#include <cstdio>  // jpeglib.h uses FILE and size_t without declaring them
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "imaging/decoder/jpeg_scan_walk.h"

namespace {

// libjpeg's warnings that lose no image data: bytes skipped before a marker (camera files
// pad their segments; entropy-coded data a scan left over is weighed apart), an unknown JFIF
// revision.
constexpr int kHarmlessWarnings[] = {JWRN_EXTRANEOUS_DATA, JWRN_JFIF_MAJOR};

bool HarmlessWarning(int code) {
  for (const int harmless : kHarmlessWarnings)
    if (code == harmless) return true;
  return false;
}

// Whether text is what printf makes of format: a conversion stands for any characters up
// to the format's next literal one.
bool MadeFromFormat(const char* format, const char* text) {
  while (*format != '\0') {
    if (*format != '%') {
      if (*format++ != *text++) return false;
      continue;
    }
    ++format;
    while (*format != '\0' && std::strchr("0123456789.-+ #l", *format) != nullptr) ++format;
    if (*format != '\0') ++format;
    while (*text != '\0' && *text != *format) ++text;
  }
  return *text == '\0';
}

const std::vector<uint8_t> kNoTables;
const std::vector<TJpegByteRun> kNothingLeftOut;

// One reading of a JPEG stream with libjpeg, hearing every warning: the source's bytes with
// the runs of leftOut (in the stream's order) left out, after an abbreviated stream of
// tables where one is given.
struct TLibraryRead {
  jpeg_decompress_struct decompress;
  jpeg_error_mgr errors;
  jpeg_source_mgr input;
  std::jmp_buf failed;
  TImageFileSource* source;
  const TJpegScanWalk* walk;
  const std::vector<TJpegByteRun>* leftOut;
  size_t nextLeftOut;
  uint64_t nextRead;
  uint64_t hitMarkers;  // warnings that a segment's data ended before its blocks did
  bool lostData;        // a warning that loses image data, or the end of the source met
  JOCTET buffer[1 << 16];
};

TLibraryRead& ReadOf(j_common_ptr common) { return *static_cast<TLibraryRead*>(common->client_data); }
TLibraryRead& ReadOf(j_decompress_ptr decompress) { return ReadOf(reinterpret_cast<j_common_ptr>(decompress)); }

void LeaveRead(j_common_ptr common) { std::longjmp(ReadOf(common).failed, 1); }

// Whether the bytes libjpeg just skipped lay in a scan's entropy-coded data: it had decoded
// the scan's last block (or a restart interval's) before their end, so the scan did not
// decode as written. libjpeg warns once it has found the marker after them, with the input
// standing just past the last byte it skipped.
bool SkippedScanData(const TLibraryRead& read) {
  const uint64_t skippedTo = read.nextRead - read.decompress.src->bytes_in_buffer;
  for (const TJpegScan& scan : read.walk->scans)
    if (scan.dataStart < skippedTo && skippedTo <= scan.dataEnd) return true;
  return false;
}

void HearWarning(j_common_ptr common, int level) {
  if (level >= 0) return;  // a trace, no warning
  TLibraryRead& read = ReadOf(common);
  const int code = common->err->msg_code;
  if (code == JWRN_HIT_MARKER) ++read.hitMarkers;
  if (!HarmlessWarning(code) || (code == JWRN_EXTRANEOUS_DATA && SkippedScanData(read))) read.lostData = true;
}

void StartInput(j_decompress_ptr) {}
void EndInput(j_decompress_ptr) {}

// The bytes up to the next run left out (past it, where the input stands at its start). At
// the end of the source, an end-of-image marker, as libjpeg's own sources give; the stream
// was cut.
boolean FillInput(j_decompress_ptr decompress) {
  TLibraryRead& read = ReadOf(decompress);
  const std::vector<TJpegByteRun>& leftOut = *read.leftOut;
  for (; read.nextLeftOut < leftOut.size() && leftOut[read.nextLeftOut].at <= read.nextRead; ++read.nextLeftOut)
    read.nextRead = std::max(read.nextRead, leftOut[read.nextLeftOut].at + leftOut[read.nextLeftOut].length);
  const uint64_t upTo = read.nextLeftOut < leftOut.size() ? leftOut[read.nextLeftOut].at : read.source->Size();
  size_t got = 0;
  if (read.nextRead < upTo)
    got = read.source->ReadAt(read.nextRead, read.buffer, std::min<uint64_t>(sizeof read.buffer, upTo - read.nextRead));
  read.nextRead += got;
  if (got == 0) {
    read.lostData = true;
    read.buffer[0] = 0xFF;
    read.buffer[1] = JPEG_EOI;
    got = 2;
  }
  decompress->src->next_input_byte = read.buffer;
  decompress->src->bytes_in_buffer = got;
  return TRUE;
}

// Skips bytes as the stream delivers them, the runs left out not counted.
void SkipInput(j_decompress_ptr decompress, long count) {
  jpeg_source_mgr& input = *decompress->src;
  if (count <= 0) return;
  auto remaining = static_cast<size_t>(count);
  while (remaining > input.bytes_in_buffer) {
    remaining -= input.bytes_in_buffer;
    FillInput(decompress);
  }
  input.next_input_byte += remaining;
  input.bytes_in_buffer -= remaining;
}

// Makes libjpeg's structures for the read, reads the tables where given, then the stream's
// header. An error jumps to read.failed, which the caller has set.
void BeginRead(TLibraryRead& read, const std::vector<uint8_t>& tables) {
  j_decompress_ptr decompress = &read.decompress;
  decompress->err = jpeg_std_error(&read.errors);
  decompress->client_data = &read;  // both kept by jpeg_create_decompress
  read.errors.error_exit = LeaveRead;
  read.errors.emit_message = HearWarning;
  jpeg_create_decompress(decompress);
  if (!tables.empty()) {
    jpeg_mem_src(decompress, tables.data(), static_cast<unsigned long>(tables.size()));
    jpeg_read_header(decompress, FALSE);
  }
  read.input =
      jpeg_source_mgr{nullptr, 0, StartInput, FillInput, SkipInput, jpeg_resync_to_restart, EndInput};
  decompress->src = &read.input;
  jpeg_read_header(decompress, TRUE);
}

// Whether every coefficient is one that samples of the frame's precision can make: the
// transform of 8-bit samples lies within +-1024 (half as much again leaves room for
// encoders that let samples overshoot to soften ringing), and quantisation rounds by less
// than a step. The zeros an arithmetic decoder reads after the data's end go on with the
// most probable symbols, which in textured images drive the DC terms far beyond that.
bool CoefficientsPossible(j_decompress_ptr decompress, jvirt_barray_ptr* coefficients) {
  const long limit = 1536L << (decompress->data_precision - 8);
  for (int c = 0; c < decompress->num_components; ++c) {
    const jpeg_component_info& component = decompress->comp_info[c];
    const JQUANT_TBL* table = component.quant_table;
    if (table == nullptr) continue;
    for (JDIMENSION row = 0; row < component.height_in_blocks; ++row) {
      const JBLOCKARRAY blocks = decompress->mem->access_virt_barray(
          reinterpret_cast<j_common_ptr>(decompress), coefficients[c], row, 1, FALSE);
      for (JDIMENSION column = 0; column < component.width_in_blocks; ++column)
        for (int k = 0; k < DCTSIZE2; ++k) {
          const long step = table->quantval[k];
          if (std::abs(static_cast<long>(blocks[0][column][k])) * step > limit + step) return false;
        }
    }
  }
  return true;
}

// The whole stream read to its coefficients. Holds no object with a destructor: a libjpeg
// error jumps back into it.
bool ReadCoefficientsWhole(TLibraryRead& read) {
  j_decompress_ptr decompress = &read.decompress;
  if (setjmp(read.failed) != 0) {
    jpeg_destroy_decompress(decompress);
    return false;
  }
  BeginRead(read, kNoTables);
  jvirt_barray_ptr* coefficients = jpeg_read_coefficients(decompress);
  const bool whole =
      coefficients != nullptr && !read.lostData && CoefficientsPossible(decompress, coefficients);
  jpeg_destroy_decompress(decompress);
  return whole;
}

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
bool EveryShortenedSegmentFallsShort(TLibraryRead& read, const TCheckRead& check, const std::vector<uint8_t>& tables) {
  j_decompress_ptr decompress = &read.decompress;
  if (setjmp(read.failed) != 0) {
    jpeg_destroy_decompress(decompress);
    return true;
  }
  BeginRead(read, tables);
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

bool JpegScanDataWhole(TImageFileSource& source, bool decoderWarned) {
  TJpegScanWalk walk;
  const bool walked = WalkJpegScans(source, walk);
  if (walked && !walk.Complete()) return false;
  if (walked && !walk.arithmetic && !decoderWarned) return true;
  auto read = std::make_unique<TLibraryRead>();
  read->source = &source;
  read->walk = &walk;
  read->leftOut = &kNothingLeftOut;
  return ReadCoefficientsWhole(*read);
}

bool JpegScansLeaveNoDataOver(TImageFileSource& source, const std::vector<uint8_t>& tables) {
  TJpegScanWalk walk;
  if (!WalkJpegScans(source, walk) || walk.arithmetic || walk.scans.empty()) return true;
  const std::vector<int> depths = CheckDepths(walk);
  if (depths.empty()) return false;
  const int deepest = *std::max_element(depths.begin(), depths.end());
  for (int depth = 0; depth <= deepest; ++depth) {
    const TCheckRead check = CheckReadOf(walk, depths, depth);
    auto read = std::make_unique<TLibraryRead>();
    read->source = &source;
    read->walk = &walk;
    read->leftOut = &check.leftOut;
    if (!EveryShortenedSegmentFallsShort(*read, check, tables)) return false;
  }
  return true;
}

bool JpegWarningTextLosesData(const char* text) {
  jpeg_error_mgr errors;
  jpeg_std_error(&errors);
  // Bytes skipped before the end of the image or a restart marker: only entropy-coded data
  // comes before those markers, so the bytes are data a scan left over.
  if (MadeFromFormat(errors.jpeg_message_table[JWRN_EXTRANEOUS_DATA], text)) {
    const char* hex = std::strrchr(text, 'x');
    const unsigned long code = hex != nullptr ? std::strtoul(hex + 1, nullptr, 16) : 0;
    return code == JPEG_EOI || (code >= JPEG_RST0 && code <= JPEG_RST0 + 7);
  }
  for (const int harmless : kHarmlessWarnings)
    if (MadeFromFormat(errors.jpeg_message_table[harmless], text)) return false;
  return true;
}
