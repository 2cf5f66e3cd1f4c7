/*
 * Opens the TIFF and reports it undecodable when the library has no codec for its compression, or
 * its WebP data has other than three or four samples a pixel.
 */
#include "imaging/decoder/tiff_undecodable_coding.h"

#include "imaging/decoder/tiff_open.h"

bool TiffCodingUndecodable(TImageFileSource& source) {
  const TOpenTiff tiff(source);
  // A file that cannot be opened is not reported as undecodable here.
  if (tiff.Get() == nullptr) return false;
  uint16_t compression = COMPRESSION_NONE, samples = 1;
  TIFFGetFieldDefaulted(tiff.Get(), TIFFTAG_COMPRESSION, &compression);
  TIFFGetFieldDefaulted(tiff.Get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
  return TIFFIsCODECConfigured(compression) == 0 ||
         (compression == COMPRESSION_WEBP && samples != 3 && samples != 4);
}
