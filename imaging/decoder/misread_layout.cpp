#include "imaging/decoder/misread_layout.h"

#include "imaging/decoder/byte_walker.h"
#include "imaging/decoder/pnm_header.h"
#include "imaging/decoder/tiff_open.h"

namespace {

// The 128-byte header's manufacturer byte (0x0A), encoding (1: run-length), bits a pixel of
// a plane (at 3) and planes (at 65).
bool UncodedPcxNotOfThreePlanes(TImageFileSource& source) {
  uint8_t header[66];
  return source.ReadAt(0, header, sizeof header) == sizeof header && header[0] == 0x0A && header[2] == 0 &&
         !(header[65] == 3 && header[3] == 8);
}

// The first sample of a plain PBM: more than one digit.
bool UnseparatedPlainBitmap(TImageFileSource& source) {
  TPnmHeader header;
  if (ReadPnmHeader(source, header) != TPnmHeaderRead::kRead || header.kind != '1') return false;
  TByteWalker bytes(source, header.rasterAt);
  uint8_t c = 0;
  do {
    if (!bytes.Next(c)) return false;
    if (c == '#' && !bytes.SkipPast('\n')) return false;
  } while (!PnmDigit(c));
  return bytes.Next(c) && PnmDigit(c);
}

// A TIFF of four half-float samples a pixel: 64 bits a pixel of float samples, which the
// decoder's type rule takes for one double.
bool HalfFloatFourSamples(TImageFileSource& source) {
  const TOpenTiff tiff(source);
  if (tiff.Get() == nullptr) return false;
  uint16_t samples = 0, bits = 0, format = 0;
  TIFFGetFieldDefaulted(tiff.Get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tiff.Get(), TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tiff.Get(), TIFFTAG_SAMPLEFORMAT, &format);
  return format == SAMPLEFORMAT_IEEEFP && bits == 16 && samples == 4;
}

// A Sun raster of 32 bits a pixel at an odd width: its rows, of an even byte count, need no
// byte to end on 16 bits, but the decoder skips one after each row of an odd width.
bool OddWidthSunRasterOf32Bits(TImageFileSource& source) {
  uint8_t header[16];
  return source.ReadAt(0, header, sizeof header) == sizeof header && Big32(header) == 0x59A66A95 &&
         Big32(header + 4) % 2 == 1 && Big32(header + 12) == 32;
}

}  // namespace

bool LayoutMisread(FREE_IMAGE_FORMAT fif, TImageFileSource& source) {
  switch (fif) {
    case FIF_PCX:
      return UncodedPcxNotOfThreePlanes(source);
    case FIF_TIFF:
      return HalfFloatFourSamples(source);
    case FIF_PBM:
      return UnseparatedPlainBitmap(source);
    case FIF_RAS:
      return OddWidthSunRasterOf32Bits(source);
    default:
      return false;
  }
}
