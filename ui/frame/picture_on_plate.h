// A picture with transparent parts (a wordmark) laid on a plate of its own colour, so that it
// reads the same on a light and on a dark window background.
#pragma once

#include <wx/colour.h>
#include <wx/image.h>

// The picture drawn over a plate `margin` pixels larger on each side, with corners rounded by
// the margin (outside them the result is transparent). An image that is not Ok gives one that
// is not Ok.
wxImage PictureOnPlate(const wxImage& picture, int margin, const wxColour& plate);
