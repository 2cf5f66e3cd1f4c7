// Small value types shared by every image operation and the synthesis engine.
//
// Rules for the whole image core:
// - Rectangles are TIntRect with right and bottom exclusive (width = right - left);
//   a rectangle is empty when left == right or top == bottom.
// - Operations do not test coordinates unless their comment says so: rectangles and
//   points must lie inside the images they address.
// - Operations write into a destination that already has its size, except those that
//   re-shape it (create, loaders, quarter turns, mirrors, transforms, rotations,
//   nearest resize of single-channel images); a buffer large enough is reused.
// - Pixel and scratch buffers come from malloc/realloc and belong to the image unless
//   it was attached to an outside buffer.
#pragma once

#include <cstdint>

template <class T> class TBitmap1Core;

// Type id of an image.
using TPixelType = int32_t;
constexpr TPixelType kPixelU8 = 0;
constexpr TPixelType kPixelS16 = 1;
constexpr TPixelType kPixelS32 = 2;  // single-channel images only
constexpr TPixelType kPixelFloat = 3;

// File-format code reported by the loaders and taken by the savers.
using TImageFileFormat = int32_t;
constexpr TImageFileFormat kFormatJPEG = 0;
constexpr TImageFileFormat kFormatPNG = 1;
constexpr TImageFileFormat kFormatBMP = 2;
constexpr TImageFileFormat kFormatTIFF = 3;
constexpr TImageFileFormat kFormatTGA = 4;
constexpr TImageFileFormat kFormatGIF = 5;
constexpr TImageFileFormat kFormatOther = 255;

// Load result codes: 0 loaded; -1 the content is no image in a format that can be
// read; -2 an image whose data cannot be decoded, or whose pixels cannot become the
// image's type; -3 out of memory or a conversion failed; kLoadDamaged the file ends
// before its data does; kLoadTooLarge it declares more than kMaxImageSide pixels on a
// side (refused before any pixel buffer is made where the format tells its size first);
// kLoadCannotOpen the file cannot be opened (missing, not readable, a folder). The image
// decoder program (image_decoder_client.h) could not be started, or not be given the file:
// kLoadNoDescriptors the process has no file descriptors left, kLoadNoProcesses no more
// processes may be started, kLoadDecoderNotStarted for another reason (the program missing).
constexpr int kLoadDamaged = -4;
constexpr int kLoadTooLarge = -5;
constexpr int kLoadCannotOpen = -6;
constexpr int kLoadNoDescriptors = -7;
constexpr int kLoadNoProcesses = -8;
constexpr int kLoadDecoderNotStarted = -9;
constexpr uint32_t kMaxImageSide = 16384;  // the largest texture

// What a load result means, in words for a message ("damaged or incomplete file").
const char* LoadResultText(int result);
// Why a save failed, from the errno value it left: the system's error text, or for 0 that
// the image could not be encoded.
const char* SaveResultText(int error);

struct TIntPoint {
  int32_t x = 0;
  int32_t y = 0;
};

struct TIntRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool IsEmpty() const { return left == right || top == bottom; }
  // Wider and taller than nothing (an inverted rectangle has no area).
  bool HasArea() const { return right > left && bottom > top; }
  // Not empty and no wider or taller than a width x height image (position not tested).
  bool FitsSize(uint32_t width, uint32_t height) const {
    return !IsEmpty() && Width() <= static_cast<int32_t>(width) && Height() <= static_cast<int32_t>(height);
  }

  // Splits this rectangle, which may run over the right or bottom edge of an
  // imageWidth x imageHeight tiling image (or lie partly left of or above it), into
  // up to four pieces inside the image. Returns the count (0 when the rectangle is
  // wider or taller than the image). offsets[i] is where piece i starts inside this
  // rectangle; offsets may be null.
  int SplitWrapped(int32_t imageWidth, int32_t imageHeight, TIntRect parts[4],
                   TIntPoint offsets[4]) const;

  // True when the two rectangles overlap with positive area.
  bool Intersects(const TIntRect& other) const;

  // Grows this rectangle one row or column at a time while the new line of the
  // mask holds only `value`; with rightBottomOnly it grows only right and down.
  void GrowWhileMaskEquals(const TBitmap1Core<unsigned char>& mask, unsigned char value,
                           bool rightBottomOnly);
};

// The rectangle (0, 0, width, height), and that of an image (anything with
// GetWidth and GetHeight).
inline TIntRect WholeRect(uint32_t width, uint32_t height) {
  return TIntRect{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
}
template <class Image>
TIntRect WholeRect(const Image& image) {
  return WholeRect(image.GetWidth(), image.GetHeight());
}

// Float values count as zero, or as equal, within this (absolute for zero, relative
// to the larger magnitude for equal).
constexpr float kFloatEpsilon = 1.1920929e-7f;
