// Geometry of the texture canvas, free of any window so tests can call it: where the display
// bitmap and its wrapped tiling strips lie in the scrollable area, which display rectangles the
// progress cover paints, and where a selection shows. All rectangles are TIntRect (right and
// bottom exclusive); display coordinates are those of the display bitmap unless said otherwise.
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/image_types.h"

struct TCanvasLayout {
  int32_t marginX = 0, marginY = 0;    // width of the wrapped strips beside and above/below
  int32_t virtualW = 0, virtualH = 0;  // scrollable area
  int32_t originX = 0, originY = 0;    // display bitmap's top-left corner in the scrollable area
};

// Layout of a displayW x displayH bitmap in a window of outer size windowW x windowH: margins
// of a sixth on tiled axes, 8 pixels of border, centred when the window is large enough.
TCanvasLayout LayoutCanvasFor(int32_t displayW, int32_t displayH, bool tiledH, bool tiledV, int32_t windowW,
                              int32_t windowH);

// One copy of part of the display bitmap into the scrollable area.
struct TStripCopy {
  TIntPoint destination;
  TIntPoint size;
  TIntPoint source;
};
// The wrapped copies of the opposite edges drawn around a displayW x displayH bitmap (up to
// eight; none with an empty size).
std::vector<TStripCopy> TilingStrips(int32_t displayW, int32_t displayH, const TCanvasLayout& layout, bool tiledH,
                                     bool tiledV);

// Display rectangles (0 to 2) the progress cover paints over target (texture pixels) when the
// rows firstRow .. lastRow are shown uncovered; the rows are clamped into the target first.
std::vector<TIntRect> ProgressCoverRects(const TIntRect& target, int32_t firstRow, int32_t lastRow, int32_t zoom);

// A selection's display rectangle: left and top truncated, right and bottom rounded, each
// clamped to the displayW x displayH bitmap.
TIntRect SelectionDisplayRect(const TIntRect& selection, int32_t zoom, int32_t displayW, int32_t displayH);
