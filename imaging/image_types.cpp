/*
 * Implements TIntRect's wrap-around split and overlap test and the message texts for load and save
 * results. SplitWrapped first moves a rectangle lying wholly outside the image back in by one
 * image size, then cuts it at whichever edges it straddles, reporting each piece with its offset
 * inside the original rectangle.
 */
#include "imaging/image_types.h"

#include <algorithm>
#include <cstring>

int TIntRect::SplitWrapped(int32_t imageWidth, int32_t imageHeight, TIntRect parts[4],
                           TIntPoint offsets[4]) const {
  const int32_t w = Width();
  const int32_t h = Height();
  // Nothing is written to parts when the rectangle is larger than the image.
  if (w > imageWidth || h > imageHeight) return 0;
  int32_t l = left, r = right, t = top, b = bottom;
  // Wholly left (right at most 0) or wholly right: on a 10-wide image, left 12 becomes (10 + 12) %
  // 10 = 2 and left -4 becomes 6, keeping the width.
  if (r < 1 || l >= imageWidth) {
    l = static_cast<int32_t>(static_cast<uint32_t>(imageWidth + l) % static_cast<uint32_t>(imageWidth));
    r = l + w;
  }
  if (b < 1 || t >= imageHeight) {
    t = static_cast<int32_t>(static_cast<uint32_t>(imageHeight + t) % static_cast<uint32_t>(imageHeight));
    b = t + h;
  }
  // Straddles the left edge (l < 0 < r) or the right edge; a rectangle ending exactly at
  // imageWidth stays one piece.
  const bool crossX = (l < 0 && r > 0) || (l < imageWidth && imageWidth < r);
  const bool crossY = (t < 0 && b > 0) || (t < imageHeight && imageHeight < b);
  // Column and row spans of the first and second piece along each axis.
  int32_t x0a = l, x0b = r, x1a = 0, x1b = 0;
  if (crossX) {
    // For {-2, 0, 3, 4} on width 10: first piece columns 8..10, second 0..3.
    if (l < 0) { x0a = imageWidth + l; x0b = imageWidth; x1b = r; }
    else { x0b = imageWidth; x1b = r - imageWidth; }
  }
  int32_t y0a = t, y0b = b, y1a = 0, y1b = 0;
  if (crossY) {
    if (t < 0) { y0a = imageHeight + t; y0b = imageHeight; y1b = b; }
    else { y0b = imageHeight; y1b = b - imageHeight; }
  }
  // Size of the first piece along each axis, hence where the second piece starts inside the
  // rectangle.
  const int32_t w0 = x0b - x0a;
  const int32_t h0 = y0b - y0a;
  auto put = [&](int i, int32_t xa, int32_t xb, int32_t ya, int32_t yb, int32_t ox, int32_t oy) {
    parts[i] = TIntRect{xa, ya, xb, yb};
    if (offsets != nullptr) offsets[i] = TIntPoint{ox, oy};
  };
  if (!crossX && !crossY) {
    put(0, l, r, t, b, 0, 0);
    return 1;
  }
  if (crossX && !crossY) {
    put(0, x0a, x0b, t, b, 0, 0);
    put(1, x1a, x1b, t, b, w0, 0);
    return 2;
  }
  if (!crossX && crossY) {
    put(0, l, r, y0a, y0b, 0, 0);
    put(1, l, r, y1a, y1b, 0, h0);
    return 2;
  }
  // Pieces in order top-left, top-right, bottom-left, bottom-right; {9, 9, 12, 12} on 10 x 10
  // gives w0 = h0 = 1.
  put(0, x0a, x0b, y0a, y0b, 0, 0);
  put(1, x1a, x1b, y0a, y0b, w0, 0);
  put(2, x0a, x0b, y1a, y1b, 0, h0);
  put(3, x1a, x1b, y1a, y1b, w0, h0);
  return 4;
}

bool TIntRect::Intersects(const TIntRect& other) const {
  // Strict comparisons: rectangles that only touch, or an empty one, have no overlap.
  return std::max(left, other.left) < std::min(right, other.right) &&
         std::max(top, other.top) < std::min(bottom, other.bottom);
}

const char* LoadResultText(int result) {
  switch (result) {
    case 0:
      return "loaded";
    case -1:
      return "not an image, or in a format that cannot be read";
    case -2:
      return "image data that cannot be decoded or converted";
    case -3:
      return "out of memory";
    case kLoadDamaged:
      return "damaged or incomplete file";
    case kLoadTooLarge:
      return "image larger than 16384 pixels on a side";
    case kLoadCannotOpen:
      return "the file cannot be opened";
    case kLoadNoDescriptors:
      return "the image decoder could not be started: no file descriptors left";
    case kLoadNoProcesses:
      return "the image decoder could not be started: no more processes allowed";
    case kLoadDecoderNotStarted:
      return "the image decoder could not be started";
    default:
      return "cannot be loaded";
  }
}

const char* SaveResultText(int error) {
  // Error 0 is read as an encoder failure rather than passed to strerror.
  return error == 0 ? "the image could not be encoded in this format" : std::strerror(error);
}
