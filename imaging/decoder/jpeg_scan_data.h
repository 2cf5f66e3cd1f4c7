// Whether a JPEG file's scans hold the whole image its frame declares, where libjpeg makes
// the rest up without a word: scans missing from a progressive or multi-scan file leave
// coefficients at zero, and an arithmetic-coded scan whose data ends early goes on with
// zeros (the standard lets an encoder drop its final zero bytes, so neither an early end
// nor the count of zeros read after it tells of a fault: a valid flat or repeating tail
// reads thousands). Also tells libjpeg's warnings that lose image data from those that
// lose nothing.
//
// A walk over the file's markers finds the scans: every coefficient of every component
// must be brought to full precision (a point transform of 0) by some scan. An
// arithmetic-coded file, and one that libjpeg warned about, is then read to its
// coefficients with libjpeg: every warning is heard, and every coefficient must be one
// that samples can make (what the zeros after a cut make up mostly is not). An early end
// whose made-up rows are plausible cannot be told from a valid file and is let through.
// Bytes libjpeg skips before a marker lose nothing between segments, but inside a scan's
// entropy-coded data (as the walk places it) they are data left over when the scan's last
// block was decoded: damaged codes made wrong blocks. libjpeg takes a few bytes into its
// bit buffer ahead of need and never counts those, so that a few left over pass.
#pragma once

#include "imaging/decoder/image_file_source.h"

// False when the scans leave part of the image undecoded or made up. decoderWarned: libjpeg
// warned while the file was decoded (it passes on only its first warning).
bool JpegScanDataWhole(TImageFileSource& source, bool decoderWarned);

// Whether a libjpeg warning's text tells of image data lost (for the warnings that other
// libraries pass on as text, where the text alone places skipped bytes: before the end of
// the image or a restart marker they are a scan's data).
bool JpegWarningTextLosesData(const char* text);
