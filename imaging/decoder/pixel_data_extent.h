// Whether a file holds all the pixel data its header declares, for the formats whose
// decoders go on when the data ends early, or take it from bytes that are no part of the
// image, so that neither their reads nor their results show it:
// - BMP, whose run-length decoder leaves what its codes do not make empty, whose raw rows
//   run on into whatever follows the bitmap and which reads pixels from any offset, even
//   one inside its headers or palette;
// - ICO, which reads an image's rows on into the next image and reads no mask (a 32-bit
//   image may have none, so that a height raised into its mask's bytes shows only against
//   the directory's entry);
// - TGA, PCX and PSD, which read in blocks and keep what a block held before (TGA reads on
//   into its footer, PCX makes rows wider than the bytes a line its header gives and ends
//   every run at the end of a line, PSD makes a black image of no channels);
// - SGI, whose run-length rows may start anywhere and run on into the next, whose runs may
//   fill more than the row, and which reads the bytes of a storage it does not know as
//   pixels;
// - XPM, which reads on past a row shorter than the width and shows a pixel named by no
//   colour of its table in the first colour;
// - XBM, which takes the values its list lacks from any hexadecimal digits that follow;
// - OpenEXR, which leaves the lines or tiles of a missing, misplaced or short chunk empty, and
//   reads the first part of a multi-part file;
// - GIF, which fills the rest with the background (and makes noise of codes of a size the
//   format does not allow, and shows pixels beyond its colour table in its colours);
// - IFF, which reads a BODY's rows on into whatever follows its cut data;
// - JPEG 2000, bare or in a JP2 file's codestream box, which leaves missing tiles and
//   tile-parts empty;
// - PNM and PFM, whose decoders read any byte that is no digit as a separator and scale a
//   sample above the header's largest value past white, and take a PFM scale of 0 for a
//   byte order.
// The data's extent is found from the header and, for coded data, by walking the runs, the
// strings or values, the chunks, the LZW codes or the tile-parts; it must lie within the file and
// within the sizes the header gives for it. Other formats, and headers these checks cannot
// make sense of, are left to the decoder. The checks come before the decode, once the image's
// size is known to be within the largest: a small file that declares a large image is
// refused before the decoder makes that image.
#pragma once

#include "imaging/decoder/image_file_source.h"
#include "imaging/free_image.h"

// False when the pixel data, or any part of it the header declares, does not lie within the
// file and the sizes its header gives, or does not make the whole image.
bool PixelDataFits(FREE_IMAGE_FORMAT fif, TImageFileSource& source);
