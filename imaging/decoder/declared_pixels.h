// The size a file declares, read from its header before the decoder is asked, for the
// formats whose FreeImage decoders cannot read a header alone, or only at the cost of a
// decode, yet can make a large image of a small file slowly: JPEG (its frame header:
// FreeImage's header read of a progressive frame decodes every scan), JPEG 2000 (a bare
// codestream's SIZ segment, a JP2 file's image header box), DDS, SGI, IFF (its bitmap
// header), GIF (its logical screen) and OpenEXR (its first part's data window: FreeImage's
// header read makes a table of the window's chunks). It sets the decode's limits (decode_limits.h) and
// refuses an image larger than the largest at once (not a GIF's screen); the decoder
// decides what the image is.
#pragma once

#include <cstdint>

#include "imaging/decoder/image_file_source.h"
#include "imaging/free_image.h"

struct TDeclaredPixels {
  uint64_t count = 0;     // with each side counted up to kMaxImageSide; 0: not declared
  bool tooLarge = false;  // a side beyond kMaxImageSide, in a format decoded at the size declared
};

// What the file declares; nothing where the format is another or its header cannot be read.
TDeclaredPixels DeclaredPixels(FREE_IMAGE_FORMAT fif, TImageFileSource& source);
