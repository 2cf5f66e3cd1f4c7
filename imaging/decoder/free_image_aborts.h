// Valid files on which a FreeImage decoder stops the program at an assertion, refused before
// the decode as image data that cannot be decoded: a CMYK TIFF of float samples in strips,
// which its CMYK reader, made for 8 and 16 bits, asserts against; a PSD whose EXIF data lies
// in the later of its two resources for it (1059), which its reader has never met.
#pragma once

#include "imaging/decoder/image_file_source.h"
#include "imaging/free_image.h"

bool FreeImageAborts(FREE_IMAGE_FORMAT fif, TImageFileSource& source);
