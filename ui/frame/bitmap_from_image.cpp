/*
 * Copies an RGB image's packed pixels row by row into a newly allocated pixel buffer and wraps
 * that buffer in a bitmap, so a failed allocation gives an invalid bitmap instead of a crash.
 */
#include "ui/frame/bitmap_from_image.h"

#include <cstring>

#include <gdk-pixbuf/gdk-pixbuf.h>

wxBitmap BitmapFromImage(const wxImage& image) {
  if (!image.IsOk() || image.HasAlpha() || image.HasMask()) return wxBitmap();
  const int width = image.GetWidth(), height = image.GetHeight();
  // Null when the pixels cannot be allocated.
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
  if (pixbuf == nullptr) return wxBitmap();
  unsigned char* pixels = gdk_pixbuf_get_pixels(pixbuf);
  const size_t stride = size_t(gdk_pixbuf_get_rowstride(pixbuf)), rowBytes = size_t(width) * 3;
  // The buffer's rows may be wider than width*3 bytes, so each source row is copied to its own
  // stride offset.
  for (int y = 0; y < height; ++y)
    std::memcpy(pixels + stride * size_t(y), image.GetData() + rowBytes * size_t(y), rowBytes);
  return wxBitmap(pixbuf);  // the bitmap takes the pixel buffer
}
