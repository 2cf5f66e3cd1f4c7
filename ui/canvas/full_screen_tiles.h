// Where the full-screen preview draws its copies of the texture, free of any window so tests
// can call it.
#pragma once

#include <cstdint>

// Copies of a tile start at x0, x0 + tileW, ... while below xEnd, and likewise in y.
struct TTileSpan {
  int32_t x0 = 0, xEnd = 0;
  int32_t y0 = 0, yEnd = 0;
};

// Tiling 0 none (one copy centred), 1 horizontal, 2 vertical, 3 both; a tiled axis starts at or
// left of (above) the client edge, shifted by the drag offset, and runs to the far edge. Sizes
// below 1 count as 1.
TTileSpan FullScreenTiles(int32_t clientW, int32_t clientH, int32_t tileW, int32_t tileH, int32_t tiling,
                          int32_t offsetX, int32_t offsetY);
