// TDOGBlurScalerBitmap1CoreFloat: a difference-of-Gaussians (Laplacian) pyramid of a
// float image (values 0..255): band images from fine to coarse and the coarsest
// Gaussian level. CombineBands rebuilds an image from the coarsest level, blurred by
// an amount, and the bands, each weighted with large values clipped.
//
// Every image made here is float with maximum 255.0; band values are signed. On a
// tiled axis every kernel (reductions, expansions, blurs, band additions) wraps
// around, so that the combined image of a tiling source tiles too.
#pragma once

#include <cstdint>

#include "imaging/bitmap1.h"
#include "synthesis/grow_array.h"

class TDOGBlurScalerBitmap1CoreFloat {
 public:
  TDOGBlurScalerBitmap1CoreFloat();
  ~TDOGBlurScalerBitmap1CoreFloat();
  TDOGBlurScalerBitmap1CoreFloat(const TDOGBlurScalerBitmap1CoreFloat&) = delete;
  TDOGBlurScalerBitmap1CoreFloat& operator=(const TDOGBlurScalerBitmap1CoreFloat&) = delete;

  // Builds the pyramid with at most `requested` levels (fewer for a small source).
  // On a tiled axis the top work side is the nearest multiple of 2^levels (a tie
  // rounds up) and the source is resampled to it. Returns the levels used, 0 when
  // the pyramid cannot be built.
  int32_t Setup(const TBitmap1Core<float>& source, int32_t requested, bool tileX, bool tileY);
  virtual bool BuildPyramid(const TBitmap1Core<float>& source);
  // output (already of the wanted size) := the coarsest level blurred for `amount`
  // (0 = unblurred; the blur is cached for the next call with the same amount), plus
  // each band times its weight (fine, medium, large) with large values clipped.
  bool CombineBands(TBitmap1Core<float>& output, const float weights[3], float amount);
  // Every image becomes 1 x 1; the band list keeps its entries.
  void Clear();

  // target += weight x band, values above the threshold replaced by the mean of
  // their 3 x 3 neighbourhood held within the threshold. One kernel over the wrap flags.
  static void AddClippedBand(TBitmap1Core<float>& target, const TBitmap1Core<float>& band, float weight,
                             float threshold);
  static void AddClippedBandWrapX(TBitmap1Core<float>& target, const TBitmap1Core<float>& band, float weight,
                                  float threshold);
  static void AddClippedBandWrapY(TBitmap1Core<float>& target, const TBitmap1Core<float>& band, float weight,
                                  float threshold);
  static void AddClippedBandWrapXY(TBitmap1Core<float>& target, const TBitmap1Core<float>& band,
                                   float weight, float threshold);

  uint32_t GetTopWorkWidth() const { return topWorkWidth_; }
  uint32_t GetTopWorkHeight() const { return topWorkHeight_; }
  const TBitmap1Core<float>& GetCoarsestLevel() const { return coarsest_; }

 private:
  bool Reduce(TBitmap1Core<float>& target, const TBitmap1Core<float>& source, int32_t level) const;
  bool Expand(TBitmap1Core<float>& target, const TBitmap1Core<float>& source) const;
  void AddBand(TBitmap1Core<float>& target, const TBitmap1Core<float>& band, float weight,
               float threshold) const;
  bool MakeLargeScale(float amount);
  bool BlurTwice(TBitmap1Core<float>& target, int radius);

  TGrowArray<TBitmap1Core<float>*> bands_{48};
  int32_t levels_ = 0;
  uint32_t maxValue_ = 255;
  uint32_t topWorkWidth_ = 0;
  uint32_t topWorkHeight_ = 0;
  TBitmap1Core<float> coarsest_;
  float coarsestMin_ = 0.0f;
  float coarsestMax_ = 0.0f;
  TBitmap1Core<float> largeScale_;
  float cachedAmount_ = -1.0f;
  TBitmap1Core<float> work1_;
  TBitmap1Core<float> work2_;
  bool tileX_ = false;
  bool tileY_ = false;
};
