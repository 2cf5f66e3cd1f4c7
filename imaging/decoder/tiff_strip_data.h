// What tells of a TIFF's pixel data lost where the TIFF library goes on with what it has:
// its warnings, an uncompressed image whose strips or tiles hold fewer bytes than their
// rows need (the library then reads on into whatever follows, or the file's end), a
// deflate-compressed strip or tile whose stream does not end within its bytes (the library
// stops inflating once it has the rows), a JPEG-compressed one whose scans leave data over
// (libjpeg stops at the last block), a palette image whose palette the library dropped.
#pragma once

#include "imaging/decoder/image_file_source.h"

// Whether a warning of the TIFF library (its module and text) tells of pixel data lost, by
// what it says, not by the function that raised it: a decoder going on without data (a
// line, a strip or a tile short of its bytes, a run dropped), libjpeg's warnings inside the
// library's JPEG decoders except those that lose nothing (jpeg_scan_data.h), a strip or
// tile table shorter than the image needs (the library fills it with empty entries). Its
// notices of old codings it reads in full, and its many warnings about tags and
// directories, are harmless.
bool TiffWarningLosesData(const char* module, const char* text);

// False when the first image of the file (opened once for both checks) lost data:
// - an uncompressed image declares a strip or tile that the file does not hold: one whose
//   byte count as the file gives it (the library replaces counts it takes for wrong) is
//   short of its rows times the row's bytes (the whole tile for tiles), or whose bytes run
//   past the file's end;
// - a strip or tile of a deflate-compressed image does not inflate to the end of its zlib
//   stream, its Adler-32 check met, within its bytes;
// - a Huffman-coded scan of a strip or tile of a JPEG-compressed image leaves entropy-coded
//   data over (jpeg_scan_data.h);
// - an image written as a palette image was read without its palette (a colour map whose
//   directory entry comes before the bits per sample's is dropped, and the indices shown as
//   grey).
bool TiffDataWhole(TImageFileSource& source);
