// NOT YET BUILT: placeholders that fail, replaced by the real operations.
#pragma once

#include "imaging/bitmap3.h"

template <class T>
void TBitmap3Store<T>::SetPixel(int /*x*/, int /*y*/, int /*r*/, int /*g*/, int /*b*/) { }

template <class T>
void TBitmap3Store<T>::GetPixel(int /*x*/, int /*y*/, int& /*r*/, int& /*g*/, int& /*b*/) const { }

template <class T>
void TBitmap3Store<T>::AdjustSaturation(float /*s*/, float /*wr*/, float /*wg*/, float /*wb*/, const TBitmap3& /*src*/) { }

template <class T>
void TBitmap3Store<T>::ApplyColourMatrix(const TColourMatrix& /*matrix*/, const TBitmap3& /*src*/) { }

template <class T>
void TBitmap3Store<T>::Fill(int /*r*/, int /*g*/, int /*b*/) { }

template <class T>
void TBitmap3Store<T>::FillRect(const TIntRect& /*rect*/, int /*r*/, int /*g*/, int /*b*/) { }

template <class T>
void TBitmap3Store<T>::AdjustBrightness(int /*percent*/) { }

template <class T>
bool TBitmap3Store<T>::IsUniform(int /*r*/, int /*g*/, int /*b*/) const { return false; }

template <class T>
bool TBitmap3Store<T>::IsRectUniform(const TIntRect& /*rect*/, int /*r*/, int /*g*/, int /*b*/) const { return false; }

template <class T>
void TBitmap3Store<T>::DrawRectOutline(const TIntRect& /*rect*/, int /*r*/, int /*g*/, int /*b*/) { }

template <class T>
void TBitmap3Store<T>::DrawLine(TIntPoint /*p0*/, TIntPoint /*p1*/, int /*r*/, int /*g*/, int /*b*/) { }
