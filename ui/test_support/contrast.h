#pragma once
// How well something drawn stands out from what it is drawn on, as a reader sees it.

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/image.h>

namespace guitest {

// The contrast ratio of two colours by their relative luminance (sRGB), from 1 (the same) to 21
// (black on white). Text needs at least 4.5, large text and symbols 3.
double ContrastRatio(const wxColour& a, const wxColour& b);

// The contrast of the drawing inside `area` of a capture: its commonest colour is taken as the
// background, and the pixel that stands out most from it gives the ratio (1 for an area that
// lies outside the capture or shows one colour only).
double DrawingContrast(const wxImage& capture, const wxRect& area);

// Whether what is drawn inside `area` of a capture lies on a dark background (its commonest
// colour, of a relative luminance under one half), as in a dark theme.
bool LiesOnDark(const wxImage& capture, const wxRect& area);

}  // namespace guitest
