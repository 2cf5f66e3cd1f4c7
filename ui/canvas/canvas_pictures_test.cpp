/*
 * Checks the canvas's built-in pictures. Each cursor must become a 32 by 32 image that carries its
 * hot spot, keeps every white pixel boxed in by opaque neighbours, and builds a valid cursor. The
 * cover pattern must light exactly every fourth row.
 */
#include "ui/canvas/canvas_pictures.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include "ui/frame/cursor_from_bitmaps.h"

namespace {

TEST(CanvasPictures, CursorsAreWhiteOnABlackOutlineWithTheirHotSpots) {
  struct Case {
    TCursorPicture picture;
    int hotX, hotY;
  };
  // Each case pairs a cursor picture with the hot spot that CreateCursorImage must record in the
  // image options.
  for (const Case& c : {Case{CrossCursorPicture(), 16, 16}, Case{HandCursorPicture(), 14, 15}}) {
    const wxImage image = CreateCursorImage(c.picture.image, c.picture.mask, c.picture.hotSpotX, c.picture.hotSpotY);
    ASSERT_EQ(image.GetWidth(), 32);
    ASSERT_EQ(image.GetHeight(), 32);
    EXPECT_EQ(image.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_X), c.hotX);
    EXPECT_EQ(image.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_Y), c.hotY);
    // White never touches a transparent pixel: the black outline closes it in.
    const wxImage mask = c.picture.mask.ConvertToImage(), colour = c.picture.image.ConvertToImage();
    // Points outside the 32 by 32 square count as transparent, so a white pixel on the image
    // border fails the neighbour check below.
    auto shown = [&](int x, int y) { return x >= 0 && y >= 0 && x < 32 && y < 32 && mask.GetRed(x, y) != 0; };
    int white = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        if (!shown(x, y) || colour.GetRed(x, y) != 255) continue;
        ++white;
        EXPECT_TRUE(shown(x - 1, y) && shown(x + 1, y) && shown(x, y - 1) && shown(x, y + 1)) << x << ", " << y;
      }
    EXPECT_GT(white, 30);
    EXPECT_TRUE(shown(c.hotX, c.hotY));
    EXPECT_TRUE(MakeCursor(c.picture)->IsOk());
  }
}

TEST(CanvasPictures, CoverPatternHasEveryFourthRowLit) {
  const wxImage pattern = MakeCoverPattern().ConvertToImage();
  ASSERT_EQ(pattern.GetWidth(), 16);
  ASSERT_EQ(pattern.GetHeight(), 16);
  // Only every fifth column is sampled; rows whose y is divisible by 4 (0, 4, 8, 12) must hold the
  // lit colour and all other rows black.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; x += 5) {
      const bool lit = y % 4 == 0;
      EXPECT_EQ(pattern.GetRed(x, y), lit ? 36 : 0);
      EXPECT_EQ(pattern.GetGreen(x, y), lit ? 31 : 0);
      EXPECT_EQ(pattern.GetBlue(x, y), lit ? 25 : 0);
    }
}

}  // namespace
