// One reading of a JPEG stream with libjpeg for the checks of jpeg_scan_data.h, every
// warning heard: the stream from an image file source, with runs of its bytes left out
// where asked, after an abbreviated stream of tables where one is given. On an error
// libjpeg jumps to the read's failed, which the caller sets before it begins the read (the
// code the jump crosses holds no object with a destructor).
#pragma once

// clang-format off
#include <cstdio>  // jpeglib.h uses FILE and size_t without declaring them
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <csetjmp>
#include <cstdint>
#include <vector>

#include "imaging/decoder/image_file_source.h"
#include "imaging/decoder/jpeg_scan_walk.h"

// libjpeg's warnings that lose no image data: bytes skipped before a marker (camera files
// pad their segments; entropy-coded data a scan left over is weighed apart), an unknown JFIF
// revision.
constexpr int kHarmlessJpegWarnings[] = {JWRN_EXTRANEOUS_DATA, JWRN_JFIF_MAJOR};

// The read's state: the source's bytes with the runs of leftOut (in the stream's order)
// left out; walk places the scans' data. Large: made on the heap.
struct TJpegLibraryRead {
  jpeg_decompress_struct decompress;
  jpeg_error_mgr errors;
  jpeg_source_mgr input;
  std::jmp_buf failed;
  TImageFileSource* source;
  const TJpegScanWalk* walk;
  const std::vector<TJpegByteRun>* leftOut;
  size_t nextLeftOut;
  uint64_t nextRead;
  uint64_t hitMarkers;  // warnings that a segment's data ended before its blocks did
  bool lostData;        // a warning that loses image data, or the end of the source met
  JOCTET buffer[1 << 16];
};

// Makes libjpeg's structures for the read, reads the tables where given (an abbreviated
// stream), then the stream's header.
void BeginJpegLibraryRead(TJpegLibraryRead& read, const std::vector<uint8_t>& tables);
