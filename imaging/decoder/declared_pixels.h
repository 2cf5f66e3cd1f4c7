// The size a file declares, for the formats whose FreeImage decoders cannot read a header
// alone, yet can make a large image of a small file slowly: JPEG 2000 (a bare codestream's
// SIZ segment, a JP2 file's image header box) and GIF (its logical screen). It sets the
// decode's limits only (decode_limits.h); the decoder decides what the image is.
#pragma once

#include <cstdint>

#include "imaging/decoder/image_file_source.h"
#include "imaging/free_image.h"

// The pixels the file declares (a size beyond kMaxImageSide on a side counts as the
// largest), or 0 where the format is another or its header cannot be read.
uint64_t DeclaredPixels(FREE_IMAGE_FORMAT fif, TImageFileSource& source);
