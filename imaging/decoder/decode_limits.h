// The processor time a decode may use and the wall time the loader waits for it, shared
// by the loader (image_decoder_client.h) and the decoder program's workers. A decode
// starts with the file's share: 5 seconds, 10 more per MiB beyond the first 4 MiB of the
// file. Once the image's size is known (declared by its header, else decoded), the image's
// share is added: a quarter of a second per million pixels for 8-bit rows or a decode
// only, half a second for float rows (64 and 128 seconds at 16384 x 16384), several times
// what such a decode takes on a quiet machine, for slow and busy ones. A size beyond
// kMaxImageSide on a side counts as the largest.
#pragma once

#include <cstdint>

#include "imaging/decoder/decoder_protocol.h"
#include "imaging/image_types.h"

constexpr uint64_t kLargestImagePixels = uint64_t{kMaxImageSide} * kMaxImageSide;

// Processor seconds for a file of fileBytes bytes, before its image's size is known.
uint32_t FileDecodeSeconds(uint64_t fileBytes);

// Processor seconds more for an image of pixelCount pixels decoded for the target.
uint32_t ImageDecodeSeconds(uint64_t pixelCount, TDecodeTarget target);

// Wall seconds the loader waits for a decode allowed processorSeconds: four times as
// many, and 10 more.
uint32_t DecodeWallSeconds(uint32_t processorSeconds);
