#include <cstdio>
#include <cstring>
#include <string>

#include "imaging/decoder/byte_walker.h"
#include "imaging/decoder/least_file_length_formats.h"
#include "imaging/decoder/pnm_header.h"

// The signature, then the header chunk: its length and type, the width, height, bit depth
// and colour type. The image data is deflate-compressed rows of the pixels' bits (and a
// filter byte each, left out here, as are the extra rows of an interlaced image).
uint64_t PngLeastLength(TImageFileSource& source) {
  uint8_t header[26];
  if (source.ReadAt(0, header, sizeof header) != sizeof header || std::memcmp(header + 12, "IHDR", 4) != 0)
    return 0;
  static constexpr unsigned kChannels[7] = {1, 0, 3, 1, 2, 0, 4};  // by colour type
  const unsigned colourType = header[25];
  if (colourType > 6 || kChannels[colourType] == 0) return 0;
  const uint64_t width = Big32(header + 16), height = Big32(header + 20);
  if (!WithinLargestSize(width, height)) return 0;
  return width * height * header[24] * kChannels[colourType] / 8 / kDeflateLargestRatio;
}

// Text lines, the first "#?" and a program's name, up to an empty one; then the resolution
// line: "-Y height +X width" (the decoder also takes "+X a +Y b", as height a and width b).
// Then the scan lines, each flat (4 bytes a pixel) or, at widths of 8 to 32767, run-length
// coded: 4 bytes, then each of the 4 channels in runs of up to 127 bytes (a count and the
// byte) and literals (a count and up to 128 bytes). A line the decoder does not find coded
// is read flat with all that follow.
uint64_t HdrLeastLength(TImageFileSource& source) {
  constexpr size_t kMostHeader = 1 << 16;
  std::string header(kMostHeader, '\0');
  header.resize(source.ReadAt(0, header.data(), header.size()));
  if (header.compare(0, 2, "#?") != 0) return 0;
  const size_t end = header.find("\n\n");
  if (end == std::string::npos) return 0;
  int first = 0, second = 0;
  const char* resolution = header.c_str() + end + 2;
  if (std::sscanf(resolution, "-Y %d +X %d", &first, &second) != 2 &&
      std::sscanf(resolution, "+X %d +Y %d", &first, &second) != 2)
    return 0;
  if (first <= 0 || second <= 0) return 0;
  const uint64_t height = static_cast<uint64_t>(first), width = static_cast<uint64_t>(second);
  if (!WithinLargestSize(width, height)) return 0;
  if (width < 8 || width > 0x7FFF) return 4 * width * height;
  return height * (4 + 4 * 2 * ((width + 126) / 127));
}

// "DDS ", a 124-byte header (the height at 12, the width at 16, the pixel format's flags at
// 80, its four-character code at 84, its bits a pixel at 88), then the first surface: rows
// of pixels where the flags say RGB, else blocks of 4 x 4 pixels (8 bytes each in DXT1, 16
// in DXT3 and DXT5) over the whole blocks the size holds.
uint64_t DdsLeastLength(TImageFileSource& source) {
  uint8_t header[128];
  if (source.ReadAt(0, header, sizeof header) != sizeof header || std::memcmp(header, "DDS ", 4) != 0)
    return 0;
  const uint64_t height = Little32(header + 12), width = Little32(header + 16);
  const uint32_t flags = Little32(header + 80);
  if (!WithinLargestSize(width, height)) return 0;
  if ((flags & 0x40u) != 0) return sizeof header + height * (width * Little32(header + 88) / 8);
  if ((flags & 0x04u) == 0) return 0;
  const uint64_t blocks = (width / 4) * (height / 4);
  if (std::memcmp(header + 84, "DXT1", 4) == 0) return sizeof header + 8 * blocks;
  if (std::memcmp(header + 84, "DXT3", 4) == 0 || std::memcmp(header + 84, "DXT5", 4) == 0)
    return sizeof header + 16 * blocks;
  return 0;
}

// The type (0) and a header byte, then the width and height, each in bytes of 7 bits with
// the top bit set on all but the last; then rows of one bit a pixel, each whole bytes. A
// header with extension fields is left to the decoder.
uint64_t WbmpLeastLength(TImageFileSource& source) {
  TByteWalker header(source, 0);
  uint8_t type = 1, fixed = 0x80;
  if (!header.Next(type) || !header.Next(fixed) || type != 0 || (fixed & 0x80u) != 0) return 0;
  uint64_t sides[2] = {0, 0};
  for (uint64_t& side : sides) {
    for (uint8_t byte = 0x80; (byte & 0x80u) != 0;) {
      if (!header.Next(byte) || side > kMaxImageSide) return 0;
      side = side << 7 | (byte & 0x7Fu);
    }
  }
  if (!WithinLargestSize(sides[0], sides[1])) return 0;
  return header.Position() + sides[1] * ((sides[0] + 7) / 8);
}

// A 512-byte header (474, the storage: 0 for raw rows, the bytes of a value, the dimension,
// the width, the height of an image of two or three dimensions, the channels of one of
// three), then raw rows of every channel. Run-length rows are measured whole
// (pixel_data_extent.h).
uint64_t SgiLeastLength(TImageFileSource& source) {
  uint8_t header[12];
  if (source.ReadAt(0, header, sizeof header) != sizeof header || Big16(header) != 474 || header[2] != 0)
    return 0;
  const unsigned dimension = Big16(header + 4);
  const uint64_t width = Big16(header + 6), height = dimension < 2 ? 1 : Big16(header + 8);
  const uint64_t channels = dimension < 3 ? 1 : Big16(header + 10);
  if (!WithinLargestSize(width, height)) return 0;
  return 512 + width * height * channels * header[3];
}

// A PNM or PFM header (pnm_header.h), then raw samples: rows of one bit a pixel in whole bytes
// (P4), one byte a sample or two above a largest value of 255 (P5, P6), four (PFM). Plain
// samples are measured whole (pixel_data_extent.h).
uint64_t PnmLeastLength(TImageFileSource& source) {
  TPnmHeader header;
  if (ReadPnmHeader(source, header) != TPnmHeaderRead::kRead || header.Plain() ||
      !WithinLargestSize(header.width, header.height))
    return 0;
  if (header.kind == '4') return header.rasterAt + header.height * ((header.width + 7) / 8);
  const uint64_t sampleBytes = header.Float() ? 4 : header.maxValue > 255 ? 2 : 1;
  return header.rasterAt + header.width * header.height * header.Channels() * sampleBytes;
}

// "FORM", its size and type, then the bitmap header first (as declared_pixels.h reads it):
// the width and height at 20, the planes at 28, the masking at 29 (1: a mask plane follows
// each row's planes), the compression at 30 (0: raw rows; 1: runs of at most 128 bytes, a
// count and the byte). Then the rows: an ILBM's planes, each the width's bits in whole 16-bit
// words; a PBM's bytes, a pixel each, in whole words.
uint64_t IffLeastLength(TImageFileSource& source) {
  uint8_t header[32];
  if (source.ReadAt(0, header, sizeof header) != sizeof header || std::memcmp(header, "FORM", 4) != 0 ||
      std::memcmp(header + 12, "BMHD", 4) != 0)
    return 0;
  const uint64_t width = Big16(header + 20), height = Big16(header + 22);
  const bool planar = std::memcmp(header + 8, "ILBM", 4) == 0;
  if ((!planar && std::memcmp(header + 8, "PBM ", 4) != 0) || !WithinLargestSize(width, height)) return 0;
  const uint64_t planes = planar ? header[28] + (header[29] == 1 ? 1u : 0u) : 1;
  const uint64_t raw = height * planes * (planar ? (width + 15) / 16 * 2 : (width + 1) / 2 * 2);
  return header[30] == 0 ? raw : header[30] == 1 ? raw / kPackBitsLargestRatio : 0;
}

// "RIFF", its size, "WEBP", then chunks (a four-character code, the data's size, the data
// padded to an even size): the image in a "VP8 " chunk (lossy), after a "VP8X" header and
// others in an extended file. A lossy key frame (3 bytes of tag, a start code, the width
// and height in 14 bits each) codes each macroblock's prediction in its first partition
// with fixed probabilities: its luma, 4 x 4 blocks at the likeliest (145 in 256: 0.82 bits),
// and its chroma, DC at the likeliest (142 in 256: 0.85 bits). Less the few bits the decoder
// may read past the end, 1.6 bits a macroblock. Lossless codes may take no bits at all.
uint64_t WebpLeastLength(TImageFileSource& source) {
  uint8_t chunk[8];
  if (source.ReadAt(0, chunk, sizeof chunk) != sizeof chunk || std::memcmp(chunk, "RIFF", 4) != 0) return 0;
  for (uint64_t at = 12; source.ReadAt(at, chunk, sizeof chunk) == sizeof chunk;) {
    if (std::memcmp(chunk, "VP8L", 4) == 0) return 0;
    if (std::memcmp(chunk, "VP8 ", 4) != 0) {
      at += sizeof chunk + Little32(chunk + 4) + (Little32(chunk + 4) & 1u);
      continue;
    }
    uint8_t frame[10];
    if (source.ReadAt(at + sizeof chunk, frame, sizeof frame) != sizeof frame || (frame[0] & 1u) != 0 ||
        frame[3] != 0x9D || frame[4] != 0x01 || frame[5] != 0x2A)
      return 0;
    const uint64_t width = Little16(frame + 6) & 0x3FFFu, height = Little16(frame + 8) & 0x3FFFu;
    return (width + 15) / 16 * ((height + 15) / 16) * 16 / 10 / 8;
  }
  return 0;
}
