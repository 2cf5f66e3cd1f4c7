// One FreeImage image, released when replaced or when the holder goes.
#pragma once

#include "imaging/free_image.h"

class TDib {
 public:
  explicit TDib(FIBITMAP* dib) : dib_(dib) {}
  ~TDib() {
    if (dib_ != nullptr) FreeImage_Unload(dib_);
  }
  TDib(const TDib&) = delete;
  TDib& operator=(const TDib&) = delete;
  FIBITMAP* Get() const { return dib_; }
  FIBITMAP* Release() {
    FIBITMAP* dib = dib_;
    dib_ = nullptr;
    return dib;
  }
  // Takes next in place of the present image; false (present image kept) when next is null.
  bool Replace(FIBITMAP* next) {
    if (next == nullptr) return false;
    FreeImage_Unload(dib_);
    dib_ = next;
    return true;
  }

 private:
  FIBITMAP* dib_;
};
