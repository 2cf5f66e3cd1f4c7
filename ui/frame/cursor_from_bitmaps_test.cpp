/*
 * Checks that the cursor picture makes the mask's black pixels transparent, keeps the image's
 * colour elsewhere, carries the hot spot, leaves the caller's bitmap unmasked and yields a valid
 * cursor.
 */
#include "ui/frame/cursor_from_bitmaps.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>

namespace {

// Builds a square bitmap of one colour through a wxImage, so that every pixel is set.
wxBitmap Filled(const wxColour& colour, int size) {
  wxImage image(size, size);
  image.SetRGB(wxRect(0, 0, size, size), colour.Red(), colour.Green(), colour.Blue());
  return wxBitmap(image);
}

TEST(CursorFromBitmaps, BlackInTheMaskIsTransparentAndTheHotSpotIsKept) {
  const wxBitmap picture = Filled(wxColour(200, 40, 20), 16);
  wxImage maskImage(16, 16);
  maskImage.SetRGB(wxRect(0, 0, 16, 16), 255, 255, 255);
  maskImage.SetRGB(wxRect(0, 0, 4, 16), 0, 0, 0);  // the left four columns transparent
  const wxImage cursorImage = CreateCursorImage(picture, wxBitmap(maskImage), 7, 9);
  ASSERT_TRUE(cursorImage.IsOk());
  // Point (2, 5) lies in columns 0 to 3, which are black in the mask; (10, 5) lies in the white
  // part, which keeps the picture's red of 200.
  EXPECT_TRUE(cursorImage.IsTransparent(2, 5));
  EXPECT_FALSE(cursorImage.IsTransparent(10, 5));
  EXPECT_EQ(cursorImage.GetRed(10, 5), 200);
  EXPECT_EQ(cursorImage.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_X), 7);
  EXPECT_EQ(cursorImage.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_Y), 9);
  // The caller's bitmap keeps no mask.
  EXPECT_EQ(picture.GetMask(), nullptr);

  const std::unique_ptr<wxCursor> cursor =
      CreateCursorFromBitmaps(picture, wxBitmap(maskImage), 7, 9);
  EXPECT_TRUE(cursor->IsOk());
}

}  // namespace
