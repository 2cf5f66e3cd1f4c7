#include "imaging/decoder/free_image_aborts.h"

#include <cstring>

#include "imaging/decoder/byte_walker.h"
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

// The image resources of a PSD (after the 26-byte header and the colour mode data): blocks of
// "8BIM", an identifier, a name (a length byte and its characters, even in all) and the data's
// size, the data padded to even. The decoder asserts against EXIF data in resource 1059 where
// resource 1058 holds none.
bool PhotoshopExifThree(TImageFileSource& source) {
  uint8_t length[4];
  if (source.ReadAt(26, length, 4) != 4) return false;
  uint64_t at = 30 + Big32(length);
  if (source.ReadAt(at, length, 4) != 4) return false;
  const uint64_t end = at + 4 + Big32(length);
  bool exifOne = false, exifThree = false;
  for (at += 4; at + 7 <= end;) {
    uint8_t block[7];
    if (source.ReadAt(at, block, sizeof block) != sizeof block || std::memcmp(block, "8BIM", 4) != 0) break;
    const uint64_t sizeAt = at + 7 + block[6] + (block[6] % 2 == 0 ? 1 : 0);
    uint8_t size[4];
    if (source.ReadAt(sizeAt, size, 4) != 4) break;
    const uint64_t bytes = Big32(size);
    exifOne = exifOne || (Big16(block + 4) == 1058 && bytes > 0);
    exifThree = exifThree || (Big16(block + 4) == 1059 && bytes > 0);
    at = sizeAt + 4 + bytes + bytes % 2;
  }
  return exifThree && !exifOne;
}

}  // namespace

bool FreeImageAborts(FREE_IMAGE_FORMAT fif, TImageFileSource& source) {
  return (fif == FIF_TIFF && FloatCmykStrips(source)) || (fif == FIF_PSD && PhotoshopExifThree(source));
}
