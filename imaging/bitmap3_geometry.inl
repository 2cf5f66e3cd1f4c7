// NOT YET BUILT: placeholders that fail, replaced by the real operations.
#pragma once

#include "imaging/bitmap3.h"

#include <cstring>

template <class T>
void TBitmap3Store<T>::CopyRect(TIntPoint dstPoint, const TBitmap3& src, const TIntRect& srcRect) {
  const auto& from = static_cast<const TBitmap3Store&>(src);
  const size_t bytes = static_cast<size_t>(srcRect.Width()) * 3 * sizeof(T);
  for (int k = 0; k < srcRect.Height(); ++k)
    std::memmove(Pixel(dstPoint.x, dstPoint.y + k), from.Pixel(srcRect.left, srcRect.top + k), bytes);
}

template <class T>
void TBitmap3Store<T>::CopyFrom(const TBitmap3& src) {
  CopyRect(TIntPoint{0, 0}, src,
           TIntRect{0, 0, static_cast<int32_t>(src.GetWidth()), static_cast<int32_t>(src.GetHeight())});
}

template <class T>
void TBitmap3Store<T>::CopyFromAt(TIntPoint point, const TBitmap3& src) {
  CopyRect(point, src, TIntRect{0, 0, static_cast<int32_t>(src.GetWidth()), static_cast<int32_t>(src.GetHeight())});
}

template <class T>
void TBitmap3Store<T>::CopyBlock(const TIntRect& dstRect, const TBitmap3& src, TIntPoint srcPoint) {
  CopyRect(TIntPoint{dstRect.left, dstRect.top}, src,
           TIntRect{srcPoint.x, srcPoint.y, srcPoint.x + dstRect.Width(), srcPoint.y + dstRect.Height()});
}

template <class T>
bool TBitmap3Store<T>::RotateQuarter(int /*angle*/, const TBitmap3& /*src*/) { return false; }

template <class T>
bool TBitmap3Store<T>::Mirror(bool /*topBottom*/, const TBitmap3& /*src*/) { return false; }

template <class T>
bool TBitmap3Store<T>::Transform(int /*code*/, TBitmap3* /*dst*/) { return false; }

template <class T>
bool TBitmap3Store<T>::RotateNearest(float /*angle*/, const TBitmap3& /*src*/) { return false; }

template <class T>
bool TBitmap3Store<T>::RotateBilinear(float /*angle*/, const TBitmap3& /*src*/) { return false; }

template <class T>
void TBitmap3Store<T>::CopyRectWrapDst(TIntPoint /*dstPoint*/, const TBitmap3& /*src*/, const TIntRect& /*srcRect*/) { }

template <class T>
void TBitmap3Store<T>::CopyFromWrapDst(TIntPoint /*dstPoint*/, const TBitmap3& /*src*/) { }

template <class T>
void TBitmap3Store<T>::CopyBlockWrapSrc(const TIntRect& /*dstRect*/, const TBitmap3& /*src*/, TIntPoint /*srcPoint*/) { }

template <class T>
void TBitmap3Store<T>::CopyFromWrapSrc(const TBitmap3& /*src*/, TIntPoint /*srcPoint*/) { }

template <class T>
bool TBitmap3Store<T>::Roll(TIntPoint /*offset*/) { return false; }

template <class T>
void TBitmap3Store<T>::Expand2xNearest(const TBitmap3& /*src*/) { }

template <class T>
void TBitmap3Store<T>::Expand2xNearestRect(const TIntRect& /*dstRect*/, const TBitmap3& /*src*/, TIntPoint /*srcPoint*/) { }

template <class T>
bool TBitmap3Store<T>::Resize(uint32_t /*width*/, uint32_t /*height*/, const TBitmap3& /*src*/) { return false; }

template <class T>
void TBitmap3Store<T>::WarpQuad(TIntPoint /*p0*/, TIntPoint /*p1*/, TIntPoint /*p2*/, TIntPoint /*p3*/, const TBitmap3& /*src*/) { }

template <class T>
void TBitmap3Store<T>::WarpQuadRect(const TIntRect& /*dstRect*/, TIntPoint /*p0*/, TIntPoint /*p1*/, TIntPoint /*p2*/, TIntPoint /*p3*/, const TBitmap3& /*src*/) { }

template <class T>
void TBitmap3Store<T>::WarpQuadBilinear(TIntPoint /*p0*/, TIntPoint /*p1*/, TIntPoint /*p2*/, TIntPoint /*p3*/, const TBitmap3& /*src*/) { }

template <class T>
void TBitmap3Store<T>::WarpQuadBilinearRect(const TIntRect& /*dstRect*/, TIntPoint /*p0*/, TIntPoint /*p1*/, TIntPoint /*p2*/, TIntPoint /*p3*/, const TBitmap3& /*src*/) { }
