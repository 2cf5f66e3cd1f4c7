// Whether a file's header lies within the file and holds together, checked before the
// decoder is asked, for the formats whose decoders take many seconds to refuse a header
// that does not: OpenEXR, whose library makes an attribute's value of the size the file
// gives and fills it a byte at a time, and reads the values of its own types by their
// content, whatever size the file gives them (exr_extent.cpp). Other formats are left to
// their decoders and to pixel_data_extent.h.
#pragma once

#include "imaging/decoder/image_file_source.h"
#include "imaging/free_image.h"

// False when the header, or any part of it, does not lie within the file or does not make
// the sizes it gives itself.
bool HeaderFits(FREE_IMAGE_FORMAT fif, TImageFileSource& source);
