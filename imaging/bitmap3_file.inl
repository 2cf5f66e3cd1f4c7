// Image files: loading by content (then by name) into any pixel type, through the
// decoder program (image_decoder_client.h), which delivers 8-bit or float RGB rows;
// saving a rectangle as 8-bit RGB through FreeImage in this process, into memory, from
// where the file is replaced in one step. Wide paths are turned into UTF-8. Every
// FreeImage image made on the way is released on every path, and an exception from the
// library is a failure.
#pragma once

#include <FreeImage.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "imaging/bitmap3.h"
#include "imaging/atomic_file_write.h"
#include "imaging/clamped_cast.h"
#include "imaging/decoder/free_image_dib.h"
#include "imaging/image_decoder_client.h"
#include "platform/utf8_path.h"

namespace image_file_detail {

// Codes other than PNG, BMP, TIFF, TGA and GIF save JPEG with the caller's flags.
inline FREE_IMAGE_FORMAT SaveFormatOf(TImageFileFormat code, int& flags) {
  switch (code) {
    case kFormatPNG:
      flags = 0;
      return FIF_PNG;
    case kFormatBMP:
      flags = 0;
      return FIF_BMP;
    case kFormatTIFF:
      flags = 0;
      return FIF_TIFF;
    case kFormatTGA:
      flags = 0;
      return FIF_TARGA;
    case kFormatGIF:
      flags = 0;
      return FIF_GIF;
    default:
      return FIF_JPEG;
  }
}

// An encoded file in FreeImage's memory, closed when the holder goes.
class TEncoded {
 public:
  TEncoded() : memory_(FreeImage_OpenMemory(nullptr, 0)) {}
  ~TEncoded() {
    if (memory_ != nullptr) FreeImage_CloseMemory(memory_);
  }
  TEncoded(const TEncoded&) = delete;
  TEncoded& operator=(const TEncoded&) = delete;
  // Encodes dib, then writes the bytes over path. errno is 0 when encoding failed.
  bool SaveTo(const char* path, FREE_IMAGE_FORMAT fif, FIBITMAP* dib, int flags) {
    BYTE* bytes = nullptr;
    DWORD byteCount = 0;
    if (memory_ == nullptr || !FreeImage_SaveToMemory(fif, dib, memory_, flags) ||
        !FreeImage_AcquireMemory(memory_, &bytes, &byteCount)) {
      errno = 0;
      return false;
    }
    return WriteFileAtomically(path, bytes, byteCount);
  }

 private:
  FIMEMORY* memory_;
};

// The signed 16-bit image from a float one: trunc(max * v / float max), limited to
// the 16-bit range (values above the float max, as from high-dynamic-range files,
// saturate).
inline int FromFloat(TBitmap3Store<int16_t>& image, const TBitmap3Store<float>& temporary, uint32_t max) {
  const uint32_t width = temporary.GetWidth(), height = temporary.GetHeight();
  if (!image.Create(width, height, max, 0)) return -3;
  const double scale = static_cast<double>(image.GetMax()) / static_cast<double>(temporary.GetMax());
  for (uint32_t y = 0; y < height; ++y) {
    const float* from = temporary.Row(static_cast<int>(y));
    int16_t* out = image.Row(static_cast<int>(y));
    for (uint32_t i = 0; i < 3 * width; ++i) out[i] = TruncateToInt<int16_t>(scale * from[i]);
  }
  return 0;
}

template <class T>
constexpr TDecodeTarget TargetOf() {
  return std::is_same_v<T, uint8_t> ? kDecodeRgb8 : kDecodeRgbFloat;
}

// The decoded rows go straight into image, created anew at their size (max: the type's
// default, tight rows).
template <class T>
TPixelDestination Destination(TBitmap3Store<T>& image) {
  return [&image](uint32_t width, uint32_t height) -> void* {
    return image.Create(width, height, 0, 0) ? image.GetPixels() : nullptr;
  };
}

}  // namespace image_file_detail

template <class T>
int TBitmap3Store<T>::LoadFromMemory(const void* data, size_t byteSize, uint32_t max, int* format) {
  using namespace image_file_detail;
  if constexpr (std::is_same_v<T, int16_t>) {
    // Signed 16-bit images have no memory loader: the data is decoded, then refused.
    const int result = DecodeMemoryInDecoder(data, byteSize, kDecodeOnly, format, nullptr);
    return result != 0 ? result : -2;
  } else {
    const int result = DecodeMemoryInDecoder(data, byteSize, TargetOf<T>(), format, Destination(*this));
    if (result == 0) SetMaxValue(max);
    return result;
  }
}

template <class T>
int TBitmap3Store<T>::LoadFileW(const wchar_t* path, uint32_t max, int* format) {
  return LoadFile(WideToUtf8(path).c_str(), max, format);
}

template <class T>
int TBitmap3Store<T>::LoadFile(const char* path, uint32_t max, int* format) {
  using namespace image_file_detail;
  if constexpr (std::is_same_v<T, int16_t>) {
    TBitmap3Store<float> temporary;
    const int result = temporary.LoadFile(path, 1, format);
    if (result != 0) return result;
    return FromFloat(*this, temporary, max);
  } else {
    const int result = DecodeFileInDecoder(path, TargetOf<T>(), format, Destination(*this));
    if (result == 0) SetMaxValue(max);
    return result;
  }
}

template <class T>
bool TBitmap3Store<T>::SaveW(const wchar_t* path, TImageFileFormat format, int flags) {
  return SaveRect(WholeRect(width_, height_), WideToUtf8(path).c_str(), format, flags);
}

template <class T>
bool TBitmap3Store<T>::SaveRectW(const TIntRect& rect, const wchar_t* path, TImageFileFormat format,
                                 int flags) {
  return SaveRect(rect, WideToUtf8(path).c_str(), format, flags);
}

template <class T>
bool TBitmap3Store<T>::Save(const char* path, TImageFileFormat format, int flags) {
  return SaveRect(WholeRect(width_, height_), path, format, flags);
}

template <class T>
bool TBitmap3Store<T>::SaveRect(const TIntRect& rect, const char* path, TImageFileFormat format, int flags) {
  using namespace image_file_detail;
  if constexpr (std::is_same_v<T, int16_t>) {
    TBitmap3Store<float> temporary;
    if (!temporary.Create(width_, height_, 1, 0)) {
      errno = ENOMEM;
      return false;
    }
    // A true division: v times the reciprocal of max can fall just short of a whole
    // step and lose one after the truncation to 8 bits.
    const float max = static_cast<float>(max_);
    for (uint32_t y = 0; y < height_; ++y) {
      const int16_t* from = Row(static_cast<int>(y));
      float* out = temporary.Row(static_cast<int>(y));
      for (uint32_t i = 0; i < 3 * width_; ++i) out[i] = from[i] / max;
    }
    return temporary.SaveRect(rect, path, format, flags);
  } else {
    try {
      const uint32_t width = static_cast<uint32_t>(rect.Width()), height = static_cast<uint32_t>(rect.Height());
      TDib dib(FreeImage_Allocate(static_cast<int>(width), static_cast<int>(height), 24));
      if (dib.Get() == nullptr) {
        errno = ENOMEM;
        return false;
      }
      const unsigned step = FreeImage_GetLine(dib.Get()) / width;
      const float max = static_cast<float>(max_);
      for (uint32_t i = 0; i < height; ++i) {
        BYTE* out = FreeImage_GetScanLine(dib.Get(), static_cast<int>(height - 1 - i));
        const T* from = Pixel(rect.left, rect.top + static_cast<int>(i));
        for (uint32_t x = 0; x < width; ++x, out += step, from += 3) {
          if constexpr (std::is_same_v<T, uint8_t>) {
            out[FI_RGBA_RED] = from[0];
            out[FI_RGBA_GREEN] = from[1];
            out[FI_RGBA_BLUE] = from[2];
          } else {
            out[FI_RGBA_RED] = TruncateToByte(from[0] * 255.0f / max);
            out[FI_RGBA_GREEN] = TruncateToByte(from[1] * 255.0f / max);
            out[FI_RGBA_BLUE] = TruncateToByte(from[2] * 255.0f / max);
          }
        }
      }
      const FREE_IMAGE_FORMAT fif = SaveFormatOf(format, flags);
      return TEncoded().SaveTo(path, fif, dib.Get(), flags);
    } catch (...) {
      return false;
    }
  }
}
