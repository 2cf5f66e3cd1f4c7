// Whether a file holds all the pixel data its header declares, for the formats whose
// decoders go on when the data ends early, or take it from bytes that are no part of the
// image, so that neither their reads nor their results show it: BMP, whose run-length
// decoder leaves what its codes do not make empty and whose raw rows run on into whatever
// follows the bitmap; ICO, which reads each image's rows on into the next image and reads
// no mask; TGA, PCX and PSD, which read in blocks and keep what a block held before; GIF,
// which fills the rest with the background; a JPEG 2000 codestream, bare or in a JP2
// file's codestream box, which leaves missing tiles empty. The data's extent is found from the header and, for coded data, by walking
// the runs, the LZW codes or the tile-parts; it must lie within the file and within the
// sizes the header gives for it. Other formats, and headers these checks cannot make sense
// of, are left to the decoder.
#pragma once

#include "imaging/decoder/image_file_source.h"
#include "imaging/free_image.h"

// False when the pixel data of the file runs past its end or past a size its header gives,
// for ICO in any of its images (or, for BMP and PSD, when the run-length codes do not make every row in full; for GIF,
// when the codes end before the image is made; for JPEG 2000, when a tile has no data).
bool PixelDataFits(FREE_IMAGE_FORMAT fif, TImageFileSource& source);
