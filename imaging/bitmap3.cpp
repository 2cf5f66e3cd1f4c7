// Explicit instantiation of the three pixel classes. The operations are defined by
// family in the bitmap3_*.inl files included here, so the class is instantiated once.
#include "imaging/bitmap3.h"

#include <new>

#include "imaging/bitmap3_store.inl"
#include "imaging/bitmap3_geometry.inl"
#include "imaging/bitmap3_pyramid.inl"
#include "imaging/bitmap3_colour.inl"
#include "imaging/bitmap3_file.inl"

template class TBitmap3Store<uint8_t>;
template class TBitmap3Store<int16_t>;
template class TBitmap3Store<float>;

TBitmap3* NewBitmap3(TPixelType type) {
  switch (type) {
    case kPixelU8: return new (std::nothrow) TBitmap3U8();
    case kPixelS16: return new (std::nothrow) TBitmap3S16();
    case kPixelFloat: return new (std::nothrow) TBitmap3Float();
    default: return nullptr;
  }
}
