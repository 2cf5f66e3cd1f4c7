#include <algorithm>
#include <utility>
#include <vector>

#include "imaging/decoder/byte_walker.h"
#include "imaging/decoder/jp2_boxes.h"
#include "imaging/decoder/pixel_data_extent_checks.h"

namespace {

// Whether a tile's area [x0, x1) x [y0, y1) of the reference grid holds a sample of any
// component: a component subsampled by (dx, dy) has samples at the multiples of them, so a
// tile smaller than that may hold none of it.
bool TileHoldsSamples(const std::vector<std::pair<uint64_t, uint64_t>>& subsampling, uint64_t x0, uint64_t x1,
                      uint64_t y0, uint64_t y1) {
  const auto ceilDiv = [](uint64_t v, uint64_t d) { return (v + d - 1) / d; };
  for (const auto& [dx, dy] : subsampling)
    if (ceilDiv(x0, dx) < ceilDiv(x1, dx) && ceilDiv(y0, dy) < ceilDiv(y1, dy)) return true;
  return false;
}

// A codestream in [start, end): the image and tile grid of its SIZ segment and each
// component's subsampling, then tile-parts, each led by a SOT segment that gives its tile,
// its length and the number of the tile's parts (0: not given), then the end marker. Every
// tile of the grid that holds samples must have a tile-part (the standard lets a tile
// without any have none), all of them where their number is given, and no tile-part may run
// past the end; the decoder leaves what a missing tile-part holds (a tile, or its finer
// layers or resolutions) empty. A codestream that ends inside its SIZ segment or right
// after a tile-part, without the end marker, was cut.
bool CodestreamTilesComplete(TImageFileSource& source, uint64_t start, uint64_t end) {
  // Reads count bytes at start + offset, all before the end.
  const auto read = [&source, start, end](uint64_t offset, uint8_t* into, size_t count) {
    return start + offset + count <= end && source.ReadAt(start + offset, into, count) == count;
  };
  uint8_t header[42];
  if (!read(0, header, 4) || Big16(header) != 0xFF4F || Big16(header + 2) != 0xFF51) return true;
  if (!read(0, header, sizeof header)) return false;
  const uint64_t width = Big32(header + 8), height = Big32(header + 12);
  const uint64_t left = Big32(header + 16), top = Big32(header + 20);
  const uint64_t tileWidth = Big32(header + 24), tileHeight = Big32(header + 28);
  const uint64_t tileX = Big32(header + 32), tileY = Big32(header + 36);
  if (tileWidth == 0 || tileHeight == 0 || width <= tileX || height <= tileY) return true;
  const uint64_t across = (width - tileX + tileWidth - 1) / tileWidth;
  const uint64_t tiles = across * ((height - tileY + tileHeight - 1) / tileHeight);
  if (tiles > 65535) return false;
  // Each component's precision, then its horizontal and vertical subsampling.
  std::vector<uint8_t> components(3 * uint64_t{Big16(header + 40)});
  if (!read(sizeof header, components.data(), components.size())) return false;
  std::vector<std::pair<uint64_t, uint64_t>> subsampling;
  for (size_t c = 0; c < components.size(); c += 3) {
    if (components[c + 1] == 0 || components[c + 2] == 0) return true;  // no codestream: the decoder's
    subsampling.emplace_back(components[c + 1], components[c + 2]);
  }
  // For each tile the parts found and the number of parts given (0: not given).
  std::vector<unsigned> found(tiles, 0), given(tiles, 0);
  // The main header's segments from SIZ on, each a marker and a length that counts itself,
  // but for the markers 0xFF30 to 0xFF3F, which the standard reserves as markers alone.
  uint64_t at = 2;
  uint8_t segment[12];
  for (;;) {
    if (!read(at, segment, 4) || segment[0] != 0xFF) return false;
    if (segment[1] == 0x90) break;
    at += segment[1] >= 0x30 && segment[1] <= 0x3F ? 2 : 2 + Big16(segment + 2);
  }
  // Tile-parts: SOT, its length (10), the tile's index, the tile-part's length from the SOT
  // on (0: up to the end of the codestream), the part's index, the number of parts.
  for (;;) {
    if (!read(at, segment, 12) || Big16(segment) != 0xFF90) return false;
    const uint64_t tile = Big16(segment + 4), length = Big32(segment + 6);
    if (tile >= tiles) return false;
    ++found[tile];
    if (segment[11] != 0) given[tile] = segment[11];
    if (length == 0) break;
    at += length;
    if (start + at > end) return false;
    uint8_t marker[2];
    if (!read(at, marker, 2)) return false;
    if (Big16(marker) != 0xFF90) break;
  }
  for (uint64_t tile = 0; tile < tiles; ++tile) {
    const uint64_t x0 = std::max(tileX + tile % across * tileWidth, left);
    const uint64_t y0 = std::max(tileY + tile / across * tileHeight, top);
    const uint64_t x1 = std::min(tileX + (tile % across + 1) * tileWidth, width);
    const uint64_t y1 = std::min(tileY + (tile / across + 1) * tileHeight, height);
    if (found[tile] == 0 ? TileHoldsSamples(subsampling, x0, x1, y0, y1)
                         : given[tile] != 0 && found[tile] != given[tile])
      return false;
  }
  return true;
}

}  // namespace

bool Jpeg2000DataFits(TImageFileSource& source) { return CodestreamTilesComplete(source, 0, source.Size()); }

// A JP2 file must hold its codestream box (a file without one ends before it).
bool Jp2DataFits(TImageFileSource& source) {
  uint64_t start = 0, end = 0;
  return FindJp2Codestream(source, start, end) && end != 0 && CodestreamTilesComplete(source, start, end);
}
