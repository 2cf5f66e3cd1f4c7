// NOT YET BUILT: placeholders that fail, replaced by the real operations.
#pragma once

#include "imaging/bitmap3.h"

template <class T>
int TBitmap3Store<T>::LoadFromMemory(const void* /*data*/, size_t /*byteSize*/, uint32_t /*max*/, int* /*format*/) { return -1; }

template <class T>
int TBitmap3Store<T>::LoadFileW(const wchar_t* /*path*/, uint32_t /*max*/, int* /*format*/) { return -1; }

template <class T>
int TBitmap3Store<T>::LoadFile(const char* /*path*/, uint32_t /*max*/, int* /*format*/) { return -1; }

template <class T>
bool TBitmap3Store<T>::SaveW(const wchar_t* /*path*/, TImageFileFormat /*format*/, int /*flags*/) { return false; }

template <class T>
bool TBitmap3Store<T>::SaveRectW(const TIntRect& /*rect*/, const wchar_t* /*path*/, TImageFileFormat /*format*/, int /*flags*/) { return false; }

template <class T>
bool TBitmap3Store<T>::Save(const char* /*path*/, TImageFileFormat /*format*/, int /*flags*/) { return false; }

template <class T>
bool TBitmap3Store<T>::SaveRect(const TIntRect& /*rect*/, const char* /*path*/, TImageFileFormat /*format*/, int /*flags*/) { return false; }
