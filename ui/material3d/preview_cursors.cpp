/*
 * Builds three 32 by 32 two-colour mouse cursors from text pictures: an open hand, a closed hand
 * and a light bulb. Each public creator passes its picture and hot spot to CursorFromPicture. That
 * function paints a greyscale image and a matching mask pixel by pixel, then hands both bitmaps to
 * CreateCursorFromBitmaps. No state is shared between calls, so the creators may be called in any
 * order, and each returns a new cursor owned by the caller.
 */
#include "ui/material3d/preview_cursors.h"

#include <wx/bitmap.h>
#include <wx/image.h>

#include "ui/frame/cursor_from_bitmaps.h"

namespace {

// Pictures: '#' black, '.' white, ' ' transparent; 32 rows of 32 columns.
const char* const kOpenHand[32] = {
    "                                ", "                                ",
    "                                ", "                                ",
    "                                ", "                                ",
    "                                ", "               ##               ",
    "           ## #..###            ", "          #..##..#..#           ",
    "          #..##..#..# #         ", "           #..#..#..##.#        ",
    "           #..#..#..#..#        ", "         ## #.......#..#        ",
    "        #..##..........#        ", "        #...#.........#         ",
    "         #............#         ", "          #...........#         ",
    "          #..........#          ", "           #.........#          ",
    "            #.......#           ", "             #......#           ",
    "             #......#           ", "             ########           ",
    "                                ", "                                ",
    "                                ", "                                ",
    "                                ", "                                ",
    "                                ", "                                ",
};

// The grabbing hand uses the same characters and size as the open hand. Its drawing starts three
// rows lower, at row 10 instead of row 7.
const char* const kClosedHand[32] = {
    "                                ", "                                ",
    "                                ", "                                ",
    "                                ", "                                ",
    "                                ", "                                ",
    "                                ", "                                ",
    "            ## ## ##            ", "           #..#..#..##          ",
    "           #........#.#         ", "            #.........#         ",
    "           ##.........#         ", "          #...........#         ",
    "          #...........#         ", "           #..........#         ",
    "           #.........#          ", "            #........#          ",
    "             #......#           ", "             #......#           ",
    "             ########           ", "                                ",
    "                                ", "                                ",
    "                                ", "                                ",
    "                                ", "                                ",
    "                                ", "                                ",
};

// Hot spots are given as column then row in this grid, so the bulb's (15, 14) is column 15 of the
// row at index 14.
const char* const kLightBulb[32] = {
    "                                ", "                                ",
    "               #                ", "      #        #        #       ",
    "       #       #       #        ", "        #    #####    #         ",
    "           ##.....##            ", "          #.........#           ",
    "         #...........#          ", "  ####   #...........#   ####   ",
    "         #...........#          ", "         #...........#          ",
    "          #.........#           ", "       #   #.......#   #        ",
    "      #     #.....#     #       ", "     #       #...#       #      ",
    "             #####              ", "             #...#              ",
    "             #####              ", "             #...#              ",
    "              ###               ", "                                ",
    "                                ", "                                ",
    "                                ", "                                ",
    "                                ", "                                ",
    "                                ", "                                ",
    "                                ", "                                ",
};

// Each row must hold at least 32 characters, because x runs 0..31 and indexes picture[y] directly
// with no length check. Characters other than '#', '.' and ' ' fail both tests below, so they come
// out white and opaque.
std::unique_ptr<wxCursor> CursorFromPicture(const char* const picture[32], int hotSpotX, int hotSpotY) {
  wxImage image(32, 32);
  wxImage mask(32, 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const char c = picture[y][x];
      // Only '#' gives 0. Both '.' and ' ' give 255, and the white of a space is then hidden by
      // its mask value.
      const unsigned char shade = c == '#' ? 0 : 255;
      image.SetRGB(x, y, shade, shade, shade);
      // Only a space gives mask 0. For example, a '.' pixel ends with image 255 and mask 255,
      // which is a visible white pixel.
      const unsigned char opaque = c == ' ' ? 0 : 255;  // black marks a transparent pixel
      mask.SetRGB(x, y, opaque, opaque, opaque);
    }
  }
  // Both images are the same 32 x 32 size, and the hot spot is passed through unchanged in picture
  // coordinates.
  return CreateCursorFromBitmaps(wxBitmap(image), wxBitmap(mask), hotSpotX, hotSpotY);
}

}  // namespace

// The two hands use the same hot spot, so that point stays at the same picture position when one
// cursor replaces the other.
std::unique_ptr<wxCursor> CreateOpenHandCursor() { return CursorFromPicture(kOpenHand, 14, 15); }
std::unique_ptr<wxCursor> CreateClosedHandCursor() { return CursorFromPicture(kClosedHand, 14, 15); }
std::unique_ptr<wxCursor> CreateLightBulbCursor() { return CursorFromPicture(kLightBulb, 15, 14); }
