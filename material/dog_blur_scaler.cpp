/*
 * Builds a difference-of-Gaussians pyramid from a float image and rebuilds a reweighted image from
 * it. Setup picks the level count and top work size, then BuildPyramid resamples the source if
 * needed and reduces it level by level into the alternating work1_ and work2_ buffers. It stores
 * each band as a level minus the expansion of the next level, and keeps the last level in
 * coarsest_. CombineBands starts from coarsest_ or its cached blur largeScale_, expanding upward
 * and adding each weighted, clipped band. Setup must succeed before CombineBands; Clear and a
 * failed Setup set levels_ to 0, so CombineBands then fails.
 */
#include "material/dog_blur_scaler.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "imaging/clamped_cast.h"
#include "imaging/utilities.h"

namespace {

// The nearer multiple of `multiple`; a tie rounds up.
uint32_t RoundToMultiple(uint32_t side, uint32_t multiple) {
  // Example with multiple 8: side 100 gives down 96 and up 104; the distances are 4 and 4, so the
  // tie returns 104. Side 99 gives distances 3 and 5, so it returns 96.
  const uint32_t down = side / multiple * multiple;
  const uint32_t up = down + multiple;
  return side - down < up - side ? down : up;
}

// Position i of a line of n samples, repeated at the edge or wrapped.
template <bool Wrap>
int Neighbour(int i, int n) {
  // Wrapping corrects only one step past either end, which is all the 3 x 3 kernel asks for.
  // Clamping needs n >= 1.
  if constexpr (Wrap) return i < 0 ? i + n : (i >= n ? i - n : i);
  else return std::clamp(i, 0, n - 1);
}

// The clipped band addition. A neighbour outside the band falls back on a sample of
// the band (the pixel's own row or column, or the opposite edge when wrapped); where
// that sample is the pixel itself it counts with its weighted value e.
template <bool WrapX, bool WrapY>
void AddClippedBandKernel(TBitmap1Core<float>& target, const TBitmap1Core<float>& band, float weight,
                          float threshold) {
  const int width = static_cast<int>(band.GetWidth());
  const int height = static_cast<int>(band.GetHeight());
  // Negative means are bounded by the truncated threshold, positive ones by the float threshold
  // itself.
  const int wholeThreshold = TruncateToInt<int>(threshold);
  for (int y = 0; y < height; ++y) {
    const int rows[3] = {Neighbour<WrapY>(y - 1, height), y, Neighbour<WrapY>(y + 1, height)};
    const float* row = band.RowPtr(y);
    float* out = target.RowPtr(y);
    for (int x = 0; x < width; ++x) {
      const float e = weight * row[x];
      // Small weighted values are added unchanged, without reading any neighbours.
      if (std::fabs(e) <= threshold) {
        out[x] += e;
        continue;
      }
      const int columns[3] = {Neighbour<WrapX>(x - 1, width), x, Neighbour<WrapX>(x + 1, width)};
      float sum = 0.0f;
      for (int r : rows) {
        const float* line = band.RowPtr(r);
        // Neighbours enter unweighted. Only a sample that falls back on the centre counts as e, so
        // with weight 2 at corner (0, 0) the sum is 4 x 20 + 2 x 1 + 2 x 2 - 3 = 83.
        for (int c : columns) sum += (r == y && c == x) ? e : line[c];
      }
      // The constant is 1/9, the mean over nine samples, duplicates included.
      const float mean = sum * 0.11111111f;
      float added = mean;
      // A mean beyond the threshold becomes the threshold minus the parity of its truncated value.
      // Mean 9.22 gives 4 - 1 = 3, and mean -11.1 gives (-11 & 1) - 4 = -3. A mean within range is
      // added instead of e.
      if (mean > threshold) added = threshold - static_cast<float>(TruncateToInt<int>(mean) & 1);
      else if (mean < static_cast<float>(-wholeThreshold))
        added = static_cast<float>((TruncateToInt<int>(mean) & 1) - wholeThreshold);
      out[x] += added;
    }
  }
}

// Level 0 (finest) gets 4, level 1 gets 6 and every coarser level gets 12.
float BandThreshold(int level) { return level == 0 ? 4.0f : level == 1 ? 6.0f : 12.0f; }

}  // namespace

TDOGBlurScalerBitmap1CoreFloat::TDOGBlurScalerBitmap1CoreFloat() = default;

TDOGBlurScalerBitmap1CoreFloat::~TDOGBlurScalerBitmap1CoreFloat() {
  // The band images are owned here, allocated one by one in BuildPyramid.
  for (uint64_t i = 0; i < bands_.count; ++i) delete bands_[i];
}

int32_t TDOGBlurScalerBitmap1CoreFloat::Setup(const TBitmap1Core<float>& source, int32_t requested, bool tileX,
                                              bool tileY) {
  tileX_ = tileX;
  tileY_ = tileY;
  maxValue_ = TruncateToInt<uint32_t>(source.GetMaxValue());
  const uint32_t width = source.GetWidth();
  const uint32_t height = source.GetHeight();
  // A smaller side of 6 allows 2 levels and a side of 7 allows 3. Each level roughly halves the
  // side, so this caps how far the pyramid can shrink.
  const int allowed = BitLength(std::min(width, height) + 1) - 1;
  // A negative request becomes 0 levels.
  levels_ = std::max(0, std::min(requested, allowed));
  // Tiled sides are rounded to a multiple of 2^levels, so every wrapping reduction halves an even
  // side exactly.
  const uint32_t multiple = 1u << levels_;
  topWorkWidth_ = tileX ? RoundToMultiple(width, multiple) : width;
  topWorkHeight_ = tileY ? RoundToMultiple(height, multiple) : height;
  DebugTrace("src size: %ux%u, TopWorkSize: %ux%u", width, height, topWorkWidth_, topWorkHeight_);
  // The old blur belongs to the old coarsest level and must not be reused.
  cachedAmount_ = -1.0f;
  if (!BuildPyramid(source)) {
    levels_ = 0;  // a half-built pyramid must not be combined
    return 0;
  }
  return levels_;
}

bool TDOGBlurScalerBitmap1CoreFloat::Expand(TBitmap1Core<float>& target, const TBitmap1Core<float>& source) const {
  if (tileX_ && tileY_) return target.Expand2xFastWrapXY(source);
  if (tileX_) return target.Expand2xFastWrapX(source);
  if (tileY_) return target.Expand2xFastWrapY(source);
  return target.Expand2xFast(source);
}

// Untiled pyramids alternate the phase from level to level so that the half-pixel
// shifts cancel; the wrapping reductions (a tiled side is a multiple of 2^levels) keep
// the even phase.
bool TDOGBlurScalerBitmap1CoreFloat::Reduce(TBitmap1Core<float>& target, const TBitmap1Core<float>& source,
                                            int32_t level) const {
  if (tileX_ && tileY_) return target.Reduce2xFastWrapXY(source);
  if (tileX_) return target.Reduce2xFastWrapX(source);
  if (tileY_) return target.Reduce2xFastWrapY(source);
  return level % 2 == 0 ? target.Reduce2xFast(source) : target.Reduce2xFastOdd(source);
}

bool TDOGBlurScalerBitmap1CoreFloat::BuildPyramid(const TBitmap1Core<float>& source) {
  const float max = static_cast<float>(maxValue_);
  const TBitmap1Core<float>* level = &source;
  // The source is resampled into work2_ only when its size differs; otherwise the first level
  // reads the source directly.
  if (source.GetWidth() != topWorkWidth_ || source.GetHeight() != topWorkHeight_) {
    if (!work2_.CreateReuse(topWorkWidth_, topWorkHeight_, max) ||
        !work2_.ResizeBilinearAligned(topWorkWidth_, topWorkHeight_, source))
      return false;
    level = &work2_;
  }
  for (int32_t i = 0; i < levels_; ++i) {
    // The next buffer is always the one that level does not point to, so a reduction never writes
    // onto its own input.
    TBitmap1Core<float>& next = level == &work1_ ? work2_ : work1_;
    const uint32_t width = level->GetWidth();
    const uint32_t height = level->GetHeight();
    // Halving rounds up; for example, 7 becomes 4.
    if (!next.CreateReuse((width + 1) / 2, (height + 1) / 2, max)) return false;
    if (!Reduce(next, *level, i)) return false;
    // Bands are allocated only when needed and kept across Setup calls, so later calls reuse their
    // storage.
    if (bands_.count <= static_cast<uint64_t>(i)) {
      auto* band = new (std::nothrow) TBitmap1Core<float>();
      if (band == nullptr) return false;
      // A band that was not appended is not owned yet and is deleted here.
      if (bands_.Append(band) < 0) {
        delete band;
        return false;
      }
    }
    TBitmap1Core<float>& band = *bands_[static_cast<uint64_t>(i)];
    if (!band.CreateReuse(width, height, max) || !Expand(band, next)) return false;
    // The band holds what the reduction lost, so expanding next and adding the band restores this
    // level.
    band.SubtractRect(WholeRect(band), *level, band);
    level = &next;
  }
  if (!coarsest_.CreateReuse(level->GetWidth(), level->GetHeight(), max)) return false;
  coarsest_.CopyPixels(*level);
  // coarsestMin_ and coarsestMax_ are the range that MakeLargeScale maps its blur back onto.
  coarsestMin_ = coarsestMax_ = 0.0f;
  coarsest_.MinMaxRect(coarsestMin_, coarsestMax_, WholeRect(coarsest_));
  return true;
}

bool TDOGBlurScalerBitmap1CoreFloat::BlurTwice(TBitmap1Core<float>& target, int radius) {
  if (!target.CreateReuse(coarsest_.GetWidth(), coarsest_.GetHeight(), static_cast<float>(maxValue_)))
    return false;
  // The second pass blurs target in place.
  return target.BoxBlur(coarsest_, radius, tileX_, tileY_) && target.BoxBlur(target, radius, tileX_, tileY_);
}

// The coarsest level blurred by a radius growing with the amount (0.025 of the
// level's diagonal at 0.7, twice that at 1), then stretched back onto the level's
// own value range.
bool TDOGBlurScalerBitmap1CoreFloat::MakeLargeScale(float amount) {
  cachedAmount_ = -1.0f;  // stays unset unless the image is complete
  const uint32_t width = coarsest_.GetWidth();
  const uint32_t height = coarsest_.GetHeight();
  // The factor grows linearly to 1 at amount 0.7 and more steeply to 2 at amount 1; amount 0.35
  // gives 0.5.
  const float factor = amount <= 0.7f ? amount * 1.4285715f : (amount - 0.7f) * 3.3333333f + 1.0f;
  const float radius = std::sqrt(static_cast<float>(width * width + height * height)) * factor * 0.025f;
  const float whole = std::floor(radius);
  const float fraction = radius - whole;
  const int r = TruncateToInt<int>(whole);
  // A radius within 0.01 of an integer needs one double blur. For example, 2.995 has whole 2 but
  // lies within 0.01 of 3, so it uses radius 3.
  if (std::fabs(fraction) < 0.01f) {
    if (!BlurTwice(largeScale_, r)) return false;
  } else if (std::fabs(radius - (whole + 1.0f)) < 0.01f) {
    if (!BlurTwice(largeScale_, r + 1)) return false;
  } else {
    // For radius 2.3, it blurs with radii 2 and 3 and blends them with percent 70, taken from 1 -
    // fraction. work2_ is only scratch at this point.
    if (!BlurTwice(largeScale_, r) || !BlurTwice(work2_, r + 1)) return false;
    const int percent = std::min(100, TruncateToInt<int>((1.0f - fraction) * 100.0f));
    largeScale_.BlendPercent(percent, WholeRect(largeScale_), work2_, TIntPoint{0, 0});
  }
  float lo = 0.0f;
  float hi = 0.0f;
  largeScale_.MinMaxRect(lo, hi, WholeRect(largeScale_));
  // Mapping the blur's own range onto the coarsest range keeps the blur from flattening contrast.
  largeScale_.RemapLevels(WholeRect(largeScale_), lo, hi, coarsestMin_, coarsestMax_);
  DebugTrace("blurRadius: %f of %ux%u", static_cast<double>(radius), width, height);
  // The cache is set only after every step succeeds.
  cachedAmount_ = amount;
  return true;
}

bool TDOGBlurScalerBitmap1CoreFloat::CombineBands(TBitmap1Core<float>& output, const float weights[3],
                                                  float amount) {
  // Zero levels means there are no bands and no coarsest level to combine.
  if (levels_ == 0) return false;
  const TBitmap1Core<float>* previous = &coarsest_;
  if (std::fabs(amount) > kFloatEpsilon) {
    // The blur is recomputed only when the amount differs from the cached one.
    if (!FloatNearlyEqual(amount, cachedAmount_) && !MakeLargeScale(amount)) return false;
    previous = &largeScale_;
  }
  // When the output already has the top work size, the last expansion writes straight into it and
  // no resample is needed.
  const bool outputIsTop = output.GetWidth() == topWorkWidth_ && output.GetHeight() == topWorkHeight_;
  for (int32_t i = levels_ - 1; i >= 0; --i) {
    const TBitmap1Core<float>& band = *bands_[static_cast<uint64_t>(i)];
    // The target alternates between work buffers so it never equals previous. Starting from
    // coarsest_ or largeScale_, it begins with work2_.
    TBitmap1Core<float>* target = previous == &work2_ ? &work1_ : &work2_;
    if (i == 0 && outputIsTop) target = &output;
    // A buffer is recreated only when its size differs from the band's.
    if ((target->GetWidth() != band.GetWidth() || target->GetHeight() != band.GetHeight()) &&
        !target->CreateReuse(band.GetWidth(), band.GetHeight(), static_cast<float>(maxValue_)))
      return false;
    if (!Expand(*target, *previous)) return false;
    // Requests for more than three levels reuse the large-detail weight.
    const float weight = weights[std::min(i, 2)];
    // A zero weight skips the band scan entirely.
    if (weight != 0.0f) AddBand(*target, band, weight, BandThreshold(i));
    previous = target;
  }
  // Otherwise the top level is resampled to the output size, such as a tiled width of 104 back to
  // 100.
  if (previous != &output) return output.ResizeBilinearAligned(output.GetWidth(), output.GetHeight(), *previous);
  return true;
}

void TDOGBlurScalerBitmap1CoreFloat::AddBand(TBitmap1Core<float>& target, const TBitmap1Core<float>& band,
                                             float weight, float threshold) const {
  if (tileX_ && tileY_) AddClippedBandWrapXY(target, band, weight, threshold);
  else if (tileX_) AddClippedBandWrapX(target, band, weight, threshold);
  else if (tileY_) AddClippedBandWrapY(target, band, weight, threshold);
  else AddClippedBand(target, band, weight, threshold);
}

void TDOGBlurScalerBitmap1CoreFloat::Clear() {
  const float max = static_cast<float>(maxValue_);
  // The band objects are kept and only shrunk, so the next Setup reuses them.
  for (uint64_t i = 0; i < bands_.count; ++i) bands_[i]->Create(1, 1, max);
  coarsest_.Create(1, 1, max);
  largeScale_.Create(1, 1, max);
  work1_.Create(1, 1, max);
  work2_.Create(1, 1, max);
  cachedAmount_ = -1.0f;
  levels_ = 0;  // the shrunken images no longer form a pyramid
}

void TDOGBlurScalerBitmap1CoreFloat::AddClippedBand(TBitmap1Core<float>& target, const TBitmap1Core<float>& band,
                                                    float weight, float threshold) {
  // The template flags select clamped or wrapped neighbours per axis at compile time.
  AddClippedBandKernel<false, false>(target, band, weight, threshold);
}

void TDOGBlurScalerBitmap1CoreFloat::AddClippedBandWrapX(TBitmap1Core<float>& target,
                                                         const TBitmap1Core<float>& band, float weight,
                                                         float threshold) {
  AddClippedBandKernel<true, false>(target, band, weight, threshold);
}

void TDOGBlurScalerBitmap1CoreFloat::AddClippedBandWrapY(TBitmap1Core<float>& target,
                                                         const TBitmap1Core<float>& band, float weight,
                                                         float threshold) {
  AddClippedBandKernel<false, true>(target, band, weight, threshold);
}

void TDOGBlurScalerBitmap1CoreFloat::AddClippedBandWrapXY(TBitmap1Core<float>& target,
                                                          const TBitmap1Core<float>& band, float weight,
                                                          float threshold) {
  AddClippedBandKernel<true, true>(target, band, weight, threshold);
}
