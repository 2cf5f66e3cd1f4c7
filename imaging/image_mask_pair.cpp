/*
 * Wraps a host's RGB rows and optional mask in an image and a mask of equal size, borrowing host
 * buffers when their layout allows and otherwise making owned copies. CreateFromHost builds the
 * image first, then the mask, whose zero entries also paint image pixels with the fill colour;
 * failures after the image is allocated go through Free.
 */
#include "imaging/image_mask_pair.h"

#include <cstring>
#include <new>

namespace {

// Steps are signed byte distances, multiplied as ptrdiff_t so each row offset is computed in
// pointer width rather than int32_t.
void CopyRows(uint8_t* dst, int32_t dstStep, const uint8_t* src, int32_t srcStep, uint32_t rowBytes,
              uint32_t height) {
  for (uint32_t y = 0; y < height; ++y)
    std::memcpy(dst + static_cast<ptrdiff_t>(y) * dstStep, src + static_cast<ptrdiff_t>(y) * srcStep, rowBytes);
}

}  // namespace

bool TImageMaskPair::CreateFromHost(TImageMaskPair& pair, uint32_t width, uint32_t height, const uint8_t* srcRows,
                                    int32_t srcStep, uint8_t* dstRows, int32_t dstStep, uint8_t fillR,
                                    uint8_t fillG, uint8_t fillB, uint8_t* maskData, int32_t maskStep,
                                    uint8_t maskFill) {
  pair.image = new (std::nothrow) TBitmap3U8();
  if (pair.image == nullptr) return false;
  const uint32_t rowBytes = width * 3;
  // The input goes into the output rows first, so a borrowed output already holds the input; with
  // srcRows == dstRows nothing is copied.
  if (srcRows != nullptr && dstRows != nullptr && srcRows != dstRows)
    CopyRows(dstRows, dstStep, srcRows, srcStep, rowBytes, height);

  // Only tight rows are borrowed: width 4 gives rowBytes 12, so dstStep 12 attaches and dstStep 16
  // falls to an owned copy; in-place rows (dst == src) are never borrowed.
  if (dstRows != nullptr && dstRows != srcRows && static_cast<uint32_t>(dstStep) == rowBytes) {
    pair.image->Attach(dstRows, width, height, static_cast<uint32_t>(dstStep), 0);
    pair.image->SetMaxValue(255);
  } else {
    if (!pair.image->Create(width, height, 255, 0)) {
      Free(pair);
      return false;
    }
    // Here dstRows is either the input itself or padded rows that already hold its copy.
    if (dstRows != nullptr)
      CopyRows(static_cast<uint8_t*>(pair.image->GetPixels()), static_cast<int32_t>(pair.image->GetStride()),
               dstRows, dstStep, rowBytes, height);
    else
      pair.image->Fill(fillR, fillG, fillB);
  }

  pair.mask = new (std::nothrow) TBitmap1Core<unsigned char>();
  if (pair.mask == nullptr) {
    Free(pair);
    return false;
  }
  if (maskData != nullptr && static_cast<uint32_t>(maskStep) == width) {
    pair.mask->Attach(maskData, width, height, static_cast<uint32_t>(maskStep));
    pair.mask->SetMax(255);
    for (uint32_t y = 0; y < height; ++y) {
      uint8_t* m = pair.mask->RowPtr(static_cast<int>(y));
      uint8_t* p = pair.image->Pixel(0, static_cast<int>(y));
      for (uint32_t x = 0; x < width; ++x, p += 3) {
        // Only 0 paints the fill colour; a value such as 128 keeps the pixel yet is cleared to 0
        // on the next line.
        if (m[x] == 0) {
          p[0] = fillR;
          p[1] = fillG;
          p[2] = fillB;
        }
        if (m[x] != 255) m[x] = 0;
      }
    }
  } else {
    if (!pair.mask->Create(width, height, 255, 0)) {
      Free(pair);
      return false;
    }
    pair.mask->Fill(maskFill);
  }
  return true;
}

// delete on null does nothing, so a second Free or one on a half-built pair is harmless.
void TImageMaskPair::Free(TImageMaskPair& pair) {
  delete pair.mask;
  pair.mask = nullptr;
  delete pair.image;
  pair.image = nullptr;
}
