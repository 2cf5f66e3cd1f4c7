#pragma once
// Turning image bytes held in memory into toolkit images: any format FreeImage recognises from
// the content. The program's embedded pictures are whole PNG files decoded this way. A picture
// that cannot be decoded gives null and no message.

#include <memory>

struct FIBITMAP;  // FreeImage's bitmap; its header must follow the toolkit's
class wxBitmap;
class wxImage;

// Top-down RGB bytes (and alpha bytes for sources with transparency, else null) from a FreeImage
// bitmap of any kind; both buffers come from malloc and belong to the caller. Returns 0, -2 when
// the bitmap cannot become 24- or 32-bit RGB, -3 when a conversion or an allocation failed
// (nothing left allocated). The caller's bitmap is not unloaded.
int ImageLibraryBitmapToRgb(unsigned char*& rgb, unsigned char*& alpha, int& width, int& height,
                            FIBITMAP* bitmap);

std::unique_ptr<wxImage> LoadImageFromMemory(const unsigned char* bytes, int byteCount);
// The decoded image as a bitmap of the screen's depth.
std::unique_ptr<wxBitmap> LoadBitmapFromMemory(const unsigned char* bytes, int byteCount);
