/*
 * Turns an RGB source into normal, displacement, specular and diffuse maps through a height plane
 * derived from the source's luminance. The setters store only changed values and record the lowest
 * dirty stage in stage_ and the dirty leaf maps in dirtyLeaves_; the diffuse map has its own flag.
 * Update walks forward from there: PrepareSource builds the stretched luminance and the band
 * pyramid, and CalcHeightMap combines the bands into float and byte heights. The leaf makers then
 * read those heights. In one-map-at-a-time mode, mapsToCome_ records which maps are still to be
 * asked for, and ReleaseUnreadImages frees every plane that none of them reads.
 */
#include "material/material_engine.h"

#include <algorithm>
#include <cmath>

#include "imaging/clamped_cast.h"
#include "imaging/utilities.h"
#include "material/map_kernels.h"

namespace {

// These are the same bits Update returns. The leaf for stage s is kNormalBit << (s - 3): stage 4
// gives 4, stage 5 gives 8.
constexpr uint32_t kDiffuseBit = 1;
constexpr uint32_t kNormalBit = 2;
constexpr uint32_t kDisplacementBit = 4;
constexpr uint32_t kSpecularBit = 8;
constexpr uint32_t kLeafBits = kNormalBit | kDisplacementBit | kSpecularBit;

// Stores value when it differs (exact comparison); true when it did.
template <class T>
bool Store(T& field, T value) {
  if (field == value) return false;
  field = value;
  return true;
}

}  // namespace

TMaterialEngine::TMaterialEngine(TProcessingContext* context, TMaterialEngineVariant variant)
    : context_(context), variant_(variant) {}

TMaterialEngine::~TMaterialEngine() = default;

// The source is borrowed only in one-map mode without resizing. Otherwise workSource_ is an owned
// copy, resized when a size is given.
bool TMaterialEngine::SetSource(const TBitmap3U8& source, uint32_t width, uint32_t height) {
  const uint32_t sourceWidth = source.GetWidth();
  const uint32_t sourceHeight = source.GetHeight();
  // Resizing needs both sizes non-zero; a single zero keeps the source's own size.
  const bool resize = width != 0 && height != 0;
  if (!resize) {
    width = sourceWidth;
    height = sourceHeight;
  }
  const uint32_t maxValue = static_cast<uint32_t>(source.GetMaxValue());
  if (oneMapAtATime_ && !resize) {
    // The engine only reads its work source.
    workSource_.Attach(source.GetPixels(), width, height, source.GetStride(), maxValue);
  } else {
    if (!workSource_.CreateReuse(width, height, maxValue)) return false;
    if (resize) {
      if (!workSource_.Resize(width, height, source)) return false;
    } else {
      workSource_.CopyFrom(source);
    }
  }
  const float floatMax = static_cast<float>(maxValue);
  const auto byteMax = static_cast<unsigned char>(maxValue);
  // One map at a time, each stage makes its planes when it runs.
  if (!oneMapAtATime_ &&
      (!floatSource_.CreateReuse(width, height, floatMax) || !floatHeight_.CreateReuse(width, height, floatMax) ||
       !height_.CreateReuse(width, height, byteMax) || !luminance_.CreateReuse(width, height, byteMax)))
    return false;

  // Only now, with every image at the new size, does the new work size hold.
  const uint32_t sourceArea = sourceWidth * sourceHeight;
  const uint32_t workArea = width * height;
  workWidth_ = width;
  workHeight_ = height;
  maxValue_ = maxValue;
  // For a 2000 x 1000 source worked at 1000 x 500, the area ratio is 4 and the scale factor 1 /
  // sqrt(4) = 0.5.
  scaleFactor_ = resize ? 1.0 / std::sqrt(static_cast<double>(sourceArea) / static_cast<double>(workArea)) : 1.0;
  // This uses the source area, not the work area: a 2048 x 2048 source is 4 x 2^20 pixels, which
  // gives a factor of 2.
  megapixelFactor_ = std::sqrt(static_cast<double>(sourceArea) * (1.0 / 1048576.0));
  MarkStage(1);
  diffuseDirty_ = 1;
  return true;
}

// stage_ keeps the lowest stage marked since the last Update, with 0 meaning clean. A base stage
// (1 or 2) replaces the leaf set with all three leaves, and a leaf stage adds its own bit. For
// example, MarkStage(5) and then MarkStage(4) leave stage_ 4 with bits 8 | 4.
void TMaterialEngine::MarkStage(int32_t stage) {
  // One map at a time, the pyramid goes once the heights are made.
  if (oneMapAtATime_ && stage == 2) stage = 1;
  stage_ = stage_ == 0 ? stage : std::min(stage_, stage);
  if (stage <= 2) dirtyLeaves_ = kLeafBits;
  else dirtyLeaves_ |= kNormalBit << (stage - 3);
}

// Tiling feeds both the base stages and the lighting equalization blur, so it also dirties the
// diffuse map.
void TMaterialEngine::SetTiling(bool horizontally, bool vertically) {
  const bool changedX = Store(tileHorizontally_, horizontally);
  const bool changedY = Store(tileVertically_, vertically);
  if (!changedX && !changedY) return;
  MarkStage(1);
  diffuseDirty_ = 1;
}

void TMaterialEngine::SetInvert(bool invert) {
  if (Store(invert_, invert)) MarkStage(1);
}

void TMaterialEngine::SetEqualize(bool equalize) {
  if (Store(equalize_, equalize)) MarkStage(1);
}

// A detail change reuses the existing pyramid and reruns only the band combination at stage 2.
void TMaterialEngine::SetDetail(float fine, float medium, float large, float baseSurface) {
  bool changed = false;
  if (fine >= 0.0f) changed |= Store(fine_, fine);
  if (medium >= 0.0f) changed |= Store(medium_, medium);
  if (large >= 0.0f) changed |= Store(large_, large);
  if (baseSurface >= 0.0f) changed |= Store(baseSurface_, baseSurface);
  if (changed) MarkStage(2);
}

void TMaterialEngine::SetNormalIntensity(float intensity) {
  if (Store(normalIntensity_, intensity)) MarkStage(3);
}

void TMaterialEngine::SetDisplacementDepth(float depth) {
  if (Store(displacementDepth_, depth)) MarkStage(4);
}

void TMaterialEngine::SetSpecularNoise(float noise) {
  if (Store(specularNoise_, noise)) MarkStage(5);
}

void TMaterialEngine::SetSpecularIntensity(float brightness) {
  if (Store(specularBrightness_, brightness)) MarkStage(5);
}

void TMaterialEngine::SetSpecularContrast(float contrast) {
  if (Store(specularContrast_, contrast)) MarkStage(5);
}

void TMaterialEngine::SetMetallicness(float metallicness) {
  if (Store(metallicness_, metallicness)) MarkStage(5);
}

// Lighting equalization affects only the diffuse map, so it marks no stage.
void TMaterialEngine::SetLightingEqualization(float amount) {
  if (Store(lightingEqualization_, amount)) diffuseDirty_ = 1;
}

// This switch changes which height the normal map reads, so only the normal leaf is redone.
void TMaterialEngine::SetNormalMapFloatingPoint(bool floatingPoint) {
  if (Store(normalMapFloatingPoint_, floatingPoint)) MarkStage(3);
}

// Nothing clears the mode once it is set; the header asks for this call before SetSource.
void TMaterialEngine::SetMapsToCome(uint32_t maps) {
  oneMapAtATime_ = true;
  mapsToCome_ = maps;
}

// Forcing stage 1 and all leaves first makes the base stages dirty even when every setter below
// finds an equal value and marks nothing.
void TMaterialEngine::CopySettingsTo(TMaterialEngine& target) const {
  target.stage_ = 1;
  target.dirtyLeaves_ = kLeafBits;
  target.SetTiling(tileHorizontally_, tileVertically_);
  target.SetInvert(invert_);
  target.SetEqualize(equalize_);
  target.SetDetail(fine_, medium_, large_, baseSurface_);
  target.SetNormalIntensity(normalIntensity_);
  target.SetDisplacementDepth(displacementDepth_);
  target.SetSpecularNoise(specularNoise_);
  target.SetSpecularIntensity(specularBrightness_);
  target.SetSpecularContrast(specularContrast_);
  target.SetMetallicness(metallicness_);
  target.SetLightingEqualization(lightingEqualization_);
}

namespace {

// True only for an allocated image of exactly this size.
template <class Image>
bool HasSize(const Image& image, uint32_t width, uint32_t height) {
  return image.GetPixels() != nullptr && image.GetWidth() == width && image.GetHeight() == height;
}

}  // namespace

// A failed SetSource or a Clear can leave the work images at another size than the
// work size; nothing is computed from them until a SetSource succeeds. One map at a
// time, the planes are made by the stages.
bool TMaterialEngine::WorkImagesFitSource() const {
  auto fits = [&](uint32_t width, uint32_t height, const void* pixels) {
    return pixels != nullptr && width == workWidth_ && height == workHeight_;
  };
  // In this mode the stages create their own planes, so only the source has to match.
  if (oneMapAtATime_) return HasSize(workSource_, workWidth_, workHeight_);
  return fits(workSource_.GetWidth(), workSource_.GetHeight(), workSource_.GetPixels()) &&
         fits(floatSource_.GetWidth(), floatSource_.GetHeight(), floatSource_.GetPixels()) &&
         fits(floatHeight_.GetWidth(), floatHeight_.GetHeight(), floatHeight_.GetPixels()) &&
         fits(height_.GetWidth(), height_.GetHeight(), height_.GetPixels()) &&
         fits(luminance_.GetWidth(), luminance_.GetHeight(), luminance_.GetPixels());
}

// The heights that the maps of an update (a type's map, or the dirty leaves for type 0)
// read are there: one map at a time they may be gone.
bool TMaterialEngine::HeightsReadyFor(int type) const {
  // Type 3 gives 2, type 4 gives 4 and type 5 gives 8; type 0 gives the dirty leaves. Any other
  // type, the diffuse type 6 included, reads no heights and passes.
  const uint32_t leaves = type >= 3 && type <= 5 ? kNormalBit << (type - 3) : type == 0 ? dirtyLeaves_ : 0;
  const bool normal = (leaves & kNormalBit) != 0;
  if (normal && normalMapFloatingPoint_ && !HasSize(floatHeight_, workWidth_, workHeight_)) return false;
  // Displacement, specular and the table-based normal all read the byte height height_.
  const bool readsBytes = (leaves & (kDisplacementBit | kSpecularBit)) != 0 || (normal && !normalMapFloatingPoint_);
  return !readsBytes || HasSize(height_, workWidth_, workHeight_);
}

// One map at a time: frees the heights no map still to come reads, and the scratch planes.
void TMaterialEngine::ReleaseUnreadImages() {
  if (!oneMapAtATime_) return;
  const bool normalToCome = (mapsToCome_ & kNormalBit) != 0;
  if (!(normalToCome && normalMapFloatingPoint_)) floatHeight_.Free();
  if (!(mapsToCome_ & (kDisplacementBit | kSpecularBit)) && !(normalToCome && !normalMapFloatingPoint_))
    height_.Free();
  floatSource_.Free();
  luminance_.Free();
  planeY_.Free();
  planeCb_.Free();
  planeCr_.Free();
  blurredY_.Free();
}

uint32_t TMaterialEngine::Update(int type) {
  if (variant_ == TMaterialEngineVariant::kStandalone && !oneMapAtATime_) type = 0;
  // A type other than 0 goes on even when nothing is dirty, so an explicit map is always
  // recomputed.
  if (stage_ == 0 && diffuseDirty_ == 0 && type == 0) return 0;
  if (!WorkImagesFitSource()) return 0;
  // Returns the stage of the lowest dirty leaf: dirty bits 4 | 8 give stage 4, and no dirty leaf
  // gives 0.
  auto lowestDirtyLeaf = [&]() -> int32_t {
    for (int32_t stage = 3; stage <= 5; ++stage)
      if (dirtyLeaves_ & (kNormalBit << (stage - 3))) return stage;
    return 0;
  };

  // One map at a time, the maps of this update are to come until they are made, the
  // diffuse map alone needs no stage, and heights freed after an earlier map are made
  // again from the source.
  if (oneMapAtATime_ && type >= 3 && type <= 6) mapsToCome_ |= type == 6 ? kDiffuseBit : kNormalBit << (type - 3);
  else if (oneMapAtATime_ && type == 0) mapsToCome_ |= dirtyLeaves_ | (diffuseDirty_ != 0 ? kDiffuseBit : 0);
  const bool diffuseAlone = oneMapAtATime_ && type == 6;
  // If an earlier map freed the heights this one reads, the work restarts from stage 1. Stages 1
  // and 2 remake them anyway.
  if (oneMapAtATime_ && (stage_ == 0 || stage_ >= 3) && !HeightsReadyFor(type)) stage_ = 1;
  if (stage_ == 1 && !diffuseAlone) {
    if (!PrepareSource()) return 0;
    stage_ = 2;
  }
  if (stage_ == 2 && !diffuseAlone) {
    if (!CalcHeightMap()) return 0;
    // Any stage 1 that CalcHeightMap set in one-map mode is replaced here by the lowest dirty
    // leaf. Heights freed later are caught by HeightsReadyFor on the next Update.
    stage_ = lowestDirtyLeaf();
    ReleaseUnreadImages();
  }
  // Types 1 and 2 leave the leaf and diffuse marks in place for a later update.
  if (type == 1 || type == 2) return 0;
  // A specific type clears every mark and shrinks all maps. Afterwards only the loop's type ==
  // leaf.type test, or the type 6 test, selects a map to make.
  if (type != 0) {
    stage_ = 0;
    diffuseDirty_ = 0;
    dirtyLeaves_ = 0;
    ResetMaps();
  }

  uint32_t bits = 0;
  const struct {
    uint32_t bit;
    int type;
    bool (TMaterialEngine::*make)();
  } leaves[] = {{kNormalBit, 3, &TMaterialEngine::MakeNormalMap},
                {kDisplacementBit, 4, &TMaterialEngine::MakeDisplacementMap},
                {kSpecularBit, 5, &TMaterialEngine::MakeSpecularMap}};
  for (const auto& leaf : leaves) {
    if (!((dirtyLeaves_ & leaf.bit) || type == leaf.type)) continue;
    // On a failure the failed leaf keeps its dirty bit, and 0 is returned even if earlier leaves
    // of this call were made.
    if (!(this->*leaf.make)()) return 0;
    bits |= leaf.bit;
    dirtyLeaves_ &= ~leaf.bit;
    stage_ = lowestDirtyLeaf();
    mapsToCome_ &= ~leaf.bit;
    ReleaseUnreadImages();
  }
  if (diffuseDirty_ == 1 || type == 6) {
    if (!MakeDiffuseMap()) return 0;
    bits |= kDiffuseBit;
    mapsToCome_ &= ~kDiffuseBit;
    ReleaseUnreadImages();
  }
  // Reached only when every map asked for succeeded.
  stage_ = 0;
  diffuseDirty_ = 0;
  dirtyLeaves_ = 0;
  return bits;
}

// One map at a time, each plane goes as soon as the next one holds its values.
bool TMaterialEngine::PrepareSource() {
  const auto byteMax = static_cast<unsigned char>(maxValue_);
  if (!luminance_.CreateReuse(workWidth_, workHeight_, byteMax)) return false;
  SplitYCbCrRect(&luminance_, nullptr, nullptr, WholeRect(workWidth_, workHeight_), workSource_, TIntPoint{0, 0});
  if (invert_) {
    for (uint32_t y = 0; y < workHeight_; ++y) {
      unsigned char* p = luminance_.RowPtr(static_cast<int>(y));
      for (uint32_t x = 0; x < workWidth_; ++x) p[x] = static_cast<unsigned char>(maxValue_ - p[x]);
    }
  }
  if (!height_.CreateReuse(workWidth_, workHeight_, byteMax) ||
      !TBitmap1Core<unsigned char>::StretchLevels(height_, luminance_, equalize_ ? 50 : 0, 10, 0, 255,
                                                  tileHorizontally_, tileVertically_))
    return false;
  if (oneMapAtATime_) luminance_.Free();
  if (!floatSource_.CreateReuse(workWidth_, workHeight_, static_cast<float>(maxValue_))) return false;
  floatSource_.ConvertFrom(height_);
  if (oneMapAtATime_) height_.Free();
  const bool built = dogScaler_.Setup(floatSource_, 3, tileHorizontally_, tileVertically_) != 0;
  if (oneMapAtATime_) floatSource_.Free();
  return built;
}

// Combines the bands with the fine, medium and large weights and 1 - baseSurface_; the default
// baseSurface_ of 1 passes 0. StretchFloatToBytes then also rewrites floatHeight_ in place to the
// 0..255 range unless the height is flat, so the float normal kernels read stretched heights.
bool TMaterialEngine::CalcHeightMap() {
  const float weights[3] = {fine_, medium_, large_};
  if (!floatHeight_.CreateReuse(workWidth_, workHeight_, static_cast<float>(maxValue_)) ||
      !dogScaler_.CombineBands(floatHeight_, weights, 1.0f - baseSurface_))
    return false;
  if (oneMapAtATime_) {
    // No other combination follows: the pyramid goes, and the next heights start at stage 1.
    dogScaler_.Clear();
    stage_ = 1;
  }
  if (!height_.CreateReuse(workWidth_, workHeight_, static_cast<unsigned char>(maxValue_))) return false;
  StretchFloatToBytes(height_, floatHeight_);
  return true;
}

// The normal copy goes with a normal map from the float height, unless one map at a time.
bool TMaterialEngine::MakeNormalMap() {
  const bool withCopy = normalMapFloatingPoint_ && !oneMapAtATime_;
  if ((withCopy && !normalCopy_.CreateReuse(workWidth_, workHeight_)) ||
      !normalMap_.CreateReuse(workWidth_, workHeight_, maxValue_))
    return false;
  // For the plug-in, a source of 2048 x 2048 (megapixel factor 2) worked at half size (scale
  // factor 0.5) with intensity 1 gives 2 x 0.1 x 0.5 = 0.1.
  const float strength = variant_ == TMaterialEngineVariant::kStandalone
                             ? static_cast<float>(static_cast<double>(normalIntensity_) * 0.1)
                             : static_cast<float>(megapixelFactor_ * 0.1 * scaleFactor_ *
                                                  static_cast<double>(normalIntensity_));
  if (!normalMapFloatingPoint_) {
    // The table is prepared for the current strength on every call, so a strength change needs
    // nothing else.
    if (!normalLookup_.Prepare(strength)) return false;
    CalcNormalMapFromBytes(normalMap_, height_, normalLookup_, tileHorizontally_, tileVertically_);
    // Drops a larger copy left by the float path down to 1 x 1, so that no copy is kept for
    // table-made maps.
    if (normalCopy_.GetCapacity() > 6) normalCopy_.Create(1, 1);  // no copy of these values
    return true;
  }
  THalfFloatRGBStore* copy = withCopy ? &normalCopy_ : nullptr;
  // Picks the kernel whose wrapping matches the tiling flags.
  if (tileHorizontally_ && tileVertically_) CalcNormalMapWrapXY(copy, normalMap_, floatHeight_, strength);
  else if (tileHorizontally_) CalcNormalMapWrapX(copy, normalMap_, floatHeight_, strength);
  else if (tileVertically_) CalcNormalMapWrapY(copy, normalMap_, floatHeight_, strength);
  else CalcNormalMap(copy, normalMap_, floatHeight_, strength);
  return true;
}

// The displacement starts as a copy of the byte height. A depth below 1 scales it with the offset
// (1 - depth) / 2, so depth 0.5 uses 0.25; a depth of 1 or more leaves the height as it is.
bool TMaterialEngine::MakeDisplacementMap() {
  if (!displacementMap_.CreateReuse(workWidth_, workHeight_, static_cast<unsigned char>(maxValue_))) return false;
  displacementMap_.CopyPixels(height_);
  if (displacementDepth_ < 1.0f)
    ApplyDisplacementDepth(displacementMap_, displacementDepth_, (1.0f - displacementDepth_) * 0.5f);
  return true;
}

// luminance_ is reused as scratch for the specular grey. Noise is added only when its magnitude
// exceeds kFloatEpsilon, then brightness and contrast are applied with pivot 0, and the grey is
// tinted with the work source's colours.
bool TMaterialEngine::MakeSpecularMap() {
  if (!specularMap_.CreateReuse(workWidth_, workHeight_, maxValue_) ||
      !luminance_.CreateReuse(workWidth_, workHeight_, static_cast<unsigned char>(maxValue_)))
    return false;
  if (std::fabs(specularNoise_) > kFloatEpsilon) AddNoise(luminance_, height_, specularNoise_);
  else luminance_.CopyPixels(height_);
  ApplyBrightnessContrast(luminance_, specularBrightness_, specularContrast_, 0);
  ColorizeSpecular(specularMap_, metallicness_, luminance_, workSource_);
  return true;
}

// A diffuse map whose equalization cannot get its work planes shows the source, except
// one map at a time (saving at full size), where that is a failure. There a diffuse map
// equal to the source is the source itself.
bool TMaterialEngine::MakeDiffuseMap() {
  if (oneMapAtATime_ && lightingEqualization_ <= 0.0f) {
    // The diffuse map borrows the work source's pixels, so it stays valid only while that source
    // does.
    diffuseMap_.Attach(workSource_.GetPixels(), workWidth_, workHeight_, workSource_.GetStride(), maxValue_);
    return true;
  }
  if (!diffuseMap_.CreateReuse(workWidth_, workHeight_, maxValue_)) return false;
  if (lightingEqualization_ <= 0.0f ||
      !EqualizeLighting(diffuseMap_, workSource_, lightingEqualization_, tileHorizontally_, tileVertically_)) {
    if (oneMapAtATime_) return false;
    diffuseMap_.CopyFrom(workSource_);
  }
  return true;
}

// A blur radius of zero is never used: for example, a 3000 x 4000 source (diagonal 5000) at amount
// 0.5 gives 5000 x 0.02 + 8 = 108. The local average is removed from Y: Y 200 over a blurred 150
// becomes 178, and each result is clamped to a byte. Cb and Cr pass through unchanged.
bool TMaterialEngine::EqualizeLighting(TBitmap3U8& diffuse, const TBitmap3U8& source, float amount, bool tileX,
                                       bool tileY) {
  if (std::fabs(amount) <= kFloatEpsilon) {
    // When the two images are the same object there is nothing to copy.
    if (&diffuse != &source) diffuse.CopyFrom(source);
    return true;
  }
  const uint32_t width = source.GetWidth();
  const uint32_t height = source.GetHeight();
  const float radius = std::sqrt(static_cast<float>(width * width + height * height)) * ((1.0f - amount) * 0.04f) + 8.0f;
  DebugTrace("blurRadius: %f\n", static_cast<double>(radius));
  if (!planeY_.CreateReuse(width, height, 255) || !planeCb_.CreateReuse(width, height, 255) ||
      !planeCr_.CreateReuse(width, height, 255) || !blurredY_.CreateReuse(width, height, 255) ||
      !luminance_.CreateReuse(width, height, 255))
    return false;
  SplitYCbCr(&planeY_, &planeCb_, &planeCr_, source);
  if (!blurredY_.BlurFractional(planeY_, radius, 2, tileX, tileY, luminance_)) return false;
  for (uint32_t y = 0; y < height; ++y) {
    unsigned char* p = planeY_.RowPtr(static_cast<int>(y));
    const unsigned char* b = blurredY_.RowPtr(static_cast<int>(y));
    for (uint32_t x = 0; x < width; ++x) p[x] = ClampToByte(p[x] - b[x] + 128);
  }
  diffuse.MergeYCbCr(planeY_, planeCb_, planeCr_);
  return true;
}

// Shrinks each map to 1 x 1 instead of freeing it, so every getter still returns an allocated
// image.
void TMaterialEngine::ResetMaps() {
  const auto byteMax = static_cast<unsigned char>(maxValue_);
  normalCopy_.Create(1, 1);
  normalMap_.Create(1, 1, maxValue_);
  displacementMap_.Create(1, 1, byteMax);
  specularMap_.Create(1, 1, maxValue_);
  diffuseMap_.Create(1, 1, maxValue_);
}

void TMaterialEngine::Clear() {
  ResetMaps();
  const auto byteMax = static_cast<unsigned char>(maxValue_);
  const float floatMax = static_cast<float>(maxValue_);
  workSource_.Create(1, 1, maxValue_);
  floatSource_.Create(1, 1, floatMax);
  floatHeight_.Create(1, 1, floatMax);
  height_.Create(1, 1, byteMax);
  luminance_.Create(1, 1, byteMax);
  planeY_.Create(1, 1, byteMax);
  planeCb_.Create(1, 1, byteMax);
  planeCr_.Create(1, 1, byteMax);
  // The normal table and the pyramid are released outright instead of being shrunk.
  normalLookup_.Free();
  dogScaler_.Clear();
}
