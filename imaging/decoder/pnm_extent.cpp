#include "imaging/decoder/byte_walker.h"
#include "imaging/decoder/pixel_data_extent_checks.h"
#include "imaging/decoder/pnm_header.h"

namespace {

// Plain samples: decimal numbers, each up to the largest value (a bitmap's 0 or 1), between
// whitespace and comments; any other byte, as a minus sign, is damage that the decoder passes
// over. Only the samples the image needs are read, the last may end the file.
bool PlainSamplesWithin(TImageFileSource& source, const TPnmHeader& header) {
  TByteWalker bytes(source, header.rasterAt);
  const uint64_t samples = header.width * header.height * header.Channels();
  for (uint64_t read = 0; read < samples; ++read) {
    uint8_t c = 0;
    do {
      if (!bytes.Next(c)) return false;
      if (c == '#' && !bytes.SkipPast('\n')) return false;
    } while (c == '#' || PnmWhitespace(c));
    if (!PnmDigit(c)) return false;
    uint64_t value = 0;
    bool more = true;
    while (more && PnmDigit(c)) {
      value = value * 10 + (c - '0');
      if (value > header.maxValue) return false;
      more = bytes.Next(c);
    }
    if (more && !PnmWhitespace(c)) return false;
  }
  return true;
}

// Raw samples of one byte, or two (most significant first) above 255, each up to the largest
// value; a largest value that fills the bytes needs no reading.
bool RawSamplesWithin(TImageFileSource& source, const TPnmHeader& header) {
  if (header.maxValue == 255 || header.maxValue == 65535) return true;
  TByteWalker bytes(source, header.rasterAt);
  const bool wide = header.maxValue > 255;
  const uint64_t samples = header.width * header.height * header.Channels();
  for (uint64_t read = 0; read < samples; ++read) {
    uint8_t high = 0, low = 0;
    if ((wide && !bytes.Next(high)) || !bytes.Next(low)) return true;  // a short file is the decoder's
    if ((uint32_t{high} << 8 | low) > header.maxValue) return false;
  }
  return true;
}

}  // namespace

// A header as the format defines it (pnm_header.h), then the samples: plain ones in the
// decimal numbers the format allows, raw ones no larger than the header's largest value (the
// decoder scales a larger one past white, where it wraps round). Bitmaps and PFM rasters
// hold no value that could be out of range; their and the raw samples' extent is the
// decoder's, whose reads show a short file.
bool PnmDataFits(TImageFileSource& source) {
  TPnmHeader header;
  switch (ReadPnmHeader(source, header)) {
    case TPnmHeaderRead::kNotPnm:
      return true;
    case TPnmHeaderRead::kMalformed:
      return false;
    case TPnmHeaderRead::kRead:
      break;
  }
  if (header.Plain()) return PlainSamplesWithin(source, header);
  if (header.kind == '5' || header.kind == '6') return RawSamplesWithin(source, header);
  return true;
}
