// Whether a file holds all the pixel data its header declares, for the formats whose
// decoders go on when the data ends early (so that neither their reads nor their results
// show it): TGA, PCX and PSD, which read in blocks and keep what a block held before; GIF,
// which fills the rest with the background; a JPEG 2000 codestream, which leaves missing
// tiles empty. The data's end is found from the header and, for coded data, by walking
// the runs, the LZW codes or the tile-parts. Other formats, and headers these checks
// cannot make sense of, are left to the decoder.
#pragma once

#include "imaging/decoder/image_file_source.h"
#include "imaging/free_image.h"

// False when the pixel data of the file runs past its end (or, for PSD, when a row's
// run-length data does not make a whole row; for GIF, when the codes end before the
// image is made; for JPEG 2000, when a tile has no data).
bool PixelDataFits(FREE_IMAGE_FORMAT fif, TImageFileSource& source);
