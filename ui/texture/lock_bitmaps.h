// The seed scale lock button's faces, whole PNG files held in the program (one dark colour
// on transparency), and the bitmaps drawn from them.
#pragma once

#include <memory>

class wxBitmap;
class wxColour;

extern const unsigned char kLockedPng[];
extern const int kLockedPngSize;
extern const unsigned char kUnlockedPng[];
extern const int kUnlockedPngSize;

// The face's shape drawn in `ink` (the theme's button text colour, so that the chain reads on
// a light and on a dark button); null when it cannot be decoded.
std::unique_ptr<wxBitmap> LockFace(bool locked, const wxColour& ink);
