// Where the image of a file in a container ends, for the formats whose decoders refuse a
// whole file followed by other bytes: a WebP file (RIFF) ends after the size its header
// gives, a JP2 file with its codestream box (the header boxes come before it; boxes after
// it hold no pixels). The decoder is handed the file up to there, so that a whole file
// with bytes after it loads as the whole file does.
#pragma once

#include <cstdint>

#include "imaging/decoder/image_file_source.h"
#include "imaging/free_image.h"

// The offset where the image ends, at most the file's size: the size for other formats and
// where the container's structure cannot be followed (the decoder judges those files).
uint64_t ContainerEnd(FREE_IMAGE_FORMAT fif, TImageFileSource& source);
