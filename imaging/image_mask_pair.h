// TImageMaskPair: the texture the front ends, the frame and the tabs pass around:
// an 8-bit image and a mask of the same size (255 selected or usable, 0 not).
// The pair owns both objects; either may borrow host memory (not owned buffers),
// which the host keeps alive while the pair exists.
#pragma once

#include <cstdint>

#include "imaging/bitmap1.h"
#include "imaging/bitmap3.h"

struct TImageMaskPair {
  TBitmap3U8* image = nullptr;
  TBitmap1Core<unsigned char>* mask = nullptr;

  // Builds the pair over the host's rows (steps are byte distances; srcRows, dstRows
  // and maskData may be null). The image borrows dstRows when they are tightly packed
  // and differ from srcRows; the mask borrows maskData when maskStep equals width and
  // is rewritten to 0/255. False, with both pointers null, when memory runs out.
  static bool CreateFromHost(TImageMaskPair& pair, uint32_t width, uint32_t height, const uint8_t* srcRows,
                             int32_t srcStep, uint8_t* dstRows, int32_t dstStep, uint8_t fillR, uint8_t fillG,
                             uint8_t fillB, uint8_t* maskData, int32_t maskStep, uint8_t maskFill);

  // Deletes the mask and the image; either may already be null.
  static void Free(TImageMaskPair& pair);
};
