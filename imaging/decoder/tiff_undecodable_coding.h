// A TIFF whose first image is coded in a way the TIFF library FreeImage uses cannot decode,
// refused before the decode as image data that cannot be decoded (the decoder would report
// each strip's failure as a pixel error and show an image of nothing): a compression the
// library has no codec for (JPEG 2000, among others), or WebP of other than three or four
// samples a pixel, the only counts the library's WebP codec reads.
#pragma once

#include "imaging/decoder/image_file_source.h"

bool TiffCodingUndecodable(TImageFileSource& source);
