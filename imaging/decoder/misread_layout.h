// Whole files in layouts that FreeImage's decoders misread, refused before the decode as image
// data that cannot be decoded: a PCX without run-length coding (encoding 0) in one plane or
// four, whose decoder takes each line's bytes for one byte and skips the next line's (its
// three planes of 8 bits it reads right), and a plain PBM whose digits are not separated (as
// netpbm writes them), whose decoder takes each run of digits for one pixel, a TIFF of four
// half-float samples a pixel, which the decoder reads as one double a pixel, and a Sun raster
// of 32 bits a pixel at an odd width, whose decoder shifts each row a byte further.
#pragma once

#include "imaging/decoder/image_file_source.h"
#include "imaging/free_image.h"

bool LayoutMisread(FREE_IMAGE_FORMAT fif, TImageFileSource& source);
