#include "ui/canvas/full_screen_tiles.h"

#include <algorithm>

namespace {

// First copy of a tiled axis: the client's remainder split evenly, plus the drag remainder
// (its sign following the offset's), moved back to at or before the edge.
int32_t TiledStart(int32_t client, int32_t tile, int32_t offset) {
  int32_t start = (client % tile) / 2 + (offset % tile) - tile;
  if (start > 0) start -= tile;
  return start;
}

}  // namespace

TTileSpan FullScreenTiles(int32_t clientW, int32_t clientH, int32_t tileW, int32_t tileH, int32_t tiling,
                          int32_t offsetX, int32_t offsetY) {
  const int32_t cw = std::max(clientW, 1), ch = std::max(clientH, 1);
  const int32_t bw = std::max(tileW, 1), bh = std::max(tileH, 1);
  const bool tiledH = tiling == 1 || tiling == 3;
  const bool tiledV = tiling == 2 || tiling == 3;
  TTileSpan span;
  if (tiledH) {
    span.x0 = TiledStart(cw, bw, offsetX);
    span.xEnd = cw;
  } else {
    span.x0 = (cw - bw) / 2;
    span.xEnd = span.x0 + bw;
  }
  if (tiledV) {
    span.y0 = TiledStart(ch, bh, offsetY);
    span.yEnd = ch;
  } else {
    span.y0 = (ch - bh) / 2;
    span.yEnd = span.y0 + bh;
  }
  return span;
}
