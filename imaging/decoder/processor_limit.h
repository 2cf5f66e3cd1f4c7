// A decoder worker's processor limit (RLIMIT_CPU, which the system enforces): the file's
// share of decode_limits.h from the start, the image's share added once the image's size
// is known. An unprivileged process may raise its soft limit only up to its hard limit,
// so the hard limit is set at the start to what the largest image would allow (or to the
// hard limit the worker was given, where that is lower).
#pragma once

#include <cstdint>

#include "imaging/decoder/decoder_protocol.h"

class TProcessorLimit {
 public:
  TProcessorLimit(uint32_t fileSeconds, TDecodeTarget target);

  // The image has pixelCount pixels: the limit grows to the file's and the image's share
  // (it never shrinks).
  void AllowFor(uint64_t pixelCount);

 private:
  void Apply(uint32_t seconds);

  uint32_t fileSeconds_;
  TDecodeTarget target_;
  uint32_t seconds_ = 0;
  uint64_t hard_ = 0;
};
