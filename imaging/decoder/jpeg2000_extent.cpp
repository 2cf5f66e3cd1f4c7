#include "imaging/decoder/pixel_data_extent_checks.h"

#include <vector>

#include "imaging/decoder/byte_walker.h"

// A JPEG 2000 codestream: the image and tile grid of its SIZ segment, then tile-parts, each
// led by a SOT segment that gives its length. Every tile of the grid must have a tile-part,
// and no tile-part may run past the end; the decoder leaves missing tiles empty.
bool Jpeg2000DataFits(TImageFileSource& source) {
  uint8_t header[40];
  if (source.ReadAt(0, header, sizeof header) != sizeof header || Big16(header) != 0xFF4F || Big16(header + 2) != 0xFF51)
    return true;
  const uint64_t width = Big32(header + 8), height = Big32(header + 12);
  const uint64_t tileWidth = Big32(header + 24), tileHeight = Big32(header + 28);
  const uint64_t tileX = Big32(header + 32), tileY = Big32(header + 36);
  if (tileWidth == 0 || tileHeight == 0 || width <= tileX || height <= tileY) return true;
  const uint64_t tiles = ((width - tileX + tileWidth - 1) / tileWidth) * ((height - tileY + tileHeight - 1) / tileHeight);
  if (tiles > 65535) return false;
  std::vector<bool> present(tiles, false);
  uint64_t found = 0;
  // The main header's segments from SIZ on, each a marker and a length that counts itself.
  uint64_t at = 2;
  uint8_t segment[12];
  for (;;) {
    if (source.ReadAt(at, segment, 4) != 4 || segment[0] != 0xFF) return false;
    if (segment[1] == 0x90) break;
    at += 2 + Big16(segment + 2);
  }
  // Tile-parts: SOT, its length (10), the tile's index, the tile-part's length from the SOT
  // on (0: up to the end of the codestream).
  for (;;) {
    if (source.ReadAt(at, segment, 12) != 12 || Big16(segment) != 0xFF90) return false;
    const uint64_t tile = Big16(segment + 4), length = Big32(segment + 6);
    if (tile >= tiles) return false;
    if (!present[tile]) ++found;
    present[tile] = true;
    if (length == 0) break;
    at += length;
    if (at > source.Size()) return false;
    uint8_t marker[2];
    if (source.ReadAt(at, marker, 2) != 2 || Big16(marker) != 0xFF90) break;
  }
  return found == tiles;
}
