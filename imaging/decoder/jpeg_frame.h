// A JPEG stream's frame header (SOF), found as libjpeg finds it, for the size the file
// declares (declared_pixels.h) and the least bytes its scans need (least_file_length.h).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "imaging/decoder/image_file_source.h"

struct TJpegFrameComponent {
  unsigned horizontalSampling;
  unsigned verticalSampling;
};

struct TJpegFrame {
  uint8_t code = 0;  // the marker's: SOF0 to SOF15
  uint32_t height = 0;
  uint32_t width = 0;
  std::vector<TJpegFrameComponent> components;
};

// The first frame header of the stream whose start of image lies at start: the segments
// before it skipped by their lengths, other bytes between them as libjpeg skips them. None
// when the stream has no start of image there, reaches a scan or its end first, or ends
// inside the header.
std::optional<TJpegFrame> ReadJpegFrame(TImageFileSource& source, uint64_t start);
