/*
 * Decodes image bytes held in memory with FreeImage and hands the pixels to the toolkit.
 * LoadImageFromMemory finds the format from the content, loads a bitmap and passes it to
 * ImageLibraryBitmapToRgb. That function converts the bitmap step by step to 24- or 32-bit
 * standard RGB, then copies it top-down into malloc'd RGB and alpha buffers that the wxImage takes
 * over. WorkBitmap holds whichever bitmap the conversion has reached, unloading each intermediate
 * once and never the caller's.
 */
#include "ui/frame/memory_images.h"

#include <cstdlib>
#include <cstring>

#include <wx/bitmap.h>
#include <wx/image.h>

#include "imaging/free_image.h"

namespace {

bool IsStandard(FIBITMAP* bitmap) { return FreeImage_GetImageType(bitmap) == FIT_BITMAP; }

bool IsPaletted(FIBITMAP* bitmap) { return FreeImage_GetBPP(bitmap) <= 8; }

// The bitmap being worked on: the caller's, or an intermediate this function made and unloads.
class WorkBitmap {
 public:
  explicit WorkBitmap(FIBITMAP* callers) : bitmap_(callers) {}
  ~WorkBitmap() { Release(); }
  WorkBitmap(const WorkBitmap&) = delete;
  WorkBitmap& operator=(const WorkBitmap&) = delete;

  FIBITMAP* get() const { return bitmap_; }
  // Takes the result of a conversion; false (and the old bitmap kept) when it failed.
  bool Replace(FIBITMAP* converted) {
    if (converted == nullptr) return false;
    // The conversion has already read the old bitmap, so an owned intermediate can go now; at most
    // one is alive at a time.
    Release();
    bitmap_ = converted;
    owned_ = true;
    return true;
  }

 private:
  void Release() {
    if (owned_) FreeImage_Unload(bitmap_);
  }
  FIBITMAP* bitmap_;
  bool owned_ = false;
};

}  // namespace

int ImageLibraryBitmapToRgb(unsigned char*& rgb, unsigned char*& alpha, int& width, int& height,
                            FIBITMAP* bitmap) {
  rgb = nullptr;
  alpha = nullptr;
  WorkBitmap work(bitmap);
  if (IsStandard(bitmap) && IsPaletted(bitmap)) {
    // A palette with transparent entries goes to 32 bits so the alpha survives; otherwise it goes
    // to 24 bits.
    FIBITMAP* converted = FreeImage_GetTransparencyCount(bitmap) != 0
                              ? FreeImage_ConvertTo32Bits(bitmap)
                              : FreeImage_ConvertTo24Bits(bitmap);
    if (!work.Replace(converted)) return -3;
  }
  width = static_cast<int>(FreeImage_GetWidth(work.get()));
  height = static_cast<int>(FreeImage_GetHeight(work.get()));
  const unsigned bits = FreeImage_GetBPP(work.get());
  // bits is read once, before either conversion: 64-bit pixels go to 32 bits, 48-bit ones to 24.
  if (bits == 64 && !work.Replace(FreeImage_ConvertTo32Bits(work.get()))) return -3;
  if (bits == 48 && !work.Replace(FreeImage_ConvertTo24Bits(work.get()))) return -3;
  if (!IsStandard(work.get())) {
    // Other types, such as float, are scaled linearly onto 0..255; e.g. values 0 and 4 become 0
    // and 255.
    FIBITMAP* standard = FreeImage_ConvertToStandardType(work.get(), TRUE);
    if (standard == nullptr) return -2;
    work.Replace(standard);
    if (!IsStandard(work.get())) return -2;
    // The standard result can still be paletted, and is then widened to 24 bits.
    if (IsPaletted(work.get()) && !work.Replace(FreeImage_ConvertTo24Bits(work.get()))) return -3;
  }
  const unsigned depth = FreeImage_GetBPP(work.get());
  // Any other depth, such as a 16-bit 5-6-5 bitmap, cannot be copied as 3 or 4 bytes per pixel.
  if (depth != 24 && depth != 32) return -2;

  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  rgb = static_cast<unsigned char*>(std::malloc(pixels * 3));
  if (depth == 32) alpha = static_cast<unsigned char*>(std::malloc(pixels));
  // On a failed allocation both buffers are freed and cleared, so the caller never has to free
  // anything after an error.
  if (rgb == nullptr || (depth == 32 && alpha == nullptr)) {
    std::free(rgb);
    std::free(alpha);
    rgb = nullptr;
    alpha = nullptr;
    return -3;
  }
  const unsigned step = depth / 8;
  for (int row = 0; row < height; ++row) {
    // FreeImage keeps rows bottom-up, so output row 0 reads the last scan line.
    const BYTE* source = FreeImage_GetScanLine(work.get(), height - 1 - row);
    unsigned char* target = rgb + static_cast<size_t>(row) * width * 3;
    unsigned char* targetAlpha = alpha ? alpha + static_cast<size_t>(row) * width : nullptr;
    for (int x = 0; x < width; ++x, source += step) {
      target[3 * x] = source[FI_RGBA_RED];
      target[3 * x + 1] = source[FI_RGBA_GREEN];
      target[3 * x + 2] = source[FI_RGBA_BLUE];
      if (targetAlpha) targetAlpha[x] = source[FI_RGBA_ALPHA];
    }
  }
  return 0;
}

std::unique_ptr<wxImage> LoadImageFromMemory(const unsigned char* bytes, int byteCount) {
  if (bytes == nullptr || byteCount <= 0) return nullptr;
  FIMEMORY* stream = FreeImage_OpenMemory(const_cast<BYTE*>(bytes), static_cast<DWORD>(byteCount));
  if (stream == nullptr) return nullptr;
  const FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeFromMemory(stream, 0);
  if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format)) {
    FreeImage_CloseMemory(stream);
    return nullptr;
  }
  const int flags = format == FIF_PNG ? PNG_IGNOREGAMMA : format == FIF_JPEG ? JPEG_ACCURATE : 0;
  FIBITMAP* loaded = FreeImage_LoadFromMemory(format, stream, flags);
  FreeImage_CloseMemory(stream);
  if (loaded == nullptr) return nullptr;
  unsigned char* rgb = nullptr;
  unsigned char* alpha = nullptr;
  int width = 0;
  int height = 0;
  const int result = ImageLibraryBitmapToRgb(rgb, alpha, width, height, loaded);
  // The conversion never unloads the caller's bitmap, so it is unloaded here on success and
  // failure alike.
  FreeImage_Unload(loaded);
  if (result != 0) return nullptr;
  // wxImage frees data it takes over with free(), which is why the conversion allocates with
  // malloc.
  auto image = std::make_unique<wxImage>(width, height, rgb, false);  // takes over rgb
  if (alpha != nullptr) image->SetAlpha(alpha, false);                 // takes over alpha
  return image;
}

std::unique_ptr<wxBitmap> LoadBitmapFromMemory(const unsigned char* bytes, int byteCount) {
  const std::unique_ptr<wxImage> image = LoadImageFromMemory(bytes, byteCount);
  if (!image) return nullptr;
  return std::make_unique<wxBitmap>(*image);
}
