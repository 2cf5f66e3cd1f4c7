// Valid files on which a FreeImage decoder stops the program at an assertion, refused before
// the decode as image data that cannot be decoded: a CMYK TIFF of float samples in strips,
// which its CMYK reader, made for 8 and 16 bits, asserts against.
#pragma once

#include "imaging/decoder/image_file_source.h"
#include "imaging/free_image.h"

bool FreeImageAborts(FREE_IMAGE_FORMAT fif, TImageFileSource& source);
