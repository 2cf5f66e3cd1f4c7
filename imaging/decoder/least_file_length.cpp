/*
 * Hands the header of a file whose format is already known to the bound function of that format's
 * family, and returns that function's least length unchanged. Formats without a bound function get
 * 0, the same value the bound functions give when they find no least.
 */
#include "imaging/decoder/least_file_length.h"

#include "imaging/decoder/least_file_length_formats.h"

uint64_t LeastFileLength(FREE_IMAGE_FORMAT fif, TImageFileSource& source) {
  switch (fif) {
    case FIF_JPEG:
      return JpegLeastLength(source);
    case FIF_JNG:
      return JngLeastLength(source);
    case FIF_TIFF:
      return TiffLeastLength(source);
    case FIF_PNG:
      return PngLeastLength(source);
    case FIF_HDR:
      return HdrLeastLength(source);
    case FIF_DDS:
      return DdsLeastLength(source);
    case FIF_WBMP:
      return WbmpLeastLength(source);
    case FIF_SGI:
      return SgiLeastLength(source);
    case FIF_IFF:
      return IffLeastLength(source);
    case FIF_WEBP:
      return WebpLeastLength(source);
    // PnmLeastLength gets only the source, so it tells the plain, raw and float kinds apart from
    // the file's own header.
    case FIF_PBM:
    case FIF_PBMRAW:
    case FIF_PGM:
    case FIF_PGMRAW:
    case FIF_PPM:
    case FIF_PPMRAW:
    case FIF_PFM:
      return PnmLeastLength(source);
    // Every format not listed here, JPEG 2000 and GIF among them, gets 0, so no least length is
    // claimed for it.
    default:
      return 0;
  }
}
