// The fewest bytes a file can hold the image its header declares in, read from the header
// before the decoder is asked, for the formats whose decoders make the whole image (up to
// gigabytes) and decode on into it before they find a small file short of its data: JPEG
// and JNG, PNG, TIFF, Radiance HDR, DDS, WBMP, IFF, raw SGI, raw PNM and PFM, lossy WebP. A
// shorter file is damaged at once.
//
// Each bound is sound: no valid file of any size goes below it. An uncompressed layout needs
// its rows' bytes exactly; coded data needs at least its decoded bytes over its coding's
// largest ratio of decoded to coded bytes, taken from the coding's shortest codes for its
// longest output (deflate, LZW, PackBits, run-length codes), or the bits every block needs
// (Huffman-coded JPEG), or the bits its fixed probabilities give every block (lossy WebP).
// Where the coding has no such ratio (arithmetic-coded JPEG, whose adaptive probabilities
// code a 16384 x 16384 image of one colour in 3 bytes of scan data; lossless WebP, whose
// codes of one symbol take no bits: 38 bytes in all at 16383 x 16383; a TIFF compression
// not named here), the header cannot be read, the image is beyond the largest size (its
// size refuses it), or the format's data is measured whole (pixel_data_extent.h), the
// bound is 0.
#pragma once

#include <cstdint>

#include "imaging/decoder/image_file_source.h"
#include "imaging/free_image.h"

uint64_t LeastFileLength(FREE_IMAGE_FORMAT fif, TImageFileSource& source);
