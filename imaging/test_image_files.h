// Small image files of every format the loader reads, for the loader's tests and its fuzz
// test: encoded in memory with FreeImage from generated pictures, and read from
// testdata/formats/ for the formats FreeImage cannot write here. The same bytes every run.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "imaging/free_image.h"

using TFileBytes = std::vector<uint8_t>;

struct TSampleFile {
  std::string name;  // with the format's usual extension
  TFileBytes bytes;
};

inline TFileBytes ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return TFileBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// FreeImage's encoding of dib (released here); empty when FreeImage cannot write it.
inline TFileBytes EncodeDib(FIBITMAP* dib, FREE_IMAGE_FORMAT fif, int flags = 0) {
  TFileBytes bytes;
  if (dib == nullptr) return bytes;
  FIMEMORY* memory = FreeImage_OpenMemory(nullptr, 0);
  BYTE* data = nullptr;
  DWORD size = 0;
  if (FreeImage_SaveToMemory(fif, dib, memory, flags) && FreeImage_AcquireMemory(memory, &data, &size))
    bytes.assign(data, data + size);
  FreeImage_CloseMemory(memory);
  FreeImage_Unload(dib);
  return bytes;
}

// Writes value as byteCount bytes at the offset, in either byte order.
inline void PutNumber(TFileBytes& bytes, size_t at, uint32_t value, int byteCount, bool bigEndian) {
  for (int i = 0; i < byteCount; ++i)
    bytes.at(at + i) = static_cast<uint8_t>(value >> (8 * (bigEndian ? byteCount - 1 - i : i)));
}

// value as byteCount bytes in either byte order.
inline TFileBytes NumberBytes(uint32_t value, int byteCount, bool bigEndian) {
  TFileBytes bytes(static_cast<size_t>(byteCount));
  PutNumber(bytes, 0, value, byteCount, bigEndian);
  return bytes;
}

inline TFileBytes Little32Bytes(uint32_t value) { return NumberBytes(value, 4, false); }

// The text and its zero.
inline TFileBytes Text(const std::string& text) { return TFileBytes(text.c_str(), text.c_str() + text.size() + 1); }

// Where pattern first lies in bytes at or after from; bytes.size() when it does not.
inline size_t FindBytes(const TFileBytes& bytes, const TFileBytes& pattern, size_t from = 0) {
  const auto start = bytes.begin() + static_cast<ptrdiff_t>(from);
  return static_cast<size_t>(std::search(start, bytes.end(), pattern.begin(), pattern.end()) - bytes.begin());
}

// The byteCount-byte number at the offset, in either byte order.
inline uint32_t GetNumber(const TFileBytes& bytes, size_t at, int byteCount, bool bigEndian) {
  uint32_t value = 0;
  for (int i = 0; i < byteCount; ++i) value |= uint32_t{bytes.at(at + i)} << (8 * (bigEndian ? byteCount - 1 - i : i));
  return value;
}

// CRC-32 as PNG chunks and ZIP files use it.
inline uint32_t Crc32(const uint8_t* data, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// The bytes at [from, to) taken out, and at `at` others put in.
inline void EraseBytes(TFileBytes& bytes, size_t from, size_t to) {
  bytes.erase(bytes.begin() + static_cast<ptrdiff_t>(from), bytes.begin() + static_cast<ptrdiff_t>(to));
}

inline void InsertBytes(TFileBytes& bytes, size_t at, const TFileBytes& inserted) {
  bytes.insert(bytes.begin() + static_cast<ptrdiff_t>(at), inserted.begin(), inserted.end());
}

// A copy of the bytes with [from, to) replaced by `between`.
inline TFileBytes Spliced(TFileBytes bytes, size_t from, size_t to, const TFileBytes& between = {}) {
  EraseBytes(bytes, from, to);
  InsertBytes(bytes, from, between);
  return bytes;
}

// The parts one after another.
inline TFileBytes Joined(std::initializer_list<TFileBytes> parts) {
  TFileBytes joined;
  for (const TFileBytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

// Bytes of no image, to follow a whole file.
inline TFileBytes OtherBytes(size_t count) {
  TFileBytes bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
  return bytes;
}

// A PNG chunk: the data's length, the type, the data and the CRC of the type and data.
inline TFileBytes PngChunk(const char (&type)[5], const uint8_t* data, size_t length) {
  TFileBytes chunk(8 + length + 4);
  PutNumber(chunk, 0, static_cast<uint32_t>(length), 4, true);
  std::copy_n(type, 4, chunk.begin() + 4);
  std::copy_n(data, length, chunk.begin() + 8);
  PutNumber(chunk, 8 + length, Crc32(chunk.data() + 4, 4 + length), 4, true);
  return chunk;
}

inline TFileBytes PngChunk(const char (&type)[5], const TFileBytes& data) {
  return PngChunk(type, data.data(), data.size());
}

// A picture of smooth ramps under a little fixed noise (so that no format squeezes it to
// nothing): channel c of pixel (x, y) from the top, 0..1.
inline double SamplePicture(int x, int y, int c) {
  uint32_t state = static_cast<uint32_t>(x * 7919 + y * 104729 + c * 1299709);
  state ^= state >> 13;
  state *= 0x5bd1e995u;
  state ^= state >> 15;
  const double ramp = c == 0 ? x / 40.0 : c == 1 ? y / 26.0 : (x + y) / 66.0;
  return 0.85 * ramp + 0.15 * static_cast<double>(state & 0xFFFF) / 65535.0;
}

// A FreeImage image of the given type and bits per pixel filled from SamplePicture (palette
// images get a grey ramp palette, alpha goes from opaque to half).
inline FIBITMAP* MakeSampleDib(FREE_IMAGE_TYPE type, int bpp, int width, int height) {
  FIBITMAP* dib = type == FIT_BITMAP ? FreeImage_Allocate(width, height, bpp) : FreeImage_AllocateT(type, width, height);
  if (dib == nullptr) return nullptr;
  if (type == FIT_BITMAP && bpp <= 8) {
    RGBQUAD* palette = FreeImage_GetPalette(dib);
    const int colours = 1 << bpp;
    for (int i = 0; i < colours; ++i) {
      const auto v = static_cast<BYTE>(i * 255 / (colours - 1));
      palette[i] = RGBQUAD{v, v, v, 0};
    }
  }
  for (int y = 0; y < height; ++y) {
    BYTE* row = FreeImage_GetScanLine(dib, height - 1 - y);
    for (int x = 0; x < width; ++x) {
      const double r = SamplePicture(x, y, 0), g = SamplePicture(x, y, 1), b = SamplePicture(x, y, 2);
      const double a = 1.0 - 0.5 * x / width;
      const double grey = (r + g + b) / 3;
      if (type == FIT_BITMAP && bpp <= 8) {
        const int levels = (1 << bpp) - 1;
        const int v = static_cast<int>(grey * levels + 0.5);
        if (bpp == 8) row[x] = static_cast<BYTE>(v);
        else if (bpp == 4) row[x / 2] = static_cast<BYTE>(row[x / 2] | (v << (x % 2 == 0 ? 4 : 0)));
        else row[x / 8] = static_cast<BYTE>(row[x / 8] | (v << (7 - x % 8)));
      } else if (type == FIT_BITMAP && bpp == 16) {
        auto* px = reinterpret_cast<WORD*>(row) + x;
        *px = static_cast<WORD>((static_cast<int>(r * 31) << 10) | (static_cast<int>(g * 31) << 5) |
                                static_cast<int>(b * 31));
      } else if (type == FIT_BITMAP) {
        BYTE* px = row + x * bpp / 8;
        px[FI_RGBA_RED] = static_cast<BYTE>(r * 255);
        px[FI_RGBA_GREEN] = static_cast<BYTE>(g * 255);
        px[FI_RGBA_BLUE] = static_cast<BYTE>(b * 255);
        if (bpp == 32) px[FI_RGBA_ALPHA] = static_cast<BYTE>(a * 255);
      } else if (type == FIT_UINT16) {
        reinterpret_cast<uint16_t*>(row)[x] = static_cast<uint16_t>(grey * 65535);
      } else if (type == FIT_FLOAT) {
        reinterpret_cast<float*>(row)[x] = static_cast<float>(grey);
      } else if (type == FIT_RGB16 || type == FIT_RGBA16) {
        uint16_t* px = reinterpret_cast<uint16_t*>(row) + x * (type == FIT_RGB16 ? 3 : 4);
        px[0] = static_cast<uint16_t>(r * 65535);
        px[1] = static_cast<uint16_t>(g * 65535);
        px[2] = static_cast<uint16_t>(b * 65535);
        if (type == FIT_RGBA16) px[3] = static_cast<uint16_t>(a * 65535);
      } else if (type == FIT_RGBF || type == FIT_RGBAF) {
        float* px = reinterpret_cast<float*>(row) + x * (type == FIT_RGBF ? 3 : 4);
        px[0] = static_cast<float>(r * 2);  // above 1 in places: high dynamic range
        px[1] = static_cast<float>(g);
        px[2] = static_cast<float>(b);
        if (type == FIT_RGBAF) px[3] = static_cast<float>(a);
      }
    }
  }
  return dib;
}

// The image files of a folder of testdata/ (every file but a script), in name order.
inline std::vector<TSampleFile> StoredSampleFiles(const std::string& folder) {
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() != ".sh") paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());
  std::vector<TSampleFile> files;
  for (const auto& path : paths) files.push_back({path.filename().string(), ReadFileBytes(path.string())});
  return files;
}

// Every sample file: 37 x 23 pictures (32 x 32 for icons), each format in its common
// layouts and compressions, then the files of testdata/formats/.
inline std::vector<TSampleFile> SampleFilesOfEveryFormat(const std::string& testdataFolder) {
  constexpr int kWidth = 37, kHeight = 23;
  struct TRecipe {
    const char* name;
    FREE_IMAGE_FORMAT fif;
    FREE_IMAGE_TYPE type;
    int bpp;
    int flags;
  };
  const TRecipe recipes[] = {
      {"rgb.png", FIF_PNG, FIT_BITMAP, 24, 0},
      {"rgba.png", FIF_PNG, FIT_BITMAP, 32, 0},
      {"palette.png", FIF_PNG, FIT_BITMAP, 8, 0},
      {"mono.png", FIF_PNG, FIT_BITMAP, 1, 0},
      {"grey16.png", FIF_PNG, FIT_UINT16, 16, 0},
      {"rgb16.png", FIF_PNG, FIT_RGB16, 48, 0},
      {"rgba16.png", FIF_PNG, FIT_RGBA16, 64, 0},
      {"rgb.bmp", FIF_BMP, FIT_BITMAP, 24, 0},
      {"rgba.bmp", FIF_BMP, FIT_BITMAP, 32, 0},
      {"palette.bmp", FIF_BMP, FIT_BITMAP, 8, 0},
      {"palette_rle.bmp", FIF_BMP, FIT_BITMAP, 8, BMP_SAVE_RLE},
      {"palette4.bmp", FIF_BMP, FIT_BITMAP, 4, 0},
      {"mono.bmp", FIF_BMP, FIT_BITMAP, 1, 0},
      {"rgb555.bmp", FIF_BMP, FIT_BITMAP, 16, 0},
      {"photo.jpg", FIF_JPEG, FIT_BITMAP, 24, JPEG_QUALITYGOOD},
      {"progressive.jpg", FIF_JPEG, FIT_BITMAP, 24, JPEG_PROGRESSIVE | JPEG_QUALITYNORMAL},
      {"grey.jpg", FIF_JPEG, FIT_BITMAP, 8, JPEG_QUALITYGOOD},
      {"photo.jng", FIF_JNG, FIT_BITMAP, 24, 0},
      {"rgb.tif", FIF_TIFF, FIT_BITMAP, 24, TIFF_NONE},
      {"lzw.tif", FIF_TIFF, FIT_BITMAP, 24, TIFF_LZW},
      {"deflate.tif", FIF_TIFF, FIT_BITMAP, 24, TIFF_ADOBE_DEFLATE},
      {"packbits.tif", FIF_TIFF, FIT_BITMAP, 24, TIFF_PACKBITS},
      {"jpeg.tif", FIF_TIFF, FIT_BITMAP, 24, TIFF_JPEG},
      {"rgba.tif", FIF_TIFF, FIT_BITMAP, 32, TIFF_LZW},
      {"cmyk.tif", FIF_TIFF, FIT_BITMAP, 32, TIFF_CMYK},
      {"palette.tif", FIF_TIFF, FIT_BITMAP, 8, TIFF_LZW},
      {"mono_fax.tif", FIF_TIFF, FIT_BITMAP, 1, TIFF_CCITTFAX4},
      {"grey16.tif", FIF_TIFF, FIT_UINT16, 16, TIFF_NONE},
      {"rgba16.tif", FIF_TIFF, FIT_RGBA16, 64, TIFF_LZW},
      {"float.tif", FIF_TIFF, FIT_FLOAT, 32, TIFF_NONE},
      {"rgbf.tif", FIF_TIFF, FIT_RGBF, 96, TIFF_ADOBE_DEFLATE},
      {"logluv.tif", FIF_TIFF, FIT_RGBF, 96, TIFF_LOGLUV},
      {"rgb.tga", FIF_TARGA, FIT_BITMAP, 24, 0},
      {"rle.tga", FIF_TARGA, FIT_BITMAP, 24, TARGA_SAVE_RLE},
      {"rgba.tga", FIF_TARGA, FIT_BITMAP, 32, 0},
      {"palette.tga", FIF_TARGA, FIT_BITMAP, 8, 0},
      {"palette.gif", FIF_GIF, FIT_BITMAP, 8, 0},
      {"rgb.ppm", FIF_PPM, FIT_BITMAP, 24, PNM_SAVE_ASCII},
      {"rgb_raw.ppm", FIF_PPMRAW, FIT_BITMAP, 24, 0},
      {"grey.pgm", FIF_PGM, FIT_BITMAP, 8, PNM_SAVE_ASCII},
      {"grey_raw.pgm", FIF_PGMRAW, FIT_BITMAP, 8, 0},
      {"mono.pbm", FIF_PBM, FIT_BITMAP, 1, PNM_SAVE_ASCII},
      {"mono_raw.pbm", FIF_PBMRAW, FIT_BITMAP, 1, 0},
      {"palette.xpm", FIF_XPM, FIT_BITMAP, 8, 0},
      {"mono.wbmp", FIF_WBMP, FIT_BITMAP, 1, 0},
      {"rgbf.hdr", FIF_HDR, FIT_RGBF, 96, 0},
      {"rgbf.pfm", FIF_PFM, FIT_RGBF, 96, 0},
      {"float.pfm", FIF_PFM, FIT_FLOAT, 32, 0},
      {"half_zip.exr", FIF_EXR, FIT_RGBF, 96, EXR_ZIP},
      {"float_none.exr", FIF_EXR, FIT_RGBF, 96, EXR_FLOAT | EXR_NONE},
      {"half_piz.exr", FIF_EXR, FIT_RGBF, 96, EXR_PIZ},
      {"half_b44.exr", FIF_EXR, FIT_RGBF, 96, EXR_B44},
      {"float_pxr24.exr", FIF_EXR, FIT_RGBF, 96, EXR_FLOAT | EXR_PXR24},
      {"rgbaf_zip.exr", FIF_EXR, FIT_RGBAF, 128, EXR_ZIP},
      {"grey_float.exr", FIF_EXR, FIT_FLOAT, 32, EXR_FLOAT},
      {"lossy.webp", FIF_WEBP, FIT_BITMAP, 24, 0},
      {"lossless.webp", FIF_WEBP, FIT_BITMAP, 32, WEBP_LOSSLESS},
      {"rgb.ico", FIF_ICO, FIT_BITMAP, 24, 0},
      {"rgba.ico", FIF_ICO, FIT_BITMAP, 32, 0},
  };
  std::vector<TSampleFile> samples;
  for (const TRecipe& recipe : recipes) {
    const bool icon = recipe.fif == FIF_ICO;
    FIBITMAP* dib = MakeSampleDib(recipe.type, recipe.bpp, icon ? 32 : kWidth, icon ? 32 : kHeight);
    if (recipe.type == FIT_BITMAP && recipe.bpp == 8 && recipe.fif != FIF_JPEG) {
      BYTE transparency[256];
      for (int i = 0; i < 256; ++i) transparency[i] = i == 0 ? 0 : 255;  // the darkest grey is clear
      FreeImage_SetTransparencyTable(dib, transparency, 256);
    }
    samples.push_back({recipe.name, EncodeDib(dib, recipe.fif, recipe.flags)});
  }
  FIBITMAP* rgb = MakeSampleDib(FIT_BITMAP, 24, kWidth, kHeight);
  samples.push_back({"rgb565.bmp", EncodeDib(FreeImage_ConvertTo16Bits565(rgb), FIF_BMP)});
  FreeImage_Unload(rgb);
  for (TSampleFile& stored : StoredSampleFiles(testdataFolder + "/formats")) samples.push_back(std::move(stored));
  return samples;
}

// Files that crash FreeImage's own decoders (heap overflows, a wild write), made from the
// samples: a PSD cut inside its pixel data, a PSD whose width is 0xFFFFFFFF, and an icon
// whose bitmap header claims 16384 bits per pixel.
inline std::vector<TSampleFile> FilesThatCrashTheDecoder(const std::string& testdataFolder) {
  const TFileBytes psd = ReadFileBytes(testdataFolder + "/formats/rgb.psd");
  TFileBytes wide = psd;
  PutNumber(wide, 18, 0xFFFFFFFFu, 4, true);
  TFileBytes icon;
  for (TSampleFile& sample : SampleFilesOfEveryFormat(testdataFolder))
    if (sample.name == "rgb.ico") icon = sample.bytes;
  // The first directory entry's offset of its bitmap, then the bit count 14 bytes into that.
  const uint32_t bitmapAt = icon.at(18) | (uint32_t{icon.at(19)} << 8) | (uint32_t{icon.at(20)} << 16) |
                            (uint32_t{icon.at(21)} << 24);
  PutNumber(icon, bitmapAt + 14, 16384, 2, false);
  return {{"cut.psd", TFileBytes(psd.begin(), psd.begin() + 2039)}, {"wide.psd", wide}, {"deep.ico", icon}};
}
