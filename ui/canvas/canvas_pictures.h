// The small two-colour pictures the texture canvas and the full-screen preview draw with: the
// cross and open-hand cursors (32 x 32, white with a black outline) and the 16 x 16 pattern of
// the progress cover.
#pragma once

#include <memory>

#include <wx/bitmap.h>
#include <wx/cursor.h>

struct TCursorPicture {
  wxBitmap image;  // white and black
  wxBitmap mask;   // black where the cursor is transparent
  int hotSpotX = 0;
  int hotSpotY = 0;
};

// Thin cross, hot spot (16, 16).
TCursorPicture CrossCursorPicture();
// Open hand, hot spot (14, 15).
TCursorPicture HandCursorPicture();
std::unique_ptr<wxCursor> MakeCursor(const TCursorPicture& picture);

// Rows 0, 4, 8 and 12 dark brown (36, 31, 25), the others black.
wxBitmap MakeCoverPattern();
