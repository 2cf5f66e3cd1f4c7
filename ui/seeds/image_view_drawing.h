// Drawing pieces the seed windows share: fitting an image into a box, turning an 8-bit image
// into a scaled toolkit bitmap (normal quality), the dark vertical background gradients, the
// twice-drawn outlines (solid black, then dotted white, one pixel each) and the grey hint box.
#pragma once

#include <cstdint>

#include <wx/bitmap.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class TBitmap3;
class wxDC;

// Fits a w x h image into a box: full box height first, else full box width, with integer
// divisions; a side below 3 becomes 2.
wxSize FitImageToBox(uint32_t w, uint32_t h, int boxWidth, int boxHeight);

// The 8-bit image scaled to width x height with the toolkit's normal quality; an invalid bitmap
// for an image that is not 8-bit or has no pixels, or when memory runs out.
wxBitmap MakeScaledBitmap(const TBitmap3& image, int width, int height);

// Fills rect from `top` at its top row to `bottom` at its bottom row.
void FillVerticalGradient(wxDC& dc, const wxRect& rect, const wxColour& top, const wxColour& bottom);

// Draws the rectangle with a solid black one-pixel pen, then with a dotted white one over it;
// the dc's brush fills it.
void DrawRectangleTwice(wxDC& dc, const wxRect& rect);
// Draws the polyline the same two ways.
void DrawLinesTwice(wxDC& dc, int count, const wxPoint* points);

// White text centred in the client area on a box 6 pixels larger on every side, filled grey
// (128, 128, 128) with a one-pixel outline of grey (208, 208, 208).
void DrawHintBox(wxDC& dc, const wxSize& clientSize, const wxString& text);
