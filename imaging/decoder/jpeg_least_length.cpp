#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/decoder/byte_walker.h"
#include "imaging/decoder/jpeg_frame.h"
#include "imaging/decoder/least_file_length_formats.h"

namespace {

// The bytes a Huffman-coded frame's scans hold at the least. Each block of each component
// is coded once with its DC coefficient first, in a code of one bit at the least (a Huffman
// table's shortest), and in a sequential frame its AC coefficients follow, ended by a code
// of one bit at the least (or coded to the last, at more). A component's blocks cover its
// samples: the image's size scaled by its sampling factors against the largest. Arithmetic
// coding (and the frames libjpeg does not decode) has no least: 0.
uint64_t FrameLeastBytes(const TJpegFrame& frame) {
  const bool sequential = frame.code == 0xC0 || frame.code == 0xC1;
  if ((!sequential && frame.code != 0xC2) || frame.components.empty() ||
      !WithinLargestSize(frame.width, frame.height))
    return 0;
  unsigned widest = 0, tallest = 0;
  for (const TJpegFrameComponent& c : frame.components) {
    if (c.horizontalSampling == 0 || c.verticalSampling == 0) return 0;
    widest = std::max(widest, c.horizontalSampling);
    tallest = std::max(tallest, c.verticalSampling);
  }
  uint64_t blocks = 0;
  for (const TJpegFrameComponent& c : frame.components) {
    const uint64_t width = (uint64_t{frame.width} * c.horizontalSampling + widest - 1) / widest;
    const uint64_t height = (uint64_t{frame.height} * c.verticalSampling + tallest - 1) / tallest;
    blocks += ((width + 7) / 8) * ((height + 7) / 8);
  }
  return blocks * (sequential ? 2 : 1) / 8;
}

}  // namespace

uint64_t JpegLeastLength(TImageFileSource& source) {
  const std::optional<TJpegFrame> frame = ReadJpegFrame(source, 0);
  return frame ? FrameLeastBytes(*frame) : 0;
}

// A JNG's JPEG stream follows its header chunk in JDAT chunks (PNG's chunk layout: the
// data's length, the type, the data, a check sum). Its frame is read from the first JDAT
// chunk's data alone: a frame that chunk does not hold whole is not read.
uint64_t JngLeastLength(TImageFileSource& source) {
  constexpr size_t kMostRead = 1 << 16;
  for (uint64_t at = 8; at + 8 <= source.Size();) {
    uint8_t chunk[8];
    if (source.ReadAt(at, chunk, sizeof chunk) != sizeof chunk) return 0;
    const uint64_t length = Big32(chunk);
    if (std::memcmp(chunk + 4, "JDAT", 4) != 0) {
      at += 12 + length;
      continue;
    }
    std::vector<uint8_t> data(std::min<uint64_t>(length, kMostRead));
    if (source.ReadAt(at + 8, data.data(), data.size()) != data.size()) return 0;
    TImageFileSource stream;
    stream.OpenMemory(data.data(), data.size());
    const std::optional<TJpegFrame> frame = ReadJpegFrame(stream, 0);
    return frame ? FrameLeastBytes(*frame) : 0;
  }
  return 0;
}
