#include "imaging/decoder/free_image_aborts.h"

#include "imaging/decoder/tiff_open.h"

namespace {

// The decoder reads a separated image of four samples in strips with its CMYK reader, whatever
// their size (its check of sample sizes lets 32 bits pass for four samples); of 32-bit
// integers it makes no image, of floats it makes a float image, which the reader asserts
// against.
bool FloatCmykStrips(TImageFileSource& source) {
  const TOpenTiff tiff(source);
  if (tiff.Get() == nullptr || TIFFIsTiled(tiff.Get()) != 0) return false;
  uint16_t photometric = 0, samples = 0, bits = 0, format = 0;
  TIFFGetFieldDefaulted(tiff.Get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tiff.Get(), TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tiff.Get(), TIFFTAG_SAMPLEFORMAT, &format);
  return TIFFGetField(tiff.Get(), TIFFTAG_PHOTOMETRIC, &photometric) != 0 && photometric == PHOTOMETRIC_SEPARATED &&
         samples == 4 && bits == 32 && format == SAMPLEFORMAT_IEEEFP;
}

}  // namespace

bool FreeImageAborts(FREE_IMAGE_FORMAT fif, TImageFileSource& source) {
  return fif == FIF_TIFF && FloatCmykStrips(source);
}
