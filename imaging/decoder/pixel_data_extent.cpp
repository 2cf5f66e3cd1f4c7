/*
 * Sends each format whose decoder misreads short or misplaced data to its own check, which reads
 * the header through the source and walks the data where it is coded. Every other format returns
 * true and is left to the decoder.
 */
#include "imaging/decoder/pixel_data_extent.h"

#include "imaging/decoder/pixel_data_extent_checks.h"

bool PixelDataFits(FREE_IMAGE_FORMAT fif, TImageFileSource& source) {
  switch (fif) {
    case FIF_BMP:
      return BitmapDataFits(source);
    case FIF_ICO:
      return IconDataFits(source);
    case FIF_TARGA:
      return TargaDataFits(source);
    case FIF_PCX:
      return PcxDataFits(source);
    case FIF_PSD:
      return PhotoshopDataFits(source);
    case FIF_SGI:
      return SgiDataFits(source);
    case FIF_XPM:
      return XpmDataFits(source);
    case FIF_XBM:
      return XbmDataFits(source);
    // All the netpbm kinds, plain, raw and float, share one check, which reads the kind from the
    // header itself.
    case FIF_PBM:
    case FIF_PBMRAW:
    case FIF_PGM:
    case FIF_PGMRAW:
    case FIF_PPM:
    case FIF_PPMRAW:
    case FIF_PFM:
      return PnmDataFits(source);
    case FIF_EXR:
      return OpenExrDataFits(source);
    case FIF_GIF:
      return GifDataFits(source);
    case FIF_IFF:
      return IffDataFits(source);
    case FIF_J2K:
      return Jpeg2000DataFits(source);
    case FIF_JP2:
      return Jp2DataFits(source);
    default:
      return true;
  }
}
