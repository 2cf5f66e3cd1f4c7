// Image files are decoded in the decoder program (imaging/decoder/), never in this
// process: a file that crashes, hangs or runs away in the decoder is reported as
// kLoadDamaged, and this process (or the image editor hosting the plug-in) goes on.
//
// The program (quiltora-image-decoder, in GetHelperProgramFolder()) is started at the
// first load and serves every later one; loads from several threads take turns. It is
// stopped when the process that started it exits (a forked child's exit leaves it alone).
// Each decode may use the processor for the seconds of decoder/decode_limits.h: the file's
// share, and the image's share for 8-bit or float rows once the decoder reports the
// image's size (as the file declares it, else as decoded). It is given up (the program
// killed, to be started anew) when it has not ended within four times that and 10
// seconds more, counted from the request. Results are as for the loaders (image_types.h);
// *format (may be null) gets the format code as soon as the decoder knows the format is
// readable. When the program, or a descriptor that hands it a load, cannot be had, the result
// says why (kLoadNoDescriptors, kLoadNoProcesses, kLoadDecoderNotStarted; -3 without memory).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "imaging/decoder/decoder_protocol.h"

// The buffer for the decoded image's width x height x 3 channels of the target's type
// (rows top-down, no padding), or null when it cannot be had (the load is then -3).
using TPixelDestination = std::function<void*(uint32_t width, uint32_t height)>;

// The file at utf8Path: by content, else by its name's extension.
int DecodeFileInDecoder(const char* utf8Path, TDecodeTarget target, int* format,
                        const TPixelDestination& destination);

// byteCount bytes of a file held in memory: by content only.
int DecodeMemoryInDecoder(const void* data, size_t byteCount, TDecodeTarget target, int* format,
                          const TPixelDestination& destination);
