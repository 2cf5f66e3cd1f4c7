// TMaterialEngine: turns an 8-bit RGB texture into four material maps, through a
// height map built from the texture's luminance.
//
// Stages: 1 prepares the luminance and its band pyramid, 2 combines the bands into the
// height map, and the leaves derive the normal (3), displacement (4) and specular (5)
// maps from the height. The diffuse map depends on the source and its own settings
// only. A setter stores a changed value and marks what it invalidates; Update redoes
// only that: a stage-1 or stage-2 change redoes every leaf, a leaf change its own map.
// Update returns the maps it produced as bits: 1 diffuse, 2 normal, 4 displacement,
// 8 specular (0 also for a clean engine or a failure, which keeps the dirty marks).
//
// The maps are read in place; they stay valid until the next Update, ResetMaps, Clear
// or destruction. The engine runs on one thread and allocates every image it uses,
// except a source it borrows when it makes maps one at a time (SetMapsToCome).
#pragma once

#include <cstdint>

#include "imaging/bitmap1.h"
#include "imaging/bitmap3.h"
#include "material/dog_blur_scaler.h"
#include "material/normal_map.h"

class TProcessingContext;

// The plug-in's engine takes an update type and scales the normal strength with the
// work size; the standalone program's engine always redoes what is dirty and uses
// normal intensity x 0.1.
enum class TMaterialEngineVariant { kPlugin, kStandalone };

class TMaterialEngine {
 public:
  explicit TMaterialEngine(TProcessingContext* context,
                           TMaterialEngineVariant variant = TMaterialEngineVariant::kPlugin);
  virtual ~TMaterialEngine();
  TMaterialEngine(const TMaterialEngine&) = delete;
  TMaterialEngine& operator=(const TMaterialEngine&) = delete;

  // Takes a new source at width x height (0 x 0: the source's own size). False when
  // an image cannot be allocated; the work size and the dirty marks then stay.
  bool SetSource(const TBitmap3U8& source, uint32_t width, uint32_t height);

  void SetTiling(bool horizontally, bool vertically);
  void SetInvert(bool invert);
  void SetEqualize(bool equalize);
  // A negative value leaves its field unchanged.
  void SetDetail(float fine, float medium, float large, float baseSurface);
  void SetNormalIntensity(float intensity);
  void SetDisplacementDepth(float depth);
  void SetSpecularNoise(float noise);
  void SetSpecularIntensity(float brightness);
  void SetSpecularContrast(float contrast);
  void SetMetallicness(float metallicness);
  void SetLightingEqualization(float amount);

  // The normal map from the float height, with the normal copy (true, the default), or
  // from the 8-bit height through a table of normal colours (false: faster, in steps of
  // whole height levels; no normal copy). A preview choice, not a material parameter:
  // CopySettingsTo leaves it.
  void SetNormalMapFloatingPoint(bool floatingPoint);

  // Every parameter into target, whose base stages become dirty.
  void CopySettingsTo(TMaterialEngine& target) const;

  // For an engine that makes some maps once each at the source's size and is then
  // dropped (saving or copying maps at full size), keeping as little memory as it can.
  // Call before SetSource; `maps` (bits) are the maps that the following Updates with
  // types 3 to 6 ask for, one at a time. Such an engine honours the types in both
  // variants, and a type brings up to date only the stages its map reads. It borrows a
  // source that it does not resize (which must then stay unchanged while it is used),
  // writes no normal copy, lends the source as the diffuse map when no equalization
  // changes it, and frees each work image as soon as no map still to come reads it; a
  // map asked for again is computed again from the source.
  void SetMapsToCome(uint32_t maps);

  // Type 0 redoes what is dirty. Types 1 and 2 bring stages 1 and 2 up to date and
  // return 0. Types 3 to 6 compute only the normal, displacement, specular or diffuse
  // map, empty the other three and leave the engine clean. The standalone variant
  // treats every type as 0.
  uint32_t Update(int type);

  // The four maps and the normal copy become 1 x 1.
  void ResetMaps();
  // ResetMaps, then every work image becomes 1 x 1, releasing memory.
  void Clear();

  bool CalcHeightMap();
  bool EqualizeLighting(TBitmap3U8& diffuse, const TBitmap3U8& source, float amount, bool tileX, bool tileY);

  const TBitmap3U8& GetNormalMap() const { return normalMap_; }
  const THalfFloatRGBStore& GetNormalCopy() const { return normalCopy_; }
  const TBitmap1Core<unsigned char>& GetDisplacementMap() const { return displacementMap_; }
  const TBitmap3U8& GetSpecularMap() const { return specularMap_; }
  const TBitmap3U8& GetDiffuseMap() const { return diffuseMap_; }
  uint32_t GetWorkWidth() const { return workWidth_; }
  uint32_t GetWorkHeight() const { return workHeight_; }
  double GetScaleFactor() const { return scaleFactor_; }
  double GetMegapixelFactor() const { return megapixelFactor_; }
  // Lowest dirty stage: 0 clean, 1 source, 2 height, 3 to 5 a leaf map.
  int32_t GetStage() const { return stage_; }
  bool IsDiffuseDirty() const { return diffuseDirty_ != 0; }

 private:
  void MarkStage(int32_t stage);
  bool PrepareSource();
  bool MakeNormalMap();
  bool MakeDisplacementMap();
  bool MakeSpecularMap();
  bool MakeDiffuseMap();
  bool WorkImagesFitSource() const;
  bool HeightsReadyFor(int type) const;
  void ReleaseUnreadImages();

  TBitmap3U8 workSource_;
  THalfFloatRGBStore normalCopy_;
  TBitmap3U8 normalMap_;
  TBitmap1Core<unsigned char> displacementMap_;
  TBitmap3U8 specularMap_;
  TBitmap3U8 diffuseMap_;
  bool invert_ = false;
  bool equalize_ = true;
  float fine_ = 1.0f;
  float medium_ = 1.0f;
  float large_ = 1.0f;
  float baseSurface_ = 1.0f;
  float normalIntensity_ = 1.0f;
  float displacementDepth_ = 1.0f;
  float specularNoise_ = 1.0f;
  float specularBrightness_ = 0.0f;
  float specularContrast_ = 0.0f;
  float metallicness_ = 0.0f;
  float lightingEqualization_ = 0.0f;
  bool tileHorizontally_ = false;
  bool tileVertically_ = false;
  TProcessingContext* context_;
  TDOGBlurScalerBitmap1CoreFloat dogScaler_;
  TBitmap1Core<unsigned char> luminance_;
  TBitmap1Core<float> floatSource_;
  TBitmap1Core<float> floatHeight_;
  TBitmap1Core<unsigned char> height_;
  TBitmap1Core<unsigned char> planeY_;
  TBitmap1Core<unsigned char> planeCb_;
  TBitmap1Core<unsigned char> planeCr_;
  TBitmap1Core<unsigned char> blurredY_;
  uint32_t workWidth_ = 0;
  uint32_t workHeight_ = 0;
  uint32_t maxValue_ = 255;
  double scaleFactor_ = 1.0;
  double megapixelFactor_ = 1.0;
  int32_t stage_ = 0;
  int32_t diffuseDirty_ = 0;
  // The leaf maps (bits 2, 4, 8) still to be redone: a leaf change marks its own map,
  // a base change all three, so that changes to two leaves both reach their maps.
  uint32_t dirtyLeaves_ = 0;
  TMaterialEngineVariant variant_;
  bool normalMapFloatingPoint_ = true;
  TNormalLookup normalLookup_;
  // Set by SetMapsToCome: the maps (bits) still to be asked for; the others' work images go.
  bool oneMapAtATime_ = false;
  uint32_t mapsToCome_ = 0;
};
