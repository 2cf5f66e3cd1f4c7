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
#include <vector>

#include "imaging/decoder/byte_walker.h"
#include "imaging/decoder/jpeg_markers.h"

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

// Where a scan's entropy-coded data lies: from the end of its header up to the code of the
// marker that ends it (restart markers inside it belong to it).
struct TScanData {
  uint64_t start;
  uint64_t end;
};

// The walk over the markers: the frame's components and, for each, the point transform
// (Al) of the last scan that reached each of its 64 coefficients (-1: none did); where each
// scan's data lies.
struct TScanCoverage {
  std::vector<uint8_t> componentIds;
  std::vector<std::array<int, DCTSIZE2>> lastAl;
  std::vector<TScanData> scanData;
  bool progressive = false;
  bool arithmetic = false;

  bool Complete() const {
    for (const auto& coefficients : lastAl)
      for (const int al : coefficients)
        if (al != 0) return false;
    return true;
  }
};

// The frame header (SOF): precision, height, width, then per component its identifier,
// sampling factors and quantisation table. Frames libjpeg cannot decode are left to it.
bool ReadFrame(const std::vector<uint8_t>& segment, uint8_t code, TScanCoverage& coverage) {
  const bool sequential = code == 0xC0 || code == 0xC1 || code == 0xC9;
  const bool progressive = code == 0xC2 || code == 0xCA;
  if ((!sequential && !progressive) || segment.size() < 6) return false;
  const size_t components = segment[5];
  if (segment.size() < 6 + 3 * components) return false;
  coverage.progressive = progressive;
  coverage.arithmetic = code >= 0xC9;
  for (size_t i = 0; i < components; ++i) coverage.componentIds.push_back(segment[6 + 3 * i]);
  std::array<int, DCTSIZE2> none;
  none.fill(-1);
  coverage.lastAl.assign(components, none);
  return true;
}

// A scan header (SOS): its components, then the band Ss..Se and the successive
// approximation Ah, Al. A sequential scan brings its components' every coefficient to
// full precision.
void ReadScan(const std::vector<uint8_t>& segment, TScanCoverage& coverage) {
  if (segment.empty() || segment.size() < 1 + 2 * size_t{segment[0]} + 3) return;
  const size_t count = segment[0];
  const uint8_t* band = segment.data() + 1 + 2 * count;
  const int first = coverage.progressive ? band[0] : 0;
  const int last = coverage.progressive ? std::min<int>(band[1], DCTSIZE2 - 1) : DCTSIZE2 - 1;
  const int al = coverage.progressive ? band[2] & 0x0F : 0;
  for (size_t i = 0; i < count; ++i)
    for (size_t c = 0; c < coverage.componentIds.size(); ++c)
      if (coverage.componentIds[c] == segment[1 + 2 * i])
        for (int k = first; k <= last; ++k) coverage.lastAl[c][k] = al;
}

// Walks the markers from the start of image to its end (or the end of the file). False
// when the file cannot be made sense of here: the decoder judges it.
bool WalkScans(TImageFileSource& source, TScanCoverage& coverage) {
  uint8_t start[2];
  if (source.ReadAt(0, start, 2) != 2 || start[0] != 0xFF || start[1] != kJpegStartOfImage) return false;
  auto bytes = std::make_unique<TByteWalker>(source, 2);
  std::vector<uint8_t> segment;
  bool frame = false;
  uint8_t code = 0;
  uint64_t scanStart = 0;  // 0: no scan's data is being walked
  while (NextJpegMarker(*bytes, code)) {
    if (scanStart != 0) coverage.scanData.push_back({scanStart, bytes->Position() - 1});
    scanStart = 0;
    if (code == JPEG_EOI) break;
    if (code == kJpegTemporary || code == kJpegStartOfImage) continue;  // markers without a length
    uint8_t length[2];
    if (!bytes->Next(length[0]) || !bytes->Next(length[1]) || Big16(length) < 2) return false;
    const bool isFrame = IsJpegFrame(code);
    if ((!isFrame || frame) && code != kJpegStartOfScan) {
      if (!bytes->Skip(Big16(length) - 2)) return false;
      continue;
    }
    segment.resize(Big16(length) - 2);
    for (uint8_t& byte : segment)
      if (!bytes->Next(byte)) return false;
    if (isFrame && !ReadFrame(segment, code, coverage)) return false;
    if (code == kJpegStartOfScan && !frame) return false;
    if (code == kJpegStartOfScan) {
      ReadScan(segment, coverage);
      scanStart = bytes->Position();
    }
    frame = true;
  }
  if (scanStart != 0) coverage.scanData.push_back({scanStart, source.Size()});
  return frame;
}

// One reading of the file to its coefficients with libjpeg, hearing every warning.
struct TCoefficientRead {
  jpeg_decompress_struct decompress;
  jpeg_error_mgr errors;
  jpeg_source_mgr input;
  std::jmp_buf failed;
  TImageFileSource* source;
  const std::vector<TScanData>* scanData;
  uint64_t nextRead;
  bool lostData;
  JOCTET buffer[1 << 16];
};

TCoefficientRead& ReadOf(j_common_ptr common) { return *static_cast<TCoefficientRead*>(common->client_data); }

void LeaveRead(j_common_ptr common) { std::longjmp(ReadOf(common).failed, 1); }

// Whether the bytes libjpeg just skipped lay in a scan's entropy-coded data: it had decoded
// the scan's last block (or a restart interval's) before their end, so the scan did not
// decode as written. libjpeg warns once it has found the marker after them, with the input
// standing just past the last byte it skipped.
bool SkippedScanData(const TCoefficientRead& read) {
  const uint64_t skippedTo = read.nextRead - read.decompress.src->bytes_in_buffer;
  for (const TScanData& scan : *read.scanData)
    if (scan.start < skippedTo && skippedTo <= scan.end) return true;
  return false;
}

void HearWarning(j_common_ptr common, int level) {
  TCoefficientRead& read = ReadOf(common);
  const int code = common->err->msg_code;
  if (level < 0 && (!HarmlessWarning(code) || (code == JWRN_EXTRANEOUS_DATA && SkippedScanData(read))))
    read.lostData = true;
}

void StartInput(j_decompress_ptr) {}
void EndInput(j_decompress_ptr) {}

// At the end of the file, an end-of-image marker, as libjpeg's own sources give; the file
// was cut.
boolean FillInput(j_decompress_ptr decompress) {
  TCoefficientRead& read = ReadOf(reinterpret_cast<j_common_ptr>(decompress));
  size_t got = read.source->ReadAt(read.nextRead, read.buffer, sizeof read.buffer);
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

void SkipInput(j_decompress_ptr decompress, long count) {
  jpeg_source_mgr& input = *decompress->src;
  if (count <= 0) return;
  if (static_cast<size_t>(count) <= input.bytes_in_buffer) {
    input.next_input_byte += count;
    input.bytes_in_buffer -= static_cast<size_t>(count);
    return;
  }
  ReadOf(reinterpret_cast<j_common_ptr>(decompress)).nextRead +=
      static_cast<size_t>(count) - input.bytes_in_buffer;
  input.bytes_in_buffer = 0;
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

// Holds no object with a destructor: a libjpeg error jumps back into it.
bool ReadCoefficientsWhole(TCoefficientRead& read) {
  j_decompress_ptr decompress = &read.decompress;
  decompress->err = jpeg_std_error(&read.errors);
  decompress->client_data = &read;  // both kept by jpeg_create_decompress
  read.errors.error_exit = LeaveRead;
  read.errors.emit_message = HearWarning;
  if (setjmp(read.failed) != 0) {
    jpeg_destroy_decompress(decompress);
    return false;
  }
  jpeg_create_decompress(decompress);
  read.input =
      jpeg_source_mgr{nullptr, 0, StartInput, FillInput, SkipInput, jpeg_resync_to_restart, EndInput};
  decompress->src = &read.input;
  jpeg_read_header(decompress, TRUE);
  jvirt_barray_ptr* coefficients = jpeg_read_coefficients(decompress);
  const bool whole =
      coefficients != nullptr && !read.lostData && CoefficientsPossible(decompress, coefficients);
  jpeg_destroy_decompress(decompress);
  return whole;
}

}  // namespace

bool JpegScanDataWhole(TImageFileSource& source, bool decoderWarned) {
  TScanCoverage coverage;
  const bool walked = WalkScans(source, coverage);
  if (walked && !coverage.Complete()) return false;
  if (walked && !coverage.arithmetic && !decoderWarned) return true;
  auto read = std::make_unique<TCoefficientRead>();
  read->source = &source;
  read->scanData = &coverage.scanData;
  return ReadCoefficientsWhole(*read);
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
