// NOT YET BUILT: placeholders that fail, replaced by the real operations.
#pragma once

#include "imaging/bitmap1.h"

template <class T>
bool TBitmap1Core<T>::RotateBilinear(float, const TBitmap1Core&) { return false; }
template <class T>
void TBitmap1Core<T>::Expand2xNearest(const TBitmap1Core&) {}
template <class T>
void TBitmap1Core<T>::Expand2xNearestRect(const TIntRect&, const TBitmap1Core&, TIntPoint) {}
template <class T>
bool TBitmap1Core<T>::ResizeBilinear(uint32_t, uint32_t, const TBitmap1Core&) { return false; }
template <class T>
bool TBitmap1Core<T>::ResizeBilinearAligned(uint32_t, uint32_t, const TBitmap1Core&) { return false; }
template <class T>
bool TBitmap1Core<T>::ResizeNearest(uint32_t, uint32_t, const TBitmap1Core&) { return false; }
