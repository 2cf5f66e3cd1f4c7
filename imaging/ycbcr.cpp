// Split of 8-bit RGB into JPEG YCbCr planes and back (16.16 fixed point, arithmetic
// shifts), and the seed equalisation of light and colour built on it.
#include <algorithm>

#include "imaging/bitmap3.h"
#include "imaging/clamped_cast.h"

namespace {

using TPlane = TBitmap1Core<unsigned char>;

unsigned char LumaOf(int r, int g, int b) {
  // The 16.16 weights sum to 65535 and a half is added for rounding, so white gives (255 · 65535 +
  // 32768) >> 16 = 255 and no cap is needed.
  return static_cast<unsigned char>((19595 * r + 38469 * g + 7471 * b + 32768) >> 16);
}

unsigned char BlueDifferenceOf(int r, int g, int b) {
  // The weights sum to 1, so any grey v gives (v + 32768) >> 16 = 0, hence 128. Pure blue reaches
  // 256 and is capped. The minimum, at r = g = 255 and b = 0, is 1.
  return static_cast<unsigned char>(std::min(((32768 * b - 21709 * g - 11058 * r + 32768) >> 16) + 128, 255));
}

unsigned char RedDifferenceOf(int r, int g, int b) {
  // Pure red is capped the same way. Pure blue gives (−5328 · 255 + 32768) >> 16 = −21, so 107.
  return static_cast<unsigned char>(std::min(((32768 * r - 27439 * g - 5328 * b + 32768) >> 16) + 128, 255));
}

}  // namespace

// rect is in plane coordinates and srcPoint is its top-left in the source. Each non-null plane
// gets the same rect, and a null plane is skipped.
void SplitYCbCrRect(TPlane* y, TPlane* cb, TPlane* cr, const TIntRect& rect, const TBitmap3U8& src,
                    TIntPoint srcPoint) {
  for (int k = 0; k < rect.Height(); ++k) {
    const uint8_t* in = src.Pixel(srcPoint.x, srcPoint.y + k);
    unsigned char* outY = y != nullptr ? y->PixelPtr(rect.left, rect.top + k) : nullptr;
    unsigned char* outCb = cb != nullptr ? cb->PixelPtr(rect.left, rect.top + k) : nullptr;
    unsigned char* outCr = cr != nullptr ? cr->PixelPtr(rect.left, rect.top + k) : nullptr;
    for (int x = 0; x < rect.Width(); ++x, in += 3) {
      if (outY != nullptr) outY[x] = LumaOf(in[0], in[1], in[2]);
      if (outCb != nullptr) outCb[x] = BlueDifferenceOf(in[0], in[1], in[2]);
      if (outCr != nullptr) outCr[x] = RedDifferenceOf(in[0], in[1], in[2]);
    }
  }
}

void SplitYCbCr(TPlane* y, TPlane* cb, TPlane* cr, const TBitmap3U8& src) {
  const TPlane* first = y != nullptr ? y : (cb != nullptr ? cb : cr);
  // The size comes from the first non-null plane, and the source must cover it.
  if (first == nullptr) return;
  const TIntRect rect{0, 0, static_cast<int32_t>(first->GetWidth()),
                      static_cast<int32_t>(first->GetHeight())};
  SplitYCbCrRect(y, cb, cr, rect, src, TIntPoint{0, 0});
}

void TBitmap3U8::MergeYCbCrRect(const TIntRect& rect, const TPlane& y, const TPlane& cb, const TPlane& cr,
                                TIntPoint planePoint) {
  for (int k = 0; k < rect.Height(); ++k) {
    uint8_t* out = Pixel(rect.left, rect.top + k);
    const unsigned char* inY = y.PixelPtr(planePoint.x, planePoint.y + k);
    const unsigned char* inCb = cb.PixelPtr(planePoint.x, planePoint.y + k);
    const unsigned char* inCr = cr.PixelPtr(planePoint.x, planePoint.y + k);
    for (int x = 0; x < rect.Width(); ++x, out += 3) {
      const int luma = 65536 * inY[x];
      // Each offset folds in the centring of chroma at 128 and a half for rounding: 11728000 =
      // 91881 · 128 − 32768. Planes 29, 255 and 107 give red 3811 >> 16 = 0 and blue 16681695 >>
      // 16 = 254.
      out[0] = ClampToByte((luma + 91881 * inCr[x] - 11728000) >> 16);
      out[1] = ClampToByte((luma - 22553 * inCb[x] - 46801 * inCr[x] + 8910080) >> 16);
      out[2] = ClampToByte((luma + 116129 * inCb[x] - 14831744) >> 16);
    }
  }
}

void TBitmap3U8::MergeYCbCr(const TPlane& y, const TPlane& cb, const TPlane& cr) {
  MergeYCbCrRect(WholeRect(y), y, cb, cr, TIntPoint{0, 0});
}

// Luminance (light) and chrominance (colour) each get a 50 % high-pass and a 2.5 %
// clip at both ends, stretched back onto the source plane's own clipped range.
bool TBitmap3U8::EqualizeLightAndColour(const TBitmap3U8& src, bool light, bool colour, bool wrapX,
                                        bool wrapY) {
  // src may be this image. With no flags nothing is copied. Otherwise every read of src ends in
  // SplitYCbCr before MergeYCbCr writes, which fills src's size and so needs this image to be at
  // least that large.
  if (!light && !colour) {
    if (&src != this) CopyPixels(src);
    return true;
  }
  const uint32_t width = src.GetWidth();
  const uint32_t height = src.GetHeight();
  TPlane split[3];
  for (TPlane& plane : split)
    if (!plane.Create(width, height, 255)) return false;
  SplitYCbCr(&split[0], &split[1], &split[2], src);

  TPlane stretched[3];
  const TPlane* merged[3] = {&split[0], &split[1], &split[2]};
  for (int i = 0; i < 3; ++i) {
    // A plane left out keeps its split copy, which the merge turns back into the source's
    // component up to rounding.
    if (i == 0 ? !light : !colour) continue;
    if (!stretched[i].Create(width, height, 255) ||
        !TPlane::StretchLevels(stretched[i], split[i], 50, 25, -1, -1, wrapX, wrapY))
      return false;
    merged[i] = &stretched[i];
  }
  MergeYCbCr(*merged[0], *merged[1], *merged[2]);
  return true;
}
