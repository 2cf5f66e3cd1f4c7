// NOT YET BUILT: the mixed-type arithmetic of TBitmap3U8 and TBitmap3S16.
#include "imaging/bitmap3.h"

void TBitmap3U8::AddSignedRect(const TIntRect&, const TBitmap3U8&, const TBitmap3S16&) {}
void TBitmap3S16::SubtractUnsignedRect(const TIntRect&, const TBitmap3U8&, const TBitmap3U8&) {}
