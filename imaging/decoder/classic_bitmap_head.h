// A BMP file whose info header is of a later kind (52, 56, 108 or 124 bytes: the forms that
// add colour masks, colour space and profile fields), which this platform's FreeImage
// refuses, handed to FreeImage with the classic 40-byte header in its place: the head of
// the file (up to its palette's end) is rewritten, the pixels are read where they lie.
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/decoder/image_file_source.h"

// The file's head with the classic header: the file header as it is (the pixel offset
// kept), the first 40 bytes of the info header with their size set to 40, the red, green
// and blue masks after it as BI_BITFIELDS where the header has masks (BI_BITFIELDS or
// BI_ALPHABITFIELDS), then the palette FreeImage reads (the colours in use, else all the
// bits allow). Empty for any other file.
std::vector<uint8_t> ClassicBitmapHead(TImageFileSource& source);
