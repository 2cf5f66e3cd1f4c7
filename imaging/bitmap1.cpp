// Explicit instantiation of the single-channel images. The operations are defined by
// family in the bitmap1_*.inl files included here, so the class is instantiated once.
#include "imaging/bitmap1.h"

#include "imaging/bitmap1_store.inl"
#include "imaging/bitmap1_geometry.inl"
#include "imaging/bitmap1_mask_region.inl"
#include "imaging/bitmap1_levels.inl"
#include "imaging/bitmap1_planes.inl"

template class TBitmap1Core<unsigned char>;
template class TBitmap1Core<short>;
template class TBitmap1Core<int>;
template class TBitmap1Core<float>;
