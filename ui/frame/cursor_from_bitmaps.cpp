/*
 * Turns an image bitmap and a mask bitmap, black meaning transparent, into a masked wxImage that
 * carries the hot spot as image options, and wraps that image in a new wxCursor.
 */
#include "ui/frame/cursor_from_bitmaps.h"

#include <wx/bitmap.h>

wxImage CreateCursorImage(const wxBitmap& image, const wxBitmap& mask, int hotSpotX, int hotSpotY) {
  // Sets the mask on a separate whole-size sub-bitmap, so the caller's image keeps no mask.
  wxBitmap copy = image.GetSubBitmap(wxRect(0, 0, image.GetWidth(), image.GetHeight()));
  copy.SetMask(new wxMask(mask, *wxBLACK));
  wxImage picture = copy.ConvertToImage();
  picture.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, hotSpotX);
  picture.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, hotSpotY);
  return picture;
}

std::unique_ptr<wxCursor> CreateCursorFromBitmaps(const wxBitmap& image, const wxBitmap& mask,
                                                  int hotSpotX, int hotSpotY) {
  return std::make_unique<wxCursor>(CreateCursorImage(image, mask, hotSpotX, hotSpotY));
}
