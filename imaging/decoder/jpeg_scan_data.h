// Whether a JPEG stream's scans hold the whole image its frame declares, as written, where
// libjpeg makes the rest up without a word: scans missing from a progressive or multi-scan
// file leave coefficients at zero, an arithmetic-coded scan whose data ends early goes on
// with zeros (the standard lets an encoder drop its final zero bytes, so neither an early
// end nor the count of zeros read after it tells of a fault: a valid flat or repeating tail
// reads thousands), and a scan whose damaged codes happen to come to its last block early
// leaves the rest of its data over. Also tells libjpeg's warnings that lose image data from
// those that lose nothing.
//
// A walk over the stream's markers (jpeg_scan_walk.h) finds the scans: every coefficient of
// every component must be brought to full precision (a point transform of 0) by some scan.
// An arithmetic-coded file, and one that libjpeg warned about, is then read to its
// coefficients with libjpeg: every warning is heard, and every coefficient must be one that
// samples can make (what the zeros after a cut make up mostly is not). An early end whose
// made-up rows are plausible cannot be told from a valid file and is let through. Bytes
// libjpeg skips before a marker lose nothing between segments, but inside a scan's data (as
// the walk places them) they are data left over when the scan's last block was decoded.
//
// libjpeg takes up to 7 bytes of Huffman-coded data ahead of need and never counts those,
// so Huffman-coded scans are held to an exact rule. Encoders end each segment of a scan's
// data (the scan's, or a restart interval's) in its last byte, filling only the rest of
// that byte (with 1-bits), so a segment decoded as written needs its last byte. libjpeg
// reads the stream again with the last data byte of each segment left out (a stuffed
// 0xFF 0x00 whole), and its Huffman decoders must warn of each such segment that its data
// ended before its blocks did (they warn once a segment). A progressive AC refinement's
// codes depend on the coefficients of the scans it refines, so it is checked in a read that
// keeps those whole and leaves out the scans that refine its own: as many reads as the
// longest chain of refinements (three for libjpeg's own progression).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "imaging/decoder/image_file_source.h"
#include "imaging/decoder/jpeg_scan_walk.h"

// Both checks take the stream's walk (WalkJpegScans), made once for both; none when the stream
// could not be walked.

// False when the scans leave part of the image undecoded or made up. decoderWarned: libjpeg
// warned while the file was decoded (it passes on only its first warning).
bool JpegScanDataWhole(TImageFileSource& source, const std::optional<TJpegScanWalk>& walk, bool decoderWarned);

// False when a Huffman-coded scan of the stream leaves entropy-coded data over. tables: an
// abbreviated stream of the tables the stream's own may leave out (a JPEG-compressed TIFF's
// JPEGTables), or none. Also false when the scans refine coefficients more often than any
// progression can (their point transforms allow 13 refinements). Streams that could not be
// walked, and arithmetic-coded ones, are left to the decode.
bool JpegScansLeaveNoDataOver(TImageFileSource& source, const std::optional<TJpegScanWalk>& walk,
                              const std::vector<uint8_t>& tables = {});

// Whether a libjpeg warning's text tells of image data lost (for the warnings that other
// libraries pass on as text, where the text alone places skipped bytes: before the end of
// the image or a restart marker they are a scan's data).
bool JpegWarningTextLosesData(const char* text);
