// NOT YET BUILT: placeholders that fail, replaced by the real operations.
#pragma once

#include "imaging/bitmap3.h"

template <class T>
void TBitmap3Store<T>::BlendRect(const TIntRect& /*dstRect*/, const TBitmap3& /*a*/, TIntPoint /*pointA*/, const TBitmap3& /*b*/, TIntPoint /*pointB*/, const TBitmap1Core<float>& /*mask*/, TIntPoint /*pointMask*/) { }

template <class T>
void TBitmap3Store<T>::Blend(const TBitmap3& /*a*/, const TBitmap3& /*b*/, const TBitmap1Core<float>& /*mask*/) { }

template <class T>
void TBitmap3Store<T>::BlendClampedRect(const TIntRect& /*dstRect*/, const TBitmap3& /*a*/, TIntPoint /*pointA*/, const TBitmap3& /*b*/, TIntPoint /*pointB*/, const TBitmap1Core<float>& /*mask*/, TIntPoint /*pointMask*/) { }

template <class T>
void TBitmap3Store<T>::BlendClamped(const TBitmap3& /*a*/, const TBitmap3& /*b*/, const TBitmap1Core<float>& /*mask*/) { }

template <class T>
void TBitmap3Store<T>::SelectRect(const TIntRect& /*dstRect*/, const TBitmap3& /*a*/, TIntPoint /*pointA*/, const TBitmap3& /*b*/, TIntPoint /*pointB*/, const TBitmap1Core<float>& /*mask*/, TIntPoint /*pointMask*/, float /*threshold*/) { }

template <class T>
void TBitmap3Store<T>::Select(const TBitmap3& /*a*/, const TBitmap3& /*b*/, const TBitmap1Core<float>& /*mask*/, float /*threshold*/) { }

template <class T>
void TBitmap3Store<T>::SubtractRect(const TIntRect& /*rect*/, const TBitmap3& /*a*/, const TBitmap3& /*b*/) { }

template <class T>
void TBitmap3Store<T>::Subtract(const TBitmap3& /*a*/, const TBitmap3& /*b*/) { }

template <class T>
void TBitmap3Store<T>::AddRect(const TIntRect& /*rect*/, const TBitmap3& /*a*/, const TBitmap3& /*b*/) { }

template <class T>
void TBitmap3Store<T>::Add(const TBitmap3& /*a*/, const TBitmap3& /*b*/) { }

template <class T>
void TBitmap3Store<T>::AddSaturatedRect(const TIntRect& /*rect*/, const TBitmap3& /*a*/, const TBitmap3& /*b*/) { }

template <class T>
void TBitmap3Store<T>::AddSaturated(const TBitmap3& /*a*/, const TBitmap3& /*b*/) { }

template <class T>
void TBitmap3Store<T>::Reduce3x3Rect(const TIntRect& /*dstRect*/, const TBitmap3& /*src*/, const TIntRect& /*srcRect*/, int /*unused*/) { }

template <class T>
void TBitmap3Store<T>::Reduce3x3(const TBitmap3& /*src*/, int /*unused*/) { }

template <class T>
void TBitmap3Store<T>::Reduce5x5Rect(const TIntRect& /*dstRect*/, const TBitmap3& /*src*/, const TIntRect& /*srcRect*/, bool /*kernelB*/, bool /*oddPhase*/) { }

template <class T>
void TBitmap3Store<T>::Reduce5x5(const TBitmap3& /*src*/, bool /*kernelB*/, bool /*oddPhase*/) { }

template <class T>
void TBitmap3Store<T>::Expand5x5Rect(const TIntRect& /*dstRect*/, const TBitmap3& /*src*/, bool /*kernelB*/) { }

template <class T>
void TBitmap3Store<T>::Expand5x5(const TBitmap3& /*src*/, bool /*kernelB*/) { }

template <class T>
bool TBitmap3Store<T>::Blur5x5() { return false; }

template <class T>
bool TBitmap3Store<T>::Reduce2xFast(const TBitmap3& /*src*/) { return false; }

template <class T>
bool TBitmap3Store<T>::Reduce2xFastOdd(const TBitmap3& /*src*/) { return false; }

template <class T>
bool TBitmap3Store<T>::Expand2xFast(const TBitmap3& /*src*/) { return false; }
