// Tiny files that declare huge images: a valid small file with only the fields that give its
// image's size (and, where the format has them, the sizes of the one tile, row or frame that
// covers the image) raised, every other byte kept. For the tests of the decoder's refusal of
// files too short for what they declare, and for the loader's fuzz test.
#pragma once

#include <cstdio>
#include <string>

#include "imaging/test_image_files.h"

namespace raised_size {

// The PNG-style chunks from at on (a JNG's or a PNG's) with their check sums made anew.
inline void RedoChunkSums(TFileBytes& bytes, size_t at) {
  while (at + 12 <= bytes.size()) {
    const size_t length = GetNumber(bytes, at, 4, true);
    if (at + 12 + length > bytes.size()) return;
    PutNumber(bytes, at + 8 + length, Crc32(bytes.data() + at + 4, 4 + length), 4, true);
    at += 12 + length;
  }
}

// A JPEG stream's frame header from at on: its height and width (the segments before it
// skipped by their lengths).
inline void RaiseJpegFrame(TFileBytes& bytes, size_t at, uint32_t side) {
  for (at += 2; at + 9 <= bytes.size() && bytes[at] == 0xFF;) {
    const uint8_t code = bytes[at + 1];
    if (code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC) {
      PutNumber(bytes, at + 5, side, 2, true);
      PutNumber(bytes, at + 7, side, 2, true);
      return;
    }
    at += 2 + GetNumber(bytes, at + 2, 2, true);
  }
}

// The first text of sizes with each of its numbers replaced by side.
inline void RaiseText(TFileBytes& bytes, const std::string& sizes, uint32_t side) {
  const std::string text(bytes.begin(), bytes.end());
  const size_t at = text.find(sizes);
  if (at == std::string::npos) return;
  std::string raised;
  for (size_t i = 0; i < sizes.size();) {
    const size_t digits = sizes.find_first_not_of("0123456789", i);
    if (digits == i) {
      raised += sizes[i++];
    } else {
      raised += std::to_string(side);
      i = digits == std::string::npos ? sizes.size() : digits;
    }
  }
  bytes = Spliced(bytes, at, at + sizes.size(), TFileBytes(raised.begin(), raised.end()));
}

// The number after the first text of key, replaced by side.
inline void RaiseNumberAfter(TFileBytes& bytes, const std::string& key, uint32_t side) {
  const std::string text(bytes.begin(), bytes.end());
  const size_t at = text.find(key);
  if (at == std::string::npos) return;
  const size_t from = at + key.size(), to = text.find_first_not_of("0123456789", from);
  const std::string raised = std::to_string(side);
  bytes = Spliced(bytes, from, to, TFileBytes(raised.begin(), raised.end()));
}

// The image width and length of a TIFF's first directory, of type SHORT or LONG.
inline void RaiseTiff(TFileBytes& bytes, uint32_t side) {
  const bool big = bytes[0] == 'M';
  const size_t directory = GetNumber(bytes, 4, 4, big);
  const uint32_t entries = GetNumber(bytes, directory, 2, big);
  for (uint32_t i = 0; i < entries; ++i) {
    const size_t entry = directory + 2 + 12 * i;
    const uint32_t tag = GetNumber(bytes, entry, 2, big), type = GetNumber(bytes, entry + 2, 2, big);
    if (tag == 256 || tag == 257) PutNumber(bytes, entry + 8, side, type == 3 ? 2 : 4, big);
  }
}

// An OpenEXR header's box2i attribute of the name: its maximum corner put side - 1 past its
// minimum.
inline void RaiseExrWindow(TFileBytes& bytes, const char* name, uint32_t side) {
  std::string key = name;
  key += std::string(1, '\0') + "box2i" + std::string(1, '\0');
  const size_t at = FindBytes(bytes, TFileBytes(key.begin(), key.end()));
  if (at == bytes.size()) return;
  const size_t box = at + key.size() + 4;
  PutNumber(bytes, box + 8, GetNumber(bytes, box, 4, false) + side - 1, 4, false);
  PutNumber(bytes, box + 12, GetNumber(bytes, box + 4, 4, false) + side - 1, 4, false);
}

// A GIF's logical screen and its first image descriptor (after the global colour table and
// any extension blocks).
inline void RaiseGif(TFileBytes& bytes, uint32_t side) {
  PutNumber(bytes, 6, side, 2, false);
  PutNumber(bytes, 8, side, 2, false);
  size_t at = 13 + ((bytes[10] & 0x80) != 0 ? 3u << ((bytes[10] & 7) + 1) : 0);
  while (at < bytes.size() && bytes[at] == 0x21) {
    at += 2;
    while (at < bytes.size() && bytes[at] != 0) at += 1 + bytes[at];
    ++at;
  }
  if (at + 9 > bytes.size() || bytes[at] != 0x2C) return;
  PutNumber(bytes, at + 5, side, 2, false);
  PutNumber(bytes, at + 7, side, 2, false);
}

// A JPEG 2000 codestream's image area from at on, and its tile's where one tile covers it.
inline void RaiseCodestream(TFileBytes& bytes, size_t at, uint32_t side) {
  const uint32_t width = GetNumber(bytes, at + 8, 4, true), height = GetNumber(bytes, at + 12, 4, true);
  const bool oneTile =
      GetNumber(bytes, at + 24, 4, true) >= width && GetNumber(bytes, at + 28, 4, true) >= height;
  PutNumber(bytes, at + 8, GetNumber(bytes, at + 16, 4, true) + side, 4, true);
  PutNumber(bytes, at + 12, GetNumber(bytes, at + 20, 4, true) + side, 4, true);
  if (oneTile) {
    PutNumber(bytes, at + 24, side, 4, true);
    PutNumber(bytes, at + 28, side, 4, true);
  }
}

// A WebP file's frame (lossy: 14-bit width and height after its start code; lossless: 14
// bits each, less one, after its signature byte) and canvas, at most 16383 on a side.
inline void RaiseWebp(TFileBytes& bytes, uint32_t side) {
  side = side < 16383 ? side : 16383;
  const size_t lossy = FindBytes(bytes, {'V', 'P', '8', ' '}),
               lossless = FindBytes(bytes, {'V', 'P', '8', 'L'});
  if (lossy + 20 < bytes.size()) {
    PutNumber(bytes, lossy + 14, side | (GetNumber(bytes, lossy + 14, 2, false) & 0xC000u), 2, false);
    PutNumber(bytes, lossy + 16, side | (GetNumber(bytes, lossy + 16, 2, false) & 0xC000u), 2, false);
  }
  if (lossless + 13 < bytes.size()) {
    const uint32_t packed = GetNumber(bytes, lossless + 9, 4, false);
    PutNumber(bytes, lossless + 9, (packed & 0xF0000000u) | ((side - 1) << 14) | (side - 1), 4, false);
  }
}

}  // namespace raised_size

// The sample's bytes with its declared size raised to side x side (a WebP file's to at most
// 16383); empty for a format this does not know.
inline TFileBytes WithSizeRaised(const TSampleFile& sample, uint32_t side) {
  using namespace raised_size;
  TFileBytes bytes = sample.bytes;
  const std::string& name = sample.name;
  if (name.ends_with(".png")) {
    PutNumber(bytes, 16, side, 4, true);
    PutNumber(bytes, 20, side, 4, true);
    RedoChunkSums(bytes, 8);
  } else if (name.ends_with(".jng")) {
    PutNumber(bytes, 16, side, 4, true);
    PutNumber(bytes, 20, side, 4, true);
    RaiseJpegFrame(bytes, FindBytes(bytes, {0xFF, 0xD8, 0xFF}), side);
    RedoChunkSums(bytes, 8);
  } else if (name.ends_with(".bmp")) {
    const bool os2 = GetNumber(bytes, 14, 4, false) == 12;
    PutNumber(bytes, 18, side, os2 ? 2 : 4, false);
    PutNumber(bytes, os2 ? 20 : 22, side, os2 ? 2 : 4, false);
  } else if (name.ends_with(".ico")) {
    const size_t bitmap = GetNumber(bytes, 6 + 12, 4, false);
    PutNumber(bytes, bitmap + 4, side, 4, false);
    PutNumber(bytes, bitmap + 8, 2 * side, 4, false);
  } else if (name.ends_with(".jpg")) {
    RaiseJpegFrame(bytes, 0, side);
  } else if (name.ends_with(".tif")) {
    RaiseTiff(bytes, side);
  } else if (name.ends_with(".tga")) {
    PutNumber(bytes, 12, side, 2, false);
    PutNumber(bytes, 14, side, 2, false);
  } else if (name.ends_with(".gif")) {
    RaiseGif(bytes, side);
  } else if (name.ends_with(".ppm") || name.ends_with(".pgm") || name.ends_with(".pbm") ||
             name.ends_with(".pfm")) {
    const std::string text(bytes.begin(), bytes.begin() + 16);
    const size_t first = text.find_first_of("0123456789", 2),
                 space = text.find_first_not_of("0123456789", first);
    const size_t end = text.find_first_not_of("0123456789", space + 1);
    RaiseText(bytes, text.substr(first, end - first), side);
  } else if (name.ends_with(".xpm")) {
    RaiseText(bytes, "\"37 23", side);
  } else if (name.ends_with(".xbm")) {
    RaiseNumberAfter(bytes, "_width ", side);
    RaiseNumberAfter(bytes, "_height ", side);
  } else if (name.ends_with(".wbmp")) {  // bytes of 7 bits, the top bit set on all but the last
    const TFileBytes field = {static_cast<uint8_t>(0x80 | side >> 14),
                              static_cast<uint8_t>(0x80 | (side >> 7 & 0x7F)),
                              static_cast<uint8_t>(side & 0x7F)};
    bytes = Spliced(bytes, 2, 4, Joined({field, field}));
  } else if (name.ends_with(".hdr")) {
    RaiseText(bytes, "-Y 23 +X 37", side);
  } else if (name.ends_with(".exr")) {
    RaiseExrWindow(bytes, "dataWindow", side);
    RaiseExrWindow(bytes, "displayWindow", side);
  } else if (name.ends_with(".webp")) {
    RaiseWebp(bytes, side);
  } else if (name.ends_with(".pcx")) {
    PutNumber(bytes, 8, GetNumber(bytes, 4, 2, false) + side - 1, 2, false);
    PutNumber(bytes, 10, GetNumber(bytes, 6, 2, false) + side - 1, 2, false);
    PutNumber(bytes, 66, (side * bytes[3] + 15) / 16 * 2, 2, false);
  } else if (name.ends_with(".psd")) {
    PutNumber(bytes, 14, side, 4, true);
    PutNumber(bytes, 18, side, 4, true);
  } else if (name.ends_with(".dds")) {
    PutNumber(bytes, 12, side, 4, false);
    PutNumber(bytes, 16, side, 4, false);
  } else if (name.ends_with(".j2k")) {
    RaiseCodestream(bytes, 0, side);
  } else if (name.ends_with(".jp2")) {
    const size_t header = FindBytes(bytes, {'i', 'h', 'd', 'r'});
    PutNumber(bytes, header + 4, side, 4, true);
    PutNumber(bytes, header + 8, side, 4, true);
    RaiseCodestream(bytes, FindBytes(bytes, {0xFF, 0x4F, 0xFF, 0x51}), side);
  } else if (name.ends_with(".iff")) {  // a bitmap header first
    PutNumber(bytes, 20, side, 2, true);
    PutNumber(bytes, 22, side, 2, true);
  } else if (name.ends_with(".sgi")) {
    PutNumber(bytes, 6, side, 2, true);
    PutNumber(bytes, 8, side, 2, true);
  } else {
    bytes.clear();
  }
  return bytes;
}
