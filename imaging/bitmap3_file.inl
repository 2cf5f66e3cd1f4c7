// Image files through FreeImage: loading by content (then by name) into any pixel
// type, saving a rectangle as 8-bit RGB. Wide paths are turned into UTF-8. FreeImage
// reads through TImageFileSource (a cut file is refused, never decoded from stale
// memory) and writes into memory, from where the file is replaced in one step. Every
// FreeImage image made on the way is released on every path.
#pragma once

#include <FreeImage.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "imaging/bitmap3.h"
#include "imaging/atomic_file_write.h"
#include "imaging/clamped_cast.h"
#include "imaging/image_file_source.h"
#include "platform/utf8_path.h"

namespace image_file_detail {

struct TFileFormat {
  TImageFileFormat code;
  int loadFlags;
};

inline TFileFormat FileFormatOf(FREE_IMAGE_FORMAT fif) {
  switch (fif) {
    case FIF_JPEG:
      return TFileFormat{kFormatJPEG, JPEG_ACCURATE};
    case FIF_PNG:
      return TFileFormat{kFormatPNG, PNG_IGNOREGAMMA};
    case FIF_BMP:
      return TFileFormat{kFormatBMP, 0};
    case FIF_TIFF:
      return TFileFormat{kFormatTIFF, 0};
    case FIF_TARGA:
      return TFileFormat{kFormatTGA, 0};
    case FIF_GIF:
      return TFileFormat{kFormatGIF, 0};
    default:
      return TFileFormat{kFormatOther, 0};
  }
}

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

// One FreeImage image, released when replaced or when the holder goes.
class TDib {
 public:
  explicit TDib(FIBITMAP* dib) : dib_(dib) {}
  ~TDib() {
    if (dib_ != nullptr) FreeImage_Unload(dib_);
  }
  TDib(const TDib&) = delete;
  TDib& operator=(const TDib&) = delete;
  FIBITMAP* Get() const { return dib_; }
  FIBITMAP* Release() {
    FIBITMAP* dib = dib_;
    dib_ = nullptr;
    return dib;
  }
  // Takes next in place of the present image; false (present image kept) when next is null.
  bool Replace(FIBITMAP* next) {
    if (next == nullptr) return false;
    FreeImage_Unload(dib_);
    dib_ = next;
    return true;
  }

 private:
  FIBITMAP* dib_;
};

inline FREE_IMAGE_TYPE TypeOf(const TDib& dib) { return FreeImage_GetImageType(dib.Get()); }
inline unsigned BitsOf(const TDib& dib) { return FreeImage_GetBPP(dib.Get()); }

// A palettised bitmap becomes 32-bit when it has transparency, else 24-bit.
inline bool ExpandPalette(TDib& dib) {
  if (TypeOf(dib) != FIT_BITMAP || BitsOf(dib) > 8) return true;
  return dib.Replace(FreeImage_GetTransparencyCount(dib.Get()) != 0 ? FreeImage_ConvertTo32Bits(dib.Get())
                                                                    : FreeImage_ConvertTo24Bits(dib.Get()));
}

// Bytes from one pixel to the next in a FreeImage row.
inline unsigned PixelStepOf(FIBITMAP* dib) { return FreeImage_GetLine(dib) / FreeImage_GetWidth(dib); }

inline int DecodeInto(TBitmap3Store<uint8_t>& image, TDib& dib) {
  if (!ExpandPalette(dib)) return -3;
  if (BitsOf(dib) == 64 && !dib.Replace(FreeImage_ConvertTo32Bits(dib.Get()))) return -3;
  if (BitsOf(dib) == 48 && !dib.Replace(FreeImage_ConvertTo24Bits(dib.Get()))) return -3;
  if (TypeOf(dib) != FIT_BITMAP) {
    if (!dib.Replace(FreeImage_ConvertToType(dib.Get(), FIT_BITMAP, TRUE)) || TypeOf(dib) != FIT_BITMAP)
      return -2;
    if (BitsOf(dib) <= 8 && !dib.Replace(FreeImage_ConvertTo24Bits(dib.Get()))) return -3;
  }
  if (BitsOf(dib) != 24 && BitsOf(dib) != 32) return -2;
  FIBITMAP* in = dib.Get();
  const uint32_t width = FreeImage_GetWidth(in), height = FreeImage_GetHeight(in);
  if (!image.Create(width, height, 255, 0)) return -3;
  const unsigned step = PixelStepOf(in);
  for (uint32_t y = 0; y < height; ++y) {
    const BYTE* from = FreeImage_GetScanLine(in, static_cast<int>(height - 1 - y));
    uint8_t* out = image.Row(static_cast<int>(y));
    for (uint32_t x = 0; x < width; ++x, from += step, out += 3) {
      out[0] = from[FI_RGBA_RED];
      out[1] = from[FI_RGBA_GREEN];
      out[2] = from[FI_RGBA_BLUE];
    }
  }
  return 0;
}

// Grey samples of type S: (v + offset) / range limited to 0..1 (NaN gives 0), in all
// three channels.
template <class S>
void GreyRowsToFloat(TBitmap3Store<float>& image, FIBITMAP* in, double offset, double range) {
  const uint32_t width = image.GetWidth(), height = image.GetHeight();
  for (uint32_t y = 0; y < height; ++y) {
    const S* from = reinterpret_cast<const S*>(FreeImage_GetScanLine(in, static_cast<int>(height - 1 - y)));
    float* out = image.Row(static_cast<int>(y));
    for (uint32_t x = 0; x < width; ++x, out += 3) {
      double v = (static_cast<double>(from[x]) + offset) / range;
      v = v > 0.0 ? v : 0.0;  // NaN too
      v = v < 1.0 ? v : 1.0;
      out[0] = out[1] = out[2] = static_cast<float>(v);
    }
  }
}

// 16-bit RGBA as 16-bit RGB (alpha dropped); false when the image cannot be had.
inline bool DropAlpha16(TDib& dib) {
  FIBITMAP* in = dib.Get();
  const unsigned width = FreeImage_GetWidth(in), height = FreeImage_GetHeight(in);
  FIBITMAP* rgb = FreeImage_AllocateT(FIT_RGB16, static_cast<int>(width), static_cast<int>(height));
  if (rgb == nullptr) return false;
  const BYTE* fromRow = FreeImage_GetBits(in);
  BYTE* toRow = FreeImage_GetBits(rgb);
  for (unsigned y = 0; y < height; ++y, fromRow += FreeImage_GetPitch(in), toRow += FreeImage_GetPitch(rgb)) {
    const auto* from = reinterpret_cast<const FIRGBA16*>(fromRow);
    auto* to = reinterpret_cast<FIRGB16*>(toRow);
    for (unsigned x = 0; x < width; ++x) to[x] = FIRGB16{from[x].red, from[x].green, from[x].blue};
  }
  return dib.Replace(rgb);
}

inline int DecodeInto(TBitmap3Store<float>& image, TDib& dib) {
  if (!ExpandPalette(dib)) return -3;
  if (TypeOf(dib) == FIT_RGBA16 && !DropAlpha16(dib)) return -3;
  const FREE_IMAGE_TYPE colourType = TypeOf(dib);
  const bool colour = (colourType == FIT_BITMAP && (BitsOf(dib) == 24 || BitsOf(dib) == 32)) ||
                      colourType == FIT_RGB16 || colourType == FIT_RGBF || colourType == FIT_RGBAF;
  if (colour && !dib.Replace(FreeImage_ConvertToRGBF(dib.Get()))) return -3;
  const FREE_IMAGE_TYPE type = TypeOf(dib);
  // Integer grey samples are read raw: FreeImage's own float conversion of 16-bit
  // grey divides by 65535, where (v + offset) / range is wanted.
  const bool rawGrey = type == FIT_UINT16 || type == FIT_INT16 || type == FIT_UINT32 || type == FIT_INT32;
  if (type != FIT_RGBF && type != FIT_RGBAF && !rawGrey) {
    if (!dib.Replace(FreeImage_ConvertToType(dib.Get(), FIT_FLOAT, TRUE)) || TypeOf(dib) != FIT_FLOAT)
      return -2;
  }
  FIBITMAP* in = dib.Get();
  const uint32_t width = FreeImage_GetWidth(in), height = FreeImage_GetHeight(in);
  if (!image.Create(width, height, 1, 0)) return -3;
  switch (type) {
    case FIT_UINT16:
      GreyRowsToFloat<uint16_t>(image, in, 0.0, 65536.0);
      return 0;
    case FIT_INT16:
      GreyRowsToFloat<int16_t>(image, in, 32768.0, 65536.0);
      return 0;
    case FIT_UINT32:
      GreyRowsToFloat<uint32_t>(image, in, 0.0, 4294967295.0);
      return 0;
    case FIT_INT32:
      GreyRowsToFloat<int32_t>(image, in, 2147483648.0, 4294967295.0);
      return 0;
    case FIT_RGBF:
    case FIT_RGBAF:
      break;
    default:
      GreyRowsToFloat<float>(image, in, 0.0, 1.0);
      return 0;
  }
  const unsigned step = PixelStepOf(in) / sizeof(float);
  for (uint32_t y = 0; y < height; ++y) {
    const float* from =
        reinterpret_cast<const float*>(FreeImage_GetScanLine(in, static_cast<int>(height - 1 - y)));
    float* out = image.Row(static_cast<int>(y));
    for (uint32_t x = 0; x < width; ++x, from += step, out += 3) std::memcpy(out, from, 3 * sizeof(float));
  }
  return 0;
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

// Whether the decoder ran out of file. Most decoders ask for exactly the bytes they
// need, so any read past the end means the file was cut. The JPEG decoder fills a
// buffer ahead of its need: there it takes a read that gets no byte. The TGA decoder
// refills a cache of one row's share of the file and re-reads its last block, so it
// may run past the end twice in a whole file; a cut file makes it do so again and
// again, and one shorter than its row count gives it an empty cache. The JPEG 2000
// and camera-raw decoders read on to the end of whole files: only their own checks
// apply.
inline bool ReadPastTheEnd(FREE_IMAGE_FORMAT fif, const TImageFileSource& source) {
  switch (fif) {
    case FIF_J2K:
    case FIF_JP2:
    case FIF_RAW:
      return false;
    case FIF_JPEG:
      return source.EmptyReads() > 0;
    case FIF_TARGA:
      return source.EmptyReads() > 0 || source.PartReads() > 2 || source.ZeroLengthReads() > 0;
    default:
      return source.EmptyReads() > 0 || source.PartReads() > 0;
  }
}

inline bool TooLarge(FIBITMAP* dib) {
  return FreeImage_GetWidth(dib) > kMaxImageSide || FreeImage_GetHeight(dib) > kMaxImageSide;
}

// Decodes the source (result 0 and the image, or a failure code and null). Where the
// format can read its size without pixels, a size above kMaxImageSide is refused
// before any pixel buffer is made; other formats are checked once decoded.
inline FIBITMAP* Decode(TImageFileSource& source, FREE_IMAGE_FORMAT fif, int flags, int& result) {
  result = 0;
  if (FreeImage_FIFSupportsNoPixels(fif)) {
    source.Rewind();
    TDib header(FreeImage_LoadFromHandle(fif, source.Io(), source.Handle(), flags | FIF_LOAD_NOPIXELS));
    if (ReadPastTheEnd(fif, source)) result = kLoadDamaged;
    else if (header.Get() != nullptr && TooLarge(header.Get())) result = kLoadTooLarge;
    if (result != 0) return nullptr;
  }
  source.Rewind();
  TDib decoded(FreeImage_LoadFromHandle(fif, source.Io(), source.Handle(), flags));
  if (ReadPastTheEnd(fif, source)) result = kLoadDamaged;
  else if (decoded.Get() == nullptr) result = -2;
  else if (TooLarge(decoded.Get())) result = kLoadTooLarge;
  return result == 0 ? decoded.Release() : nullptr;
}

// Finishes a load of a decoded image (null: -2): converts, releases, rescales to max.
template <class T>
int FinishLoad(TBitmap3Store<T>& image, FIBITMAP* decoded, uint32_t max) {
  if (decoded == nullptr) return -2;
  TDib dib(decoded);
  const int result = DecodeInto(image, dib);
  if (result != 0) return result;
  image.SetMaxValue(max);
  return 0;
}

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

}  // namespace image_file_detail

template <class T>
int TBitmap3Store<T>::LoadFromMemory(const void* data, size_t byteSize, uint32_t max, int* format) {
  using namespace image_file_detail;
  TImageFileSource source;
  source.OpenMemory(data, byteSize);
  const FREE_IMAGE_FORMAT fif = FreeImage_GetFileTypeFromHandle(source.Io(), source.Handle(), 0);
  if (fif == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(fif)) return -1;
  const TFileFormat file = FileFormatOf(fif);
  if (format != nullptr) *format = file.code;
  int result = 0;
  FIBITMAP* decoded = Decode(source, fif, file.loadFlags, result);
  if constexpr (std::is_same_v<T, int16_t>) {
    // Signed 16-bit images have no memory loader.
    if (decoded != nullptr) FreeImage_Unload(decoded);
    return result != 0 ? result : -2;
  } else {
    return result != 0 ? result : FinishLoad(*this, decoded, max);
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
    TImageFileSource source;
    const bool opened = source.OpenFile(path);
    FREE_IMAGE_FORMAT fif = opened ? FreeImage_GetFileTypeFromHandle(source.Io(), source.Handle(), 0) : FIF_UNKNOWN;
    // Formats without a signature are known by their name alone.
    const bool knownByName = fif == FIF_UNKNOWN;
    if (knownByName) fif = FreeImage_GetFIFFromFilename(path);
    if (fif == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(fif)) return opened ? -1 : kLoadCannotOpen;
    const TFileFormat file = FileFormatOf(fif);
    if (format != nullptr) *format = file.code;
    if (!opened) return kLoadCannotOpen;
    int result = 0;
    FIBITMAP* decoded = Decode(source, fif, file.loadFlags, result);
    // Content that nothing recognised and that its name's format cannot decode is no image.
    if (result == -2 && knownByName) return -1;
    return result != 0 ? result : FinishLoad(*this, decoded, max);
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
    const uint32_t width = static_cast<uint32_t>(rect.Width()), height = static_cast<uint32_t>(rect.Height());
    TDib dib(FreeImage_Allocate(static_cast<int>(width), static_cast<int>(height), 24));
    if (dib.Get() == nullptr) {
      errno = ENOMEM;
      return false;
    }
    const unsigned step = PixelStepOf(dib.Get());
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
  }
}
