#include "material/material_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "material/allocation_probe.h"
#include "material/material_test_images.h"

namespace {

constexpr uint32_t kDiffuse = 1, kNormal = 2, kDisplacement = 4, kSpecular = 8;

// The 3D tab's default settings, with noise so that the specular path draws it.
void ApplyTabDefaults(TMaterialEngine& engine) {
  engine.SetNormalIntensity(0.5f);
  engine.SetDisplacementDepth(1.0f);
  engine.SetSpecularIntensity(0.0f);
  engine.SetSpecularContrast(1.0f);
  engine.SetSpecularNoise(0.1f);
  engine.SetMetallicness(0.0f);
  engine.SetLightingEqualization(0.0f);
  engine.SetDetail(0.05f, 0.15f, 0.30f, 0.85f);
  engine.SetInvert(false);
  engine.SetEqualize(false);
}

struct EngineFixture {
  explicit EngineFixture(uint32_t side = 64, TMaterialEngineVariant variant = TMaterialEngineVariant::kPlugin)
      : engine(nullptr, variant) {
    MakeTilingTexture(source, side, side);
    ApplyTabDefaults(engine);
    EXPECT_TRUE(engine.SetSource(source, 0, 0));
  }
  TBitmap3U8 source;
  TMaterialEngine engine;
};

// Bytes and buffer of every map, to tell which ones an update touched.
struct MapSnapshot {
  explicit MapSnapshot(const TMaterialEngine& e) {
    normal.CreateFromData(e.GetNormalMap().GetPixels(), e.GetNormalMap().GetWidth(), e.GetNormalMap().GetHeight(),
                          255, e.GetNormalMap().GetStride());
    displacement.Create(e.GetDisplacementMap().GetWidth(), e.GetDisplacementMap().GetHeight(), 255);
    displacement.CopyPixels(e.GetDisplacementMap());
    specular.CreateFromData(e.GetSpecularMap().GetPixels(), e.GetSpecularMap().GetWidth(),
                            e.GetSpecularMap().GetHeight(), 255, e.GetSpecularMap().GetStride());
    diffuse.CreateFromData(e.GetDiffuseMap().GetPixels(), e.GetDiffuseMap().GetWidth(), e.GetDiffuseMap().GetHeight(),
                           255, e.GetDiffuseMap().GetStride());
    buffers[0] = e.GetDiffuseMap().GetPixels();
    buffers[1] = e.GetNormalMap().GetPixels();
    buffers[2] = e.GetDisplacementMap().GetPixels();
    buffers[3] = e.GetSpecularMap().GetPixels();
  }
  // The bits of the maps whose bytes or buffer differ from this snapshot.
  uint32_t ChangedIn(const TMaterialEngine& e) const {
    const MapSnapshot now(e);
    uint32_t bits = 0;
    if (!SamePixels(diffuse, now.diffuse) || buffers[0] != now.buffers[0]) bits |= kDiffuse;
    if (!SamePixels(normal, now.normal) || buffers[1] != now.buffers[1]) bits |= kNormal;
    if (!SamePixels(displacement, now.displacement) || buffers[2] != now.buffers[2]) bits |= kDisplacement;
    if (!SamePixels(specular, now.specular) || buffers[3] != now.buffers[3]) bits |= kSpecular;
    return bits;
  }
  TBitmap3U8 normal, specular, diffuse;
  TBitmap1Core<unsigned char> displacement;
  const void* buffers[4];
};

TEST(MaterialEngine, FirstUpdateMakesAllMapsAndASecondNone) {
  EngineFixture f;
  EXPECT_EQ(f.engine.Update(0), 15u);
  EXPECT_EQ(f.engine.GetStage(), 0);
  EXPECT_EQ(f.engine.GetNormalMap().GetWidth(), 64u);
  EXPECT_EQ(f.engine.GetDisplacementMap().GetHeight(), 64u);
  const MapSnapshot before(f.engine);
  EXPECT_EQ(f.engine.Update(0), 0u);
  EXPECT_EQ(before.ChangedIn(f.engine), 0u);
}

// Each setter's update returns the maps it affects and leaves the others' bytes and
// buffers as they were.
TEST(MaterialEngine, EachSetterRedoesOnlyTheMapsItAffects) {
  struct Case {
    std::string name;
    std::function<void(TMaterialEngine&)> change;
    uint32_t maps;
  } cases[] = {
      {"normal intensity", [](TMaterialEngine& e) { e.SetNormalIntensity(0.9f); }, kNormal},
      {"displacement depth", [](TMaterialEngine& e) { e.SetDisplacementDepth(0.4f); }, kDisplacement},
      {"specular noise", [](TMaterialEngine& e) { e.SetSpecularNoise(0.7f); }, kSpecular},
      {"specular intensity", [](TMaterialEngine& e) { e.SetSpecularIntensity(0.3f); }, kSpecular},
      {"specular contrast", [](TMaterialEngine& e) { e.SetSpecularContrast(1.5f); }, kSpecular},
      {"metallicness", [](TMaterialEngine& e) { e.SetMetallicness(0.8f); }, kSpecular},
      {"lighting equalization", [](TMaterialEngine& e) { e.SetLightingEqualization(0.6f); }, kDiffuse},
      {"invert", [](TMaterialEngine& e) { e.SetInvert(true); }, kNormal | kDisplacement | kSpecular},
      {"equalize", [](TMaterialEngine& e) { e.SetEqualize(true); }, kNormal | kDisplacement | kSpecular},
      {"detail", [](TMaterialEngine& e) { e.SetDetail(-1.0f, 0.5f, -1.0f, -1.0f); },
       kNormal | kDisplacement | kSpecular},
      {"tiling", [](TMaterialEngine& e) { e.SetTiling(true, false); }, 15},
  };
  for (const auto& c : cases) {
    EngineFixture f;
    ASSERT_EQ(f.engine.Update(0), 15u);
    const MapSnapshot before(f.engine);
    c.change(f.engine);
    EXPECT_EQ(f.engine.Update(0), c.maps) << c.name;
    EXPECT_EQ(before.ChangedIn(f.engine) & ~c.maps, 0u) << c.name;
    EXPECT_NE(before.ChangedIn(f.engine) & c.maps, 0u) << c.name << ": the map did not change";
  }
}

TEST(MaterialEngine, UnchangedValuesLeaveTheEngineClean) {
  EngineFixture f;
  ASSERT_EQ(f.engine.Update(0), 15u);
  ApplyTabDefaults(f.engine);
  f.engine.SetDetail(-1.0f, -2.0f, -0.5f, -1.0f);
  f.engine.SetTiling(false, false);
  EXPECT_EQ(f.engine.GetStage(), 0);
  EXPECT_FALSE(f.engine.IsDiffuseDirty());
  EXPECT_EQ(f.engine.Update(0), 0u);
}

// Two leaves changed before one update both reach their maps, and the result equals
// an engine that computed everything with the new settings.
TEST(MaterialEngine, ChangesToTwoLeavesBothReachTheirMaps) {
  EngineFixture f;
  ASSERT_EQ(f.engine.Update(0), 15u);
  f.engine.SetSpecularContrast(1.6f);
  f.engine.SetDisplacementDepth(0.3f);
  f.engine.SetLightingEqualization(0.5f);
  EXPECT_EQ(f.engine.GetStage(), 4);
  EXPECT_EQ(f.engine.Update(0), kDisplacement | kSpecular | kDiffuse);

  EngineFixture fresh;
  fresh.engine.SetSpecularContrast(1.6f);
  fresh.engine.SetDisplacementDepth(0.3f);
  fresh.engine.SetLightingEqualization(0.5f);
  ASSERT_EQ(fresh.engine.Update(0), 15u);
  EXPECT_TRUE(SamePixels(f.engine.GetDisplacementMap(), fresh.engine.GetDisplacementMap()));
  EXPECT_TRUE(SamePixels(f.engine.GetSpecularMap(), fresh.engine.GetSpecularMap()));
  EXPECT_TRUE(SamePixels(f.engine.GetDiffuseMap(), fresh.engine.GetDiffuseMap()));
}

TEST(MaterialEngine, BaseOnlyUpdatesLeaveEveryLeafDirty) {
  for (int type : {1, 2}) {
    EngineFixture f;
    ASSERT_EQ(f.engine.Update(0), 15u);
    f.engine.SetInvert(true);
    EXPECT_EQ(f.engine.Update(type), 0u);
    EXPECT_EQ(f.engine.GetStage(), 3);
    EXPECT_EQ(f.engine.Update(0), kNormal | kDisplacement | kSpecular) << type;
  }
}

// A typed update gives exactly the map of a full update, empties the others and
// leaves the engine clean.
TEST(MaterialEngine, TypedUpdatesMatchAFullUpdate) {
  EngineFixture full;
  full.engine.SetLightingEqualization(0.4f);
  full.engine.SetMetallicness(0.7f);
  ASSERT_EQ(full.engine.Update(0), 15u);
  const uint32_t bitOfType[] = {kNormal, kDisplacement, kSpecular, kDiffuse};
  for (int type = 3; type <= 6; ++type) {
    EngineFixture f;
    f.engine.SetLightingEqualization(0.4f);
    f.engine.SetMetallicness(0.7f);
    const uint32_t bit = bitOfType[type - 3];
    EXPECT_EQ(f.engine.Update(type), bit) << type;
    EXPECT_EQ(f.engine.GetStage(), 0);
    EXPECT_FALSE(f.engine.IsDiffuseDirty());
    EXPECT_EQ(SamePixels(f.engine.GetNormalMap(), full.engine.GetNormalMap()), bit == kNormal) << type;
    EXPECT_EQ(SamePixels(f.engine.GetDisplacementMap(), full.engine.GetDisplacementMap()), bit == kDisplacement);
    EXPECT_EQ(SamePixels(f.engine.GetSpecularMap(), full.engine.GetSpecularMap()), bit == kSpecular);
    EXPECT_EQ(SamePixels(f.engine.GetDiffuseMap(), full.engine.GetDiffuseMap()), bit == kDiffuse);
    EXPECT_EQ(f.engine.GetNormalMap().GetWidth(), bit == kNormal ? 64u : 1u);
    EXPECT_EQ(f.engine.GetDiffuseMap().GetHeight(), bit == kDiffuse ? 64u : 1u);
    EXPECT_EQ(f.engine.Update(0), 0u);
  }
}

TEST(MaterialEngine, CopiedSettingsGiveTheSameMaps) {
  EngineFixture a;
  a.engine.SetTiling(true, true);
  a.engine.SetMetallicness(-0.5f);
  a.engine.SetLightingEqualization(0.3f);
  a.engine.SetDetail(0.2f, 0.4f, 0.6f, 0.5f);
  ASSERT_EQ(a.engine.Update(0), 15u);
  TMaterialEngine b(nullptr);
  ASSERT_TRUE(b.SetSource(a.source, 0, 0));
  ASSERT_EQ(b.Update(0), 15u);
  a.engine.CopySettingsTo(b);
  EXPECT_EQ(b.GetStage(), 1);
  EXPECT_TRUE(b.IsDiffuseDirty());
  EXPECT_EQ(b.Update(0), 15u);
  EXPECT_TRUE(SamePixels(a.engine.GetNormalMap(), b.GetNormalMap()));
  EXPECT_TRUE(SamePixels(a.engine.GetSpecularMap(), b.GetSpecularMap()));
  EXPECT_TRUE(SamePixels(a.engine.GetDiffuseMap(), b.GetDiffuseMap()));
}

TEST(MaterialEngine, WorkSizeSetsTheScaleAndMegapixelFactors) {
  TBitmap3U8 big;
  MakeTilingTexture(big, 2048, 2048);
  TMaterialEngine engine(nullptr);
  ASSERT_TRUE(engine.SetSource(big, 64, 64));
  EXPECT_DOUBLE_EQ(engine.GetMegapixelFactor(), 2.0);
  EXPECT_DOUBLE_EQ(engine.GetScaleFactor(), 1.0 / 32);
  EXPECT_EQ(engine.GetWorkWidth(), 64u);
  EXPECT_EQ(engine.Update(4), kDisplacement);
  EXPECT_EQ(engine.GetDisplacementMap().GetWidth(), 64u);

  TBitmap3U8 small;
  MakeTilingTexture(small, 128, 96);
  ASSERT_TRUE(engine.SetSource(small, 0, 0));
  EXPECT_DOUBLE_EQ(engine.GetScaleFactor(), 1.0);
  EXPECT_EQ(engine.GetWorkHeight(), 96u);
  ASSERT_TRUE(engine.SetSource(small, 64, 48));
  EXPECT_DOUBLE_EQ(engine.GetScaleFactor(), 0.5);
}

// The standalone engine ignores the update type and uses intensity x 0.1 for the
// strength: a 64 x 64 plug-in engine (megapixel factor 1/16) at intensity 1 matches a
// standalone one at 1/16.
TEST(MaterialEngine, StandaloneVariantRedoesWhatIsDirtyWithPlainStrength) {
  EngineFixture plugin(64, TMaterialEngineVariant::kPlugin);
  EngineFixture standalone(64, TMaterialEngineVariant::kStandalone);
  plugin.engine.SetNormalIntensity(1.0f);
  standalone.engine.SetNormalIntensity(0.0625f);
  EXPECT_EQ(standalone.engine.Update(4), 15u);
  EXPECT_EQ(plugin.engine.Update(0), 15u);
  EXPECT_TRUE(SamePixels(plugin.engine.GetNormalMap(), standalone.engine.GetNormalMap()));
  EXPECT_EQ(standalone.engine.Update(1), 0u);
}

TEST(MaterialEngine, ResetAndClearShrinkTheImagesAndStopUpdates) {
  EngineFixture f;
  ASSERT_EQ(f.engine.Update(0), 15u);
  f.engine.ResetMaps();
  EXPECT_EQ(f.engine.GetNormalMap().GetWidth(), 1u);
  EXPECT_EQ(f.engine.GetNormalCopy().GetWidth(), 1u);
  EXPECT_EQ(f.engine.GetSpecularMap().GetHeight(), 1u);
  f.engine.Clear();
  f.engine.SetInvert(true);
  EXPECT_EQ(f.engine.Update(0), 0u);  // no source any more
  ASSERT_TRUE(f.engine.SetSource(f.source, 0, 0));
  EXPECT_EQ(f.engine.Update(0), 15u);
  EXPECT_EQ(f.engine.GetNormalMap().GetWidth(), 64u);
}

TEST(MaterialEngine, LightingEqualizationFlattensFlatColours) {
  TMaterialEngine engine(nullptr);
  TBitmap3U8 source, diffuse;
  ASSERT_TRUE(source.Create(40, 30, 255));
  ASSERT_TRUE(diffuse.Create(40, 30, 255));
  struct Case {
    uint8_t colour[3];
    float amount;
  } cases[] = {{{90, 90, 90}, 1.0f}, {{200, 100, 50}, 1.0f}, {{120, 140, 100}, 0.3f}};
  for (const auto& c : cases) {
    source.Fill(c.colour[0], c.colour[1], c.colour[2]);
    for (bool tile : {false, true}) {
      ASSERT_TRUE(engine.EqualizeLighting(diffuse, source, c.amount, tile, tile));
      TBitmap1Core<unsigned char> y, cb, cr, sourceCb, sourceCr;
      for (auto* plane : {&y, &cb, &cr, &sourceCb, &sourceCr}) ASSERT_TRUE(plane->Create(40, 30, 255));
      SplitYCbCr(&y, &cb, &cr, diffuse);
      SplitYCbCr(nullptr, &sourceCb, &sourceCr, source);
      // A flat source has nothing to flatten: its luminance goes to 128, its chrominance stays.
      EXPECT_TRUE(y.IsUniform(y.At(0, 0)));
      EXPECT_NEAR(y.At(0, 0), 128, 1);
      EXPECT_NEAR(cb.At(5, 5), sourceCb.At(5, 5), 2);
      EXPECT_NEAR(cr.At(5, 5), sourceCr.At(5, 5), 2);
    }
  }
  source.Fill(90, 90, 90);
  ASSERT_TRUE(engine.EqualizeLighting(diffuse, source, 1.0f, false, false));
  EXPECT_TRUE(diffuse.IsUniform(128, 128, 128));
  ASSERT_TRUE(engine.EqualizeLighting(diffuse, source, 0.0f, false, false));
  EXPECT_TRUE(SamePixels(diffuse, source));
}

// Mean step across the wrap line against the mean step between neighbouring lines
// inside the map (about 1 for a seamless map), the larger of the two axes.
template <class Sample>
double SeamRatio(uint32_t width, uint32_t height, int channels, Sample sample) {
  double insideX = 0, seamX = 0, insideY = 0, seamY = 0;
  for (uint32_t y = 0; y < height; ++y)
    for (int c = 0; c < channels; ++c) {
      for (uint32_t x = 1; x < width; ++x) insideX += std::fabs(sample(x, y, c) - sample(x - 1, y, c));
      seamX += std::fabs(sample(0, y, c) - sample(width - 1, y, c));
    }
  for (uint32_t x = 0; x < width; ++x)
    for (int c = 0; c < channels; ++c) {
      for (uint32_t y = 1; y < height; ++y) insideY += std::fabs(sample(x, y, c) - sample(x, y - 1, c));
      seamY += std::fabs(sample(x, 0, c) - sample(x, height - 1, c));
    }
  return std::max(seamX * (width - 1) / insideX, seamY * (height - 1) / insideY);
}

// With tiling on, the maps of a tiling texture tile too: rolled by half, the old
// edges meet in the middle without a step larger than the map's own.
TEST(MaterialEngine, MapsOfATilingTextureTile) {
  for (uint32_t side : {64u, 100u}) {
    EngineFixture f(side);
    f.engine.SetTiling(true, true);
    f.engine.SetSpecularNoise(0.0f);
    f.engine.SetLightingEqualization(0.7f);
    f.engine.SetMetallicness(0.6f);
    f.engine.SetEqualize(true);
    ASSERT_EQ(f.engine.Update(0), 15u);
    auto rgb = [&](const TBitmap3U8& map) {
      return SeamRatio(side, side, 3, [&](uint32_t x, uint32_t y, int c) {
        return static_cast<double>(map.Pixel(static_cast<int>(x), static_cast<int>(y))[c]);
      });
    };
    const auto& d = f.engine.GetDisplacementMap();
    const double displacement = SeamRatio(side, side, 1, [&](uint32_t x, uint32_t y, int) {
      return static_cast<double>(d.At(static_cast<int>(x), static_cast<int>(y)));
    });
    const double ratios[4] = {rgb(f.engine.GetNormalMap()), displacement, rgb(f.engine.GetSpecularMap()),
                              rgb(f.engine.GetDiffuseMap())};
    for (int i = 0; i < 4; ++i) EXPECT_LT(ratios[i], 1.25) << side << " map " << i;
  }
}

// ---- One map at a time (saving at full size) --------------------------------------------

constexpr int kTypeOfBit[9] = {0, 6, 3, 0, 4, 0, 0, 0, 5};

// Settings that draw every path of the maps: noise, levels, colour, depth, equalization.
void ApplyRichSettings(TMaterialEngine& engine) {
  engine.SetSpecularNoise(0.3f);
  engine.SetSpecularContrast(1.4f);
  engine.SetSpecularIntensity(0.1f);
  engine.SetMetallicness(-0.6f);
  engine.SetDisplacementDepth(0.5f);
  engine.SetLightingEqualization(0.4f);
  engine.SetEqualize(true);
  engine.SetInvert(true);
}

// A texture whose rows are padded, as a host's may be.
void MakePaddedTexture(TBitmap3U8& texture, uint32_t width, uint32_t height) {
  TBitmap3U8 tight;
  MakeTilingTexture(tight, width, height);
  ASSERT_TRUE(texture.Create(width, height, 255, width * 3 + 13));
  texture.CopyFrom(tight);
}

bool SameMap(const TMaterialEngine& a, const TMaterialEngine& b, uint32_t bit) {
  switch (bit) {
    case kNormal: return SamePixels(a.GetNormalMap(), b.GetNormalMap());
    case kDisplacement: return SamePixels(a.GetDisplacementMap(), b.GetDisplacementMap());
    case kSpecular: return SamePixels(a.GetSpecularMap(), b.GetSpecularMap());
    default: return SamePixels(a.GetDiffuseMap(), b.GetDiffuseMap());
  }
}

// An engine set up as the 3D tab sets up its full-size engine: the settings copied from
// `settings`, the maps to come, the texture at its own size.
std::unique_ptr<TMaterialEngine> OneMapEngine(const TMaterialEngine& settings, TMaterialEngineVariant variant,
                                              const TBitmap3U8& texture, uint32_t maps = 15) {
  auto engine = std::make_unique<TMaterialEngine>(nullptr, variant);
  engine->SetMapsToCome(maps);
  settings.CopySettingsTo(*engine);
  EXPECT_TRUE(engine->SetSource(texture, 0, 0));
  return engine;
}

// Maps made one at a time, in any order and again, have the bytes of a full update, for
// every tiling, both variants and sizes that are and are not multiples of the pyramid's
// 8; a diffuse map equal to the texture is the texture itself.
TEST(MaterialEngine, OneMapAtATimeGivesTheBytesOfAFullUpdate) {
  const uint32_t sizes[][2] = {{64, 64}, {60, 44}, {33, 97}};
  const uint32_t orders[][5] = {{kNormal, kDisplacement, kSpecular, kDiffuse, 0},
                                {kDiffuse, kSpecular, kDisplacement, kNormal, kSpecular}};
  for (const auto& size : sizes) {
    TBitmap3U8 texture;
    MakePaddedTexture(texture, size[0], size[1]);
    for (TMaterialEngineVariant variant : {TMaterialEngineVariant::kPlugin, TMaterialEngineVariant::kStandalone}) {
      for (int tiling = 0; tiling < 4; ++tiling) {
        for (bool rich : {false, true}) {
          SCOPED_TRACE(testing::Message() << size[0] << "x" << size[1] << " variant " << int(variant) << " tiling "
                                          << tiling << (rich ? " rich" : ""));
          TMaterialEngine full(nullptr, variant);
          ApplyTabDefaults(full);
          if (rich) ApplyRichSettings(full);
          full.SetTiling(tiling & 2, tiling & 1);
          ASSERT_TRUE(full.SetSource(texture, 0, 0));
          ASSERT_EQ(full.Update(0), 15u);
          for (const auto& order : orders) {
            auto engine = OneMapEngine(full, variant, texture);
            for (uint32_t bit : order) {
              if (bit == 0) break;
              ASSERT_EQ(engine->Update(kTypeOfBit[bit]), bit);
              EXPECT_TRUE(SameMap(full, *engine, bit)) << "map " << bit;
              if (bit == kDiffuse) {
                EXPECT_EQ(engine->GetDiffuseMap().GetPixels() == texture.GetPixels(), !rich);
              }
            }
          }
        }
      }
    }
  }
}

// Saving one map at a time holds at most about 11 bytes per pixel (the pyramid and its
// source, or the pyramid and the float height), a full update more than three times that.
// Between maps the engine keeps only the map just made and the 8-bit height while a map
// still to come reads it.
TEST(MaterialEngine, OneMapAtATimeHoldsLittleMemory) {
  TBitmap3U8 texture;
  MakeTilingTexture(texture, 512, 512);
  const double pixels = 512.0 * 512.0;
  TMaterialEngine full(nullptr);
  ApplyTabDefaults(full);
  full.SetTiling(true, true);
  long long fullPeak = 0;
  {
    TAllocationProbe probe;
    ASSERT_TRUE(full.SetSource(texture, 0, 0));
    ASSERT_EQ(full.Update(0), 15u);
    fullPeak = probe.PeakBytes();
  }
  TAllocationProbe probe;
  auto engine = OneMapEngine(full, TMaterialEngineVariant::kPlugin, texture);
  // Bytes per pixel held after each map: normal map and height, displacement map and
  // height, specular map, nothing of its own for a diffuse map that is the texture.
  const double held[] = {4.5, 2.5, 3.5, 0.5};
  for (int type = 3; type <= 6; ++type) {
    ASSERT_NE(engine->Update(type), 0u) << type;
    EXPECT_LT(probe.LiveBytes(), held[type - 3] * pixels) << type;
  }
  EXPECT_LT(probe.PeakBytes(), 11.5 * pixels);
  EXPECT_GT(fullPeak, 33.0 * pixels);
}

// An allocation that fails anywhere in a one-map-at-a-time save fails the update that made
// it (never a map made without it), and the same update asked again gives the map a full
// update gives. Each allocation fails in turn.
TEST(MaterialEngine, EachAllocationOfAOneMapAtATimeSaveCanFail) {
  TBitmap3U8 texture;
  MakePaddedTexture(texture, 60, 44);
  for (int tiling : {0, 3}) {
    TMaterialEngine full(nullptr);
    ApplyTabDefaults(full);
    ApplyRichSettings(full);
    full.SetTiling(tiling & 2, tiling & 1);
    ASSERT_TRUE(full.SetSource(texture, 0, 0));
    ASSERT_EQ(full.Update(0), 15u);
    long count = 0;
    {
      TAllocationProbe probe;
      auto engine = OneMapEngine(full, TMaterialEngineVariant::kPlugin, texture);
      for (int type = 3; type <= 6; ++type) ASSERT_NE(engine->Update(type), 0u);
      count = probe.Count();
    }
    ASSERT_GT(count, 20);
    for (long failAt = 0; failAt < count; ++failAt) {
      SCOPED_TRACE(testing::Message() << "tiling " << tiling << ", allocation " << failAt << " of " << count);
      TAllocationProbe probe(failAt);
      auto engine = OneMapEngine(full, TMaterialEngineVariant::kPlugin, texture);
      int failures = 0;
      for (uint32_t bit : {kNormal, kDisplacement, kSpecular, kDiffuse}) {
        uint32_t made = engine->Update(kTypeOfBit[bit]);
        if (made == 0) {
          ++failures;
          made = engine->Update(kTypeOfBit[bit]);
        }
        ASSERT_EQ(made, bit);
        EXPECT_TRUE(SameMap(full, *engine, bit)) << "map " << bit;
      }
      EXPECT_TRUE(probe.Failed());
      EXPECT_LE(failures, 1);
    }
  }
}

// ---- The normal map from the 8-bit height ------------------------------------------------

// With the floating-point choice off the normal map comes from the 8-bit height (the
// displacement map at depth 1 holds it) and no normal copy is kept; on again, the map and
// copy are the float height's once more. A copy of the settings leaves the choice.
TEST(MaterialEngine, NormalMapFromTheEightBitHeightFollowsItsChoice) {
  for (int tiling = 0; tiling < 4; ++tiling) {
    SCOPED_TRACE(tiling);
    EngineFixture f(48);
    f.engine.SetTiling(tiling & 2, tiling & 1);
    ASSERT_EQ(f.engine.Update(0), 15u);
    const MapSnapshot floatMaps(f.engine);
    ASSERT_EQ(f.engine.GetNormalCopy().GetWidth(), 48u);

    f.engine.SetNormalMapFloatingPoint(false);
    EXPECT_EQ(f.engine.GetStage(), 3);
    EXPECT_EQ(f.engine.Update(0), kNormal);
    TBitmap3U8 expected;
    ASSERT_TRUE(expected.Create(48, 48, 255));
    TNormalLookup lookup;
    // The plug-in strength: megapixel factor x 0.1 x scale factor x intensity.
    ASSERT_TRUE(lookup.Prepare(static_cast<float>(f.engine.GetMegapixelFactor() * 0.1 * 1.0 * double(0.5f))));
    CalcNormalMapFromBytes(expected, f.engine.GetDisplacementMap(), lookup, tiling & 2, tiling & 1);
    EXPECT_TRUE(SamePixels(expected, f.engine.GetNormalMap()));
    EXPECT_FALSE(SamePixels(floatMaps.normal, f.engine.GetNormalMap()));
    EXPECT_EQ(f.engine.GetNormalCopy().GetWidth(), 1u);
    // The strength still follows its slider.
    f.engine.SetNormalIntensity(0.9f);
    EXPECT_EQ(f.engine.Update(0), kNormal);
    EXPECT_FALSE(SamePixels(expected, f.engine.GetNormalMap()));
    f.engine.SetNormalIntensity(0.5f);
    EXPECT_EQ(f.engine.Update(0), kNormal);
    EXPECT_TRUE(SamePixels(expected, f.engine.GetNormalMap()));

    TMaterialEngine copy(nullptr);
    ASSERT_TRUE(copy.SetSource(f.source, 0, 0));
    f.engine.CopySettingsTo(copy);
    ASSERT_EQ(copy.Update(0), 15u);
    EXPECT_TRUE(SamePixels(floatMaps.normal, copy.GetNormalMap()));

    f.engine.SetNormalMapFloatingPoint(true);
    EXPECT_EQ(f.engine.Update(0), kNormal);
    EXPECT_TRUE(SamePixels(floatMaps.normal, f.engine.GetNormalMap()));
    EXPECT_EQ(f.engine.GetNormalCopy().GetWidth(), 48u);
  }
}

}  // namespace
