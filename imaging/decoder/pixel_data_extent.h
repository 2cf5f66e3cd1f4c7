// Whether a file holds all the pixel data its header declares, for the formats whose
// decoders read in blocks and go on with what the block held before when the file ends
// (so that neither their reads nor their results show a cut): TGA, PCX and PSD. The
// data's end is found from the header and, for run-length data, by walking the runs.
// Other formats, and headers these checks cannot make sense of, are left to the decoder.
#pragma once

#include <FreeImage.h>

#include "imaging/decoder/image_file_source.h"

// False when the pixel data of the file runs past its end (or, for PSD, when a row's
// run-length data does not make a whole row).
bool PixelDataFits(FREE_IMAGE_FORMAT fif, TImageFileSource& source);
