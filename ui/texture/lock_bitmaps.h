// The seed scale lock button's faces, whole PNG files held in the program and decoded
// with LoadBitmapFromMemory.
#pragma once

extern const unsigned char kLockedPng[];
extern const int kLockedPngSize;
extern const unsigned char kUnlockedPng[];
extern const int kUnlockedPngSize;
