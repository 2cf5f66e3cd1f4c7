#include "imaging/decoder/jpeg_scan_data.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "imaging/decoder/jpeg_library_read.h"

namespace {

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
const TJpegScanWalk kNoScans;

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
bool ReadCoefficientsWhole(TJpegLibraryRead& read) {
  j_decompress_ptr decompress = &read.decompress;
  if (setjmp(read.failed) != 0) {
    jpeg_destroy_decompress(decompress);
    return false;
  }
  BeginJpegLibraryRead(read, kNoTables);
  jvirt_barray_ptr* coefficients = jpeg_read_coefficients(decompress);
  const bool whole =
      coefficients != nullptr && !read.lostData && CoefficientsPossible(decompress, coefficients);
  jpeg_destroy_decompress(decompress);
  return whole;
}

}  // namespace

bool JpegScanDataWhole(TImageFileSource& source, const std::optional<TJpegScanWalk>& walk, bool decoderWarned) {
  if (walk && !walk->Complete()) return false;
  if (walk && !walk->arithmetic && !decoderWarned) return true;
  auto read = std::make_unique<TJpegLibraryRead>();
  read->source = &source;
  read->walk = walk ? &*walk : &kNoScans;
  read->leftOut = &kNothingLeftOut;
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
  for (const int harmless : kHarmlessJpegWarnings)
    if (MadeFromFormat(errors.jpeg_message_table[harmless], text)) return false;
  return true;
}
