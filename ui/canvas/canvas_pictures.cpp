/*
 * Builds the canvas's 32 x 32 cursor pictures and the cover pattern with wxWidgets images.
 * PictureFrom asks a per-pixel function for transparent, black or white and fills a colour image
 * and a mask from the answers. The cross computes its pixels from the distance to the centre,
 * while the hand reads them from character art. MakeCursor passes a finished picture with its hot
 * spot to CreateCursorFromBitmaps.
 */
#include "ui/canvas/canvas_pictures.h"

#include <wx/bitmap.h>
#include <wx/image.h>

#include "ui/frame/cursor_from_bitmaps.h"

namespace {

// The open hand: '#' black outline, 'o' white, '.' transparent.
const char* const kHandArt[32] = {
    "................................",
    "................................",
    "................................",
    "................................",
    ".............##.................",
    ".........##.#oo###..............",
    "........#oo##oo#oo#.............",
    "........#oo##oo#oo#.##..........",
    "........#oo##oo#oo##oo#.........",
    ".........#oo#oo#oo##oo#.........",
    ".........#oo#oo#oo#oo#..........",
    "...##....#oooooooo#oo#..........",
    "..#oo#...#oooooooooooo#.........",
    "..#ooo#..#oooooooooooo#.........",
    "...#ooo#.#ooooooooooo#..........",
    "....#ooo##ooooooooooo#..........",
    ".....#ooooooooooooooo#..........",
    "......#oooooooooooooo#..........",
    ".......#ooooooooooooo#..........",
    "........#ooooooooooo#...........",
    ".........#oooooooooo#...........",
    ".........#oooooooooo#...........",
    ".........############...........",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
};

// Image and mask from a picture function giving 0 transparent, 1 black, 2 white per pixel.
template <class PixelKind>
TCursorPicture PictureFrom(PixelKind kind, int hotSpotX, int hotSpotY) {
  wxImage image(32, 32), mask(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const int k = kind(x, y);
      // Only kind 2 is white; black and transparent pixels both get black colour, and the mask
      // hides the transparent ones.
      const unsigned char grey = k == 2 ? 255 : 0;
      image.SetRGB(x, y, grey, grey, grey);
      // The mask is white wherever the pixel shows and black where the cursor is transparent.
      const unsigned char shown = k == 0 ? 0 : 255;
      mask.SetRGB(x, y, shown, shown, shown);
    }
  return TCursorPicture{wxBitmap(image), wxBitmap(mask), hotSpotX, hotSpotY};
}

}  // namespace

TCursorPicture CrossCursorPicture() {
  // Lines of 17 pixels through (16, 16), each inside a black band three pixels wide.
  return PictureFrom(
      [](int x, int y) {
        // dx and dy are absolute distances from (16, 16). Coordinates run from 0 to 31, so each
        // reaches at most 16.
        const int dx = x > 16 ? x - 16 : 16 - x, dy = y > 16 ? y - 16 : 16 - y;
        // White pixels are those on a centre line within 8 of the centre, columns or rows 8..24.
        // This test comes first so the black band below does not overwrite them.
        if ((dx == 0 && dy <= 8) || (dy == 0 && dx <= 8)) return 2;
        // Black is everything within 1 of a line and within 9 along it. This is a 3-pixel-wide
        // band, one pixel longer at each end, that frames the white line.
        if ((dx <= 1 && dy <= 9) || (dy <= 1 && dx <= 9)) return 1;
        return 0;
      },
      16, 16);
}

TCursorPicture HandCursorPicture() {
  return PictureFrom(
      [](int x, int y) {
        // The art is indexed row by row, so y picks the string and x picks the character. Each row
        // has 32 characters.
        const char c = kHandArt[y][x];
        // Any character other than 'o' or '#' counts as transparent.
        return c == 'o' ? 2 : c == '#' ? 1 : 0;
      },
      14, 15);
}

// The caller owns the returned cursor.
std::unique_ptr<wxCursor> MakeCursor(const TCursorPicture& picture) {
  return CreateCursorFromBitmaps(picture.image, picture.mask, picture.hotSpotX, picture.hotSpotY);
}

wxBitmap MakeCoverPattern() {
  wxImage pattern(16, 16);  // black
  // Stepping y by 4 colours rows 0, 4, 8 and 12 across the full width. The other rows keep the
  // image's initial black.
  for (int y = 0; y < 16; y += 4)
    for (int x = 0; x < 16; ++x) pattern.SetRGB(x, y, 36, 31, 25);
  return wxBitmap(pattern);
}
