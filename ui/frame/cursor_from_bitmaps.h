#pragma once
// Cursors built from an image bitmap and a mask bitmap in which black (0, 0, 0) marks the
// transparent pixels.

#include <memory>

#include <wx/cursor.h>
#include <wx/image.h>

class wxBitmap;

// The cursor's picture: the image with the mask applied and the hot spot in the image options
// "HotSpotX"/"HotSpotY". Kept apart because a GTK cursor cannot be read back.
wxImage CreateCursorImage(const wxBitmap& image, const wxBitmap& mask, int hotSpotX, int hotSpotY);
std::unique_ptr<wxCursor> CreateCursorFromBitmaps(const wxBitmap& image, const wxBitmap& mask,
                                                  int hotSpotX, int hotSpotY);
