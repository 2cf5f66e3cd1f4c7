// What the loader (image_decoder_client.h) and the decoder program say to each other.
//
// The loader starts the program once, with one end of a SOCK_SEQPACKET socket pair as
// descriptor kDecoderSocketFd. Each load is one TDecodeRequest on that socket, carrying three
// descriptors: the file to read (opened read-only, or a memfd holding bytes from memory),
// the write end of a pipe for reports, and an empty memfd for the pixels. A worker of the
// program takes the request, writes TDecodeReport records on the pipe and ends, so the
// pipe's end tells the loader that the worker has gone, whether it finished, crashed or was
// killed.
//
// Reports come in this order: kReportStarted before the worker touches the file;
// kReportFormat once the format is known to be readable; kReportDeclared where the file
// declares its size before it is decoded; kReportPixels (width and height) once the image
// is decoded, as the worker writes width x height x 3 channels of the target's type into
// the pixel memfd, rows top-down, no padding; kReportDone with the load result. The loader
// trusts nothing it reads: sizes, codes and the order are checked. The sizes reported give
// the worker more processor time and the loader more patience (decode_limits.h).
#pragma once

#include <cstdint>

constexpr int kDecoderSocketFd = 3;
constexpr uint32_t kDecodeProtocolVersion = 1;

enum TDecodeTarget : int32_t {
  kDecodeRgb8 = 0,      // 8-bit RGB
  kDecodeRgbFloat = 1,  // float RGB
  kDecodeOnly = 2,      // decoded, no pixels sent
};

struct TDecodeRequest {
  uint32_t version = kDecodeProtocolVersion;
  int32_t target = kDecodeRgb8;
  // The FREE_IMAGE_FORMAT the file's name stands for, used when the content names none.
  int32_t formatByName = -1;
  // Bytes from memory: an unrecognised or unreadable format is -2, not -1.
  int32_t fromMemory = 0;
  // The worker's processor time, in seconds, before the system ends it, while the image's
  // size is not known (the file's share of decode_limits.h).
  uint32_t cpuSeconds = 0;
  uint32_t reserved = 0;
};

enum TDecodeReportKind : uint32_t {
  kReportStarted = 1,
  kReportFormat = 2,    // value: the TImageFileFormat code
  kReportPixels = 3,    // width, height: the size of the rows in the pixel memfd
  kReportDone = 4,      // value: the load result
  kReportDeclared = 5,  // value: the pixels the file declares (at most kMaxImageSide squared)
};

struct TDecodeReport {
  uint32_t kind = 0;
  int32_t value = 0;
  uint32_t width = 0;
  uint32_t height = 0;
};
