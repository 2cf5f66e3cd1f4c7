#pragma once
// A toolkit image as a bitmap for drawing, made so that running out of memory gives an invalid
// bitmap (IsOk false) rather than a crash: the toolkit's own conversion writes into its pixel
// buffer without looking whether it could be allocated. Windows that show an image of any size
// (the texture, the maps, the seeds) make their display bitmaps here and check IsOk.

#include <wx/bitmap.h>
#include <wx/image.h>

// The bitmap of an RGB image (without transparency or mask colour); invalid for any other
// image, and when the bitmap's pixels cannot be allocated.
wxBitmap BitmapFromImage(const wxImage& image);
