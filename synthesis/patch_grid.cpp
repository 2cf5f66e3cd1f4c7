// The cell grid of a region and the order in which its cells are visited.
#include <algorithm>

#include "synthesis/processing_context.h"
#include "synthesis/synthesis_engine.h"

// Sets up the grid at depth and its visiting order. Depth 0 restarts the whole stack, while a
// deeper grid only takes its directions from the grid one level up, so grids must be planned in
// increasing depth. Returns false only when the stack cannot grow.
bool TSynthesisEngine::PlanPatchGrid(const TIntRect& region, int32_t cellWidth, int32_t cellHeight,
                                     int32_t depth) {
  if (depth == 0) patchGrids.Clear();
  if (patchGrids.count <= static_cast<uint64_t>(depth) && !patchGrids.Resize(static_cast<uint64_t>(depth) + 1))
    return false;
  TPatchGrid& grid = patchGrids[static_cast<uint64_t>(depth)];
  grid.rect = region;
  grid.cellWidth = cellWidth;
  grid.cellHeight = cellHeight;
  // Ceiling division: a 100-wide region with 32-wide cells gives 4 columns, the last one 4 wide.
  grid.columns = (region.Width() + cellWidth - 1) / cellWidth;
  grid.rows = (region.Height() + cellHeight - 1) / cellHeight;
  grid.cellsLeft = grid.columns * grid.rows;
  // Starts at -1 so the first NextPatchPosition call steps onto column 0 of row 0.
  grid.column = -1;
  grid.row = 0;
  grid.startColumn = 0;
  grid.startRow = 0;

  if (depth > 0) {
    // A finer grid runs away from the cells its parent has already placed.
    const TPatchGrid& parent = patchGrids[static_cast<uint64_t>(depth) - 1];
    const bool wrapsX = (tiling & 2) != 0 && targetRect.left == 0 &&
                        targetRect.right == static_cast<int32_t>(outputWidth);
    const bool wrapsY = (tiling & 1) != 0 && targetRect.top == 0 &&
                        targetRect.bottom == static_cast<int32_t>(outputHeight);
    // The test matches CellPosition's forward test for the parent's current step: while the parent
    // still moves out from its start the child runs +1, once the parent has turned back the child
    // runs -1. At the parent's last column without wrapping, the child keeps the parent's
    // direction.
    if (parent.column < parent.columns - 1 || wrapsX)
      grid.directionX = parent.startColumn + parent.column < parent.columns - 1 ? 1 : -1;
    else
      grid.directionX = parent.directionX;
    if (parent.row < parent.rows - 1 || wrapsY)
      grid.directionY = parent.startRow + parent.row < parent.rows - 1 ? 1 : -1;
    else
      grid.directionY = parent.directionY;
    return true;
  }

  const bool wholeOutput = region.left == 0 && region.top == 0 &&
                           region.right == static_cast<int32_t>(outputWidth) &&
                           region.bottom == static_cast<int32_t>(outputHeight);
  // A start beside known pixels is sought only when the region is not the whole output; otherwise,
  // or when no known strip borders the region, the start is random and both directions run
  // forward.
  if (wholeOutput || !FindStartCell(grid)) {
    // Start rows come from 1 to rows-4, e.g. 8 rows give 4 choices, starts 1 to 4; under 5 rows
    // the start is always 1. Columns work the same way.
    const uint32_t rowChoices = grid.rows >= 5 ? static_cast<uint32_t>(grid.rows - 4) : 1;
    grid.startRow = static_cast<int32_t>(context->Random(streamIndex) % rowChoices) + 1;
    const uint32_t columnChoices = grid.columns >= 5 ? static_cast<uint32_t>(grid.columns - 4) : 1;
    grid.startColumn = static_cast<int32_t>(context->Random(streamIndex) % columnChoices) + 1;
    grid.directionX = 1;
    grid.directionY = 1;
  }
  // Progress is measured against the depth 0 cell count; the range of finished rows starts out
  // empty.
  progressPercent = 0;
  progressTop = INT32_MAX;
  progressBottom = INT32_MIN;
  progressCells = static_cast<uint32_t>(grid.cellsLeft);
  return true;
}

// Maps step, the number of cells already visited on this axis, to a cell position and size.
// Running forward from start s, the order is s to count-2, then back from s-1 to 0, and the far
// cell count-1 comes last with whatever is left of the span: count 6, start 2 gives 2,3,4,1,0,5. A
// negative direction mirrors this from hi, so the partial cell lands at lo.
void TSynthesisEngine::CellPosition(int32_t lo, int32_t hi, int32_t cellSize, int32_t step, int32_t start,
                                    int32_t count, int32_t direction, int32_t& position, int32_t& size) {
  const bool last = step >= count - 1;
  const bool forward = start + step < count - 1;
  if (direction >= 0) {
    if (last) {
      position = lo + step * cellSize;
      size = hi - position;
      return;
    }
    position = lo + (forward ? start + step : count - 2 - step) * cellSize;
  } else {
    if (last) {
      position = lo;
      size = hi - lo - step * cellSize;
      return;
    }
    position = hi - (forward ? start + 1 + step : count - 1 - step) * cellSize;
  }
  size = cellSize;
}

// Hands out the next cell of the grid at depth and returns false once all cells are used. At depth
// 0 it also updates the progress figures, and it records the first cell ever placed while
// firstPatchX is -1.
bool TSynthesisEngine::NextPatchPosition(int32_t depth, TIntRect& cell) {
  TPatchGrid& grid = patchGrids[static_cast<uint64_t>(depth)];
  if (grid.cellsLeft <= 0) return false;
  if (depth == 0) {
    const float done = static_cast<float>(progressCells - static_cast<uint32_t>(grid.cellsLeft)) * 100.0f /
                       static_cast<float>(progressCells);
    progressPercent = std::clamp(done, 0.0f, 100.0f);
    if (grid.column + 1 >= grid.columns) {
      // The previous cell ended a row: its lines, less the blend overlap, are final.
      int32_t rowTop = 0, rowHeight = 0;
      CellPosition(grid.rect.top, grid.rect.bottom, grid.cellHeight, grid.row, grid.startRow, grid.rows,
                   grid.directionY, rowTop, rowHeight);
      // Four fifths of the vertical overlap, e.g. 8 lines for an overlap of 10, is trimmed from
      // each edge of the finished row before the range of final lines widens to include it.
      const int32_t inset = static_cast<int32_t>(4 * overlapY) / 5;
      progressTop = std::min(progressTop.load(), rowTop + inset);
      progressBottom = std::max(progressBottom.load(), rowTop + rowHeight - inset);
    }
  }
  // Raster advance: past the last column the next row begins at column 0.
  if (++grid.column >= grid.columns) {
    ++grid.row;
    grid.column = 0;
  }
  int32_t x, y, w, h;
  if (depth == 0) {
    CellPosition(grid.rect.left, grid.rect.right, grid.cellWidth, grid.column, grid.startColumn, grid.columns,
                 grid.directionX, x, w);
    CellPosition(grid.rect.top, grid.rect.bottom, grid.cellHeight, grid.row, grid.startRow, grid.rows,
                 grid.directionY, y, h);
  } else {
    // A plain raster from the side given by the directions.
    auto place = [](int32_t lo, int32_t hi, int32_t c, int32_t k, int32_t direction, int32_t& p, int32_t& s) {
      s = c;
      if (direction > 0) {
        p = lo + k * c;
        return;
      }
      // Counts cells back from hi; a cell that would start before lo is cut to start at lo. A
      // 100-wide span with 32-wide cells gives 68, 36, 4 and then a 4-wide cell at 0.
      p = hi - (k + 1) * c;
      if (p < lo) {
        s -= lo - p;
        p = lo;
      }
    };
    place(grid.rect.left, grid.rect.right, grid.cellWidth, grid.column, grid.directionX, x, w);
    place(grid.rect.top, grid.rect.bottom, grid.cellHeight, grid.row, grid.directionY, y, h);
  }
  // Clipping to the grid rectangle trims a forward cell that runs past the far edge.
  cell = TIntRect{x, y, std::min(x + w, grid.rect.right), std::min(y + h, grid.rect.bottom)};
  --grid.cellsLeft;
  if (firstPatchX == -1) {
    firstPatchX = x;
    firstPatchY = y;
  }
  return true;
}

// Looks for a start beside pixels already known. Strips one overlap wide along each side of the
// region are tested cell by cell, and each side scores the area of its known strips. The best
// side's first known strip gives the start cell, with directions leading away from that side.
// Returns false, leaving grid unchanged, when no strip is known.
bool TSynthesisEngine::FindStartCell(TPatchGrid& grid) {
  const TIntRect& r = grid.rect;
  const int32_t width = static_cast<int32_t>(outputWidth);
  const int32_t height = static_cast<int32_t>(outputHeight);
  const bool wrapX = (tiling & 2) != 0;
  const bool wrapY = (tiling & 1) != 0;
  const int32_t ox = static_cast<int32_t>(overlapX);
  const int32_t oy = static_cast<int32_t>(overlapY);

  // A strip counts when every piece it wraps into is known throughout.
  auto known = [&](const TIntRect& strip) {
    // Empty strips never count. SplitWrapped cuts the strip into pieces inside the output; a piece
    // that still lies outside it, on an axis that does not tile, fails the strip.
    if (strip.left >= strip.right || strip.top >= strip.bottom) return false;
    TIntRect parts[4];
    const int count = strip.SplitWrapped(width, height, parts, nullptr);
    for (int i = 0; i < count; ++i) {
      const TIntRect& p = parts[i];
      if (p.IsEmpty() || p.left < 0 || p.top < 0 || p.right > width || p.bottom > height ||
          !knownMask.IsRectUniform(p, 255))
        return false;
    }
    return true;
  };
  // Lines of grid row i (columns likewise): the last is the far-aligned band of one cell.
  auto span = [](int32_t lo, int32_t hi, int32_t c, int32_t i, int32_t n, int32_t& a, int32_t& b) {
    if (i < n - 1) {
      a = lo + i * c;
      b = a + c;
    } else {
      // The last band is aligned to hi and may overlap the one before it: lo 0, hi 70 and c 32
      // give bands 0..32, 32..64 and 38..70.
      a = std::max(lo, hi - c);
      b = hi;
    }
  };

  struct TSideStart {
    int64_t score = 0;
    int32_t column = 0, row = 0, directionX = 1, directionY = 1;
  };
  TSideStart sides[4];  // left, top, right, bottom
  // Without tiling the strips are cut to the output, so a region at the output's edge has an empty
  // strip on that side.
  const int32_t leftEdge = wrapX ? r.left - ox : std::max(r.left - ox, 0);
  const int32_t rightEdge = wrapX ? r.right + ox : std::min(r.right + ox, width);
  const int32_t topEdge = wrapY ? r.top - oy : std::max(r.top - oy, 0);
  const int32_t bottomEdge = wrapY ? r.bottom + oy : std::min(r.bottom + oy, height);
  for (int32_t i = 0; i < grid.rows; ++i) {
    int32_t a, b;
    span(r.top, r.bottom, grid.cellHeight, i, grid.rows, a, b);
    const bool lastRow = i == grid.rows - 1;
    const TIntRect strips[2] = {TIntRect{leftEdge, a, r.left, b}, TIntRect{r.right, a, rightEdge, b}};
    for (int k = 0; k < 2; ++k) {
      TSideStart& side = sides[k == 0 ? 0 : 2];
      if (!known(strips[k])) continue;
      // The first known strip fixes the start and later ones only add to the score. A known last
      // row starts the grid at step 0 running backward, which CellPosition places in the band
      // aligned to the far edge.
      if (side.score == 0) {
        side.row = lastRow ? 0 : i;
        side.directionY = lastRow ? -1 : 1;
        side.directionX = k == 0 ? 1 : -1;
      }
      side.score += static_cast<int64_t>(strips[k].Width()) * strips[k].Height();
    }
  }
  for (int32_t j = 0; j < grid.columns; ++j) {
    int32_t a, b;
    span(r.left, r.right, grid.cellWidth, j, grid.columns, a, b);
    const bool lastColumn = j == grid.columns - 1;
    const TIntRect strips[2] = {TIntRect{a, topEdge, b, r.top}, TIntRect{a, r.bottom, b, bottomEdge}};
    for (int k = 0; k < 2; ++k) {
      TSideStart& side = sides[k == 0 ? 1 : 3];
      if (!known(strips[k])) continue;
      if (side.score == 0) {
        side.column = lastColumn ? 0 : j;
        side.directionX = lastColumn ? -1 : 1;
        side.directionY = k == 0 ? 1 : -1;
      }
      side.score += static_cast<int64_t>(strips[k].Width()) * strips[k].Height();
    }
  }
  int best = -1;
  for (int k = 0; k < 4; ++k)
    if (sides[k].score > 0 && (best < 0 || sides[k].score > sides[best].score)) best = k;
  if (best < 0) return false;
  grid.startColumn = sides[best].column;
  grid.startRow = sides[best].row;
  grid.directionX = sides[best].directionX;
  grid.directionY = sides[best].directionY;
  return true;
}
