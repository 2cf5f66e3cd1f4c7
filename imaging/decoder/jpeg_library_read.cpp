#include "imaging/decoder/jpeg_library_read.h"

#include <algorithm>

namespace {

bool HarmlessJpegWarning(int code) {
  for (const int harmless : kHarmlessJpegWarnings)
    if (code == harmless) return true;
  return false;
}

TJpegLibraryRead& ReadOf(j_common_ptr common) { return *static_cast<TJpegLibraryRead*>(common->client_data); }
TJpegLibraryRead& ReadOf(j_decompress_ptr decompress) { return ReadOf(reinterpret_cast<j_common_ptr>(decompress)); }

void LeaveRead(j_common_ptr common) { std::longjmp(ReadOf(common).failed, 1); }

// Whether the bytes libjpeg just skipped lay in a scan's entropy-coded data: it had decoded
// the scan's last block (or a restart interval's) before their end, so the scan did not
// decode as written. libjpeg warns once it has found the marker after them, with the input
// standing just past the last byte it skipped.
bool SkippedScanData(const TJpegLibraryRead& read) {
  const uint64_t skippedTo = read.nextRead - read.decompress.src->bytes_in_buffer;
  for (const TJpegScan& scan : read.walk->scans)
    if (scan.dataStart < skippedTo && skippedTo <= scan.dataEnd) return true;
  return false;
}

void HearWarning(j_common_ptr common, int level) {
  if (level >= 0) return;  // a trace, no warning
  TJpegLibraryRead& read = ReadOf(common);
  const int code = common->err->msg_code;
  if (code == JWRN_HIT_MARKER) ++read.hitMarkers;
  if (!HarmlessJpegWarning(code) || (code == JWRN_EXTRANEOUS_DATA && SkippedScanData(read))) read.lostData = true;
}

void StartInput(j_decompress_ptr) {}
void EndInput(j_decompress_ptr) {}

// The bytes up to the next run left out (past it, where the input stands at its start). At
// the end of the source, an end-of-image marker, as libjpeg's own sources give; the stream
// was cut.
boolean FillInput(j_decompress_ptr decompress) {
  TJpegLibraryRead& read = ReadOf(decompress);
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

}  // namespace

void BeginJpegLibraryRead(TJpegLibraryRead& read, const std::vector<uint8_t>& tables) {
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
