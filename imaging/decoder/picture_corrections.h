// What FreeImage's decoders get wrong about a picture that the file itself tells, mended in
// the decoded image before it is converted:
// - a PFM file holds its rows bottom first; the decoder takes the first for the top;
// - a JPEG 2000 image of 9 to 15 bits a sample is decoded into 16-bit samples unscaled, so
//   that 12-bit white shows at 1/16 of white: its samples are widened to 16 bits by the
//   precision the codestream's SIZ segment gives its first component (the decoder's own
//   rule for the whole image), or a JP2 file's palette box its first column.
#pragma once

#include "imaging/decoder/image_file_source.h"
#include "imaging/free_image.h"

void CorrectPicture(FREE_IMAGE_FORMAT fif, TImageFileSource& source, FIBITMAP* dib);
