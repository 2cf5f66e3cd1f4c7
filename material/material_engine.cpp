#include "material/material_engine.h"

#include <algorithm>
#include <cmath>

#include "imaging/clamped_cast.h"
#include "imaging/utilities.h"
#include "material/map_kernels.h"

namespace {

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

bool TMaterialEngine::SetSource(const TBitmap3U8& source, uint32_t width, uint32_t height) {
  const uint32_t sourceWidth = source.GetWidth();
  const uint32_t sourceHeight = source.GetHeight();
  const bool resize = width != 0 && height != 0;
  if (!resize) {
    width = sourceWidth;
    height = sourceHeight;
  }
  const uint32_t maxValue = static_cast<uint32_t>(source.GetMaxValue());
  if (!workSource_.CreateReuse(width, height, maxValue)) return false;
  if (resize) {
    if (!workSource_.Resize(width, height, source)) return false;
  } else {
    workSource_.CopyFrom(source);
  }
  const float floatMax = static_cast<float>(maxValue);
  const auto byteMax = static_cast<unsigned char>(maxValue);
  if (!floatSource_.CreateReuse(width, height, floatMax) || !floatHeight_.CreateReuse(width, height, floatMax) ||
      !height_.CreateReuse(width, height, byteMax) || !luminance_.CreateReuse(width, height, byteMax))
    return false;

  // Only now, with every image at the new size, does the new work size hold.
  const uint32_t sourceArea = sourceWidth * sourceHeight;
  const uint32_t workArea = width * height;
  workWidth_ = width;
  workHeight_ = height;
  maxValue_ = maxValue;
  scaleFactor_ = resize ? 1.0 / std::sqrt(static_cast<double>(sourceArea) / static_cast<double>(workArea)) : 1.0;
  megapixelFactor_ = std::sqrt(static_cast<double>(sourceArea) * (1.0 / 1048576.0));
  MarkStage(1);
  diffuseDirty_ = 1;
  return true;
}

void TMaterialEngine::MarkStage(int32_t stage) {
  stage_ = stage_ == 0 ? stage : std::min(stage_, stage);
  if (stage <= 2) dirtyLeaves_ = kLeafBits;
  else dirtyLeaves_ |= kNormalBit << (stage - 3);
}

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

void TMaterialEngine::SetLightingEqualization(float amount) {
  if (Store(lightingEqualization_, amount)) diffuseDirty_ = 1;
}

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

// A failed SetSource or a Clear can leave the work images at another size than the
// work size; nothing is computed from them until a SetSource succeeds.
bool TMaterialEngine::WorkImagesFitSource() const {
  auto fits = [&](uint32_t width, uint32_t height, const void* pixels) {
    return pixels != nullptr && width == workWidth_ && height == workHeight_;
  };
  return fits(workSource_.GetWidth(), workSource_.GetHeight(), workSource_.GetPixels()) &&
         fits(floatSource_.GetWidth(), floatSource_.GetHeight(), floatSource_.GetPixels()) &&
         fits(floatHeight_.GetWidth(), floatHeight_.GetHeight(), floatHeight_.GetPixels()) &&
         fits(height_.GetWidth(), height_.GetHeight(), height_.GetPixels()) &&
         fits(luminance_.GetWidth(), luminance_.GetHeight(), luminance_.GetPixels());
}

uint32_t TMaterialEngine::Update(int type) {
  if (variant_ == TMaterialEngineVariant::kStandalone) type = 0;
  if (stage_ == 0 && diffuseDirty_ == 0 && type == 0) return 0;
  if (!WorkImagesFitSource()) return 0;
  auto lowestDirtyLeaf = [&]() -> int32_t {
    for (int32_t stage = 3; stage <= 5; ++stage)
      if (dirtyLeaves_ & (kNormalBit << (stage - 3))) return stage;
    return 0;
  };

  if (stage_ == 1) {
    if (!PrepareSource()) return 0;
    stage_ = 2;
  }
  if (stage_ == 2) {
    if (!CalcHeightMap()) return 0;
    stage_ = lowestDirtyLeaf();
  }
  if (type == 1 || type == 2) return 0;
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
    if (!(this->*leaf.make)()) return 0;
    bits |= leaf.bit;
    dirtyLeaves_ &= ~leaf.bit;
    stage_ = lowestDirtyLeaf();
  }
  if (diffuseDirty_ == 1 || type == 6) {
    if (!MakeDiffuseMap()) return 0;
    bits |= kDiffuseBit;
  }
  stage_ = 0;
  diffuseDirty_ = 0;
  dirtyLeaves_ = 0;
  return bits;
}

bool TMaterialEngine::PrepareSource() {
  SplitYCbCrRect(&luminance_, nullptr, nullptr, WholeRect(workWidth_, workHeight_), workSource_, TIntPoint{0, 0});
  if (invert_) {
    for (uint32_t y = 0; y < workHeight_; ++y) {
      unsigned char* p = luminance_.RowPtr(static_cast<int>(y));
      for (uint32_t x = 0; x < workWidth_; ++x) p[x] = static_cast<unsigned char>(maxValue_ - p[x]);
    }
  }
  if (!TBitmap1Core<unsigned char>::StretchLevels(height_, luminance_, equalize_ ? 50 : 0, 10, 0, 255,
                                                  tileHorizontally_, tileVertically_))
    return false;
  floatSource_.ConvertFrom(height_);
  return dogScaler_.Setup(floatSource_, 3, tileHorizontally_, tileVertically_) != 0;
}

bool TMaterialEngine::CalcHeightMap() {
  const float weights[3] = {fine_, medium_, large_};
  if (!dogScaler_.CombineBands(floatHeight_, weights, 1.0f - baseSurface_)) return false;
  StretchFloatToBytes(height_, floatHeight_);
  return true;
}

bool TMaterialEngine::MakeNormalMap() {
  if (!normalCopy_.CreateReuse(workWidth_, workHeight_) || !normalMap_.CreateReuse(workWidth_, workHeight_, maxValue_))
    return false;
  const float strength = variant_ == TMaterialEngineVariant::kStandalone
                             ? static_cast<float>(static_cast<double>(normalIntensity_) * 0.1)
                             : static_cast<float>(megapixelFactor_ * 0.1 * scaleFactor_ *
                                                  static_cast<double>(normalIntensity_));
  if (tileHorizontally_ && tileVertically_) CalcNormalMapWrapXY(normalCopy_, normalMap_, floatHeight_, strength);
  else if (tileHorizontally_) CalcNormalMapWrapX(normalCopy_, normalMap_, floatHeight_, strength);
  else if (tileVertically_) CalcNormalMapWrapY(normalCopy_, normalMap_, floatHeight_, strength);
  else CalcNormalMap(normalCopy_, normalMap_, floatHeight_, strength);
  return true;
}

bool TMaterialEngine::MakeDisplacementMap() {
  if (!displacementMap_.CreateReuse(workWidth_, workHeight_, static_cast<unsigned char>(maxValue_))) return false;
  displacementMap_.CopyPixels(height_);
  if (displacementDepth_ < 1.0f)
    ApplyDisplacementDepth(displacementMap_, displacementDepth_, (1.0f - displacementDepth_) * 0.5f);
  return true;
}

bool TMaterialEngine::MakeSpecularMap() {
  if (!specularMap_.CreateReuse(workWidth_, workHeight_, maxValue_)) return false;
  if (std::fabs(specularNoise_) > kFloatEpsilon) AddNoise(luminance_, height_, specularNoise_);
  else luminance_.CopyPixels(height_);
  ApplyBrightnessContrast(luminance_, specularBrightness_, specularContrast_, 0);
  ColorizeSpecular(specularMap_, metallicness_, luminance_, workSource_);
  return true;
}

// A diffuse map whose equalization cannot get its work planes shows the source.
bool TMaterialEngine::MakeDiffuseMap() {
  if (!diffuseMap_.CreateReuse(workWidth_, workHeight_, maxValue_)) return false;
  if (lightingEqualization_ <= 0.0f ||
      !EqualizeLighting(diffuseMap_, workSource_, lightingEqualization_, tileHorizontally_, tileVertically_))
    diffuseMap_.CopyFrom(workSource_);
  return true;
}

bool TMaterialEngine::EqualizeLighting(TBitmap3U8& diffuse, const TBitmap3U8& source, float amount, bool tileX,
                                       bool tileY) {
  if (std::fabs(amount) <= kFloatEpsilon) {
    if (&diffuse != &source) diffuse.CopyFrom(source);
    return true;
  }
  const uint32_t width = source.GetWidth();
  const uint32_t height = source.GetHeight();
  const float radius = std::sqrt(static_cast<float>(width * width + height * height)) * ((1.0f - amount) * 0.04f) + 8.0f;
  DebugTrace("blurRadius: %f\n", static_cast<double>(radius));
  if (!planeY_.CreateReuse(width, height, 255) || !planeCb_.CreateReuse(width, height, 255) ||
      !planeCr_.CreateReuse(width, height, 255) || !blurredY_.CreateReuse(width, height, 255))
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
  dogScaler_.Clear();
}
