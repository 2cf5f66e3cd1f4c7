// The walk over a JPEG stream's markers for the checks of jpeg_scan_data.h: the frame's
// components, how far the scans bring each coefficient, and where each scan's entropy-coded
// data lies, cut into segments by its restart markers, with the last data byte of each.
// Bytes are taken as libjpeg takes them: 0xFF bytes before a marker's code are fill, and
// 0xFF (after any fill) followed by 0x00 is one data byte.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "imaging/decoder/image_file_source.h"

constexpr int kJpegBlockCoefficients = 64;

// Bytes [at, at + length) of the stream.
struct TJpegByteRun {
  uint64_t at;
  uint64_t length;
};

// A scan: where its header and its entropy-coded data lie (the data from the end of the
// header up to the first 0xFF of the marker that ends it; restart markers inside it belong
// to it), the last data byte of each of its segments that holds data, in order, and what it
// codes: its components (bit c for the frame's component c; a frame has at most 10) and band (bit k for coefficient
// k; all 64 in a sequential frame), and whether it refines AC coefficients that earlier
// scans coded (a progressive frame's successive approximation).
struct TJpegScan {
  uint64_t headerAt = 0;
  uint64_t dataStart = 0;
  uint64_t dataEnd = 0;
  std::vector<TJpegByteRun> lastDataBytes;
  uint64_t components = 0;
  uint64_t band = 0;
  bool refinesAc = false;
};

struct TJpegScanWalk {
  std::vector<uint8_t> componentIds;
  // For each component, the point transform (Al) of the last scan that reached each of its
  // coefficients (-1: none did).
  std::vector<std::array<int, kJpegBlockCoefficients>> lastAl;
  std::vector<TJpegScan> scans;
  bool progressive = false;
  bool arithmetic = false;

  // Whether some scan brought every coefficient of every component to full precision.
  bool Complete() const;
};

// Walks the markers from the start of image to its end (or the end of the stream). None when
// the stream cannot be made sense of here (no start of image, a frame libjpeg cannot decode,
// a segment that runs past the end): the decoder judges it.
std::optional<TJpegScanWalk> WalkJpegScans(TImageFileSource& source);
