// The 3D tab's material controls, map regeneration, tiling, preview size limit and full-size
// engine.
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include <gdk/gdkx.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/activityindicator.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/hyperlink.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include "platform/clock.h"
#include "ui/material3d/material_controls.h"
#include "ui/frame/slider_float.h"
#include "ui/material3d/image_pan_zoom_window.h"
#include "ui/material3d/map_regeneration.h"
#include "ui/material3d/three_d_panel_test_frame.h"
#include "ui/test_support/window_answer.h"

namespace {

using threedtest::kFourMegapixels;
using threedtest::kPlugin;
using threedtest::kStandalone;
using threedtest::TestFrame;

// Moves a slider as the user does: new position, then one scroll event of the given kind.
void MoveSlider(TestFrame& host, int id, int value, wxEventType kind = wxEVT_SCROLL_THUMBTRACK) {
  auto* slider = host.Find<TSliderFloat>(id);
  slider->SetValue(value);
  wxScrollEvent scroll(kind, id, value);
  scroll.SetEventObject(slider);
  slider->GetEventHandler()->ProcessEvent(scroll);
}

wxString ValueLabel(TestFrame& host, int id) { return host.Find<wxWindow>(id)->GetLabel(); }

bool SameBytes(const TBitmap3U8& a, const TBitmap3U8& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
  for (uint32_t y = 0; y < a.GetHeight(); ++y)
    if (std::memcmp(a.RowPtr(static_cast<int>(y)), b.RowPtr(static_cast<int>(y)), a.GetWidth() * 3) != 0) return false;
  return true;
}

// The maps of an engine set directly with the values the tab's defaults stand for (each
// slider value times 0.01 in single precision, so 15 gives 0.14999999), except for the
// changes that `adjust` makes.
template <class Adjust>
std::unique_ptr<TMaterialEngine> ReferenceEngine(TProcessingContext& context, const TBitmap3U8& source,
                                                 Adjust adjust,
                                                 TMaterialEngineVariant variant = TMaterialEngineVariant::kPlugin) {
  auto engine = std::make_unique<TMaterialEngine>(&context, variant);
  engine->SetSource(source, 0, 0);
  engine->SetTiling(true, true);
  engine->SetNormalIntensity(PercentToEngine(50));
  engine->SetDisplacementDepth(1.0f);
  engine->SetSpecularNoise(0.0f);
  engine->SetSpecularIntensity(0.0f);
  engine->SetSpecularContrast(1.0f);
  engine->SetMetallicness(0.0f);
  engine->SetLightingEqualization(0.0f);
  engine->SetInvert(false);
  engine->SetEqualize(false);
  engine->SetDetail(PercentToEngine(5), PercentToEngine(15), PercentToEngine(30), PercentToEngine(85));
  adjust(*engine);
  engine->Update(0);
  return engine;
}

TEST(ThreeDPanelMaps, GroundMaterialIsShownInTheViewersAndThePreview) {
  for (int mode : {kPlugin, kStandalone}) {
    SCOPED_TRACE(mode);
    TestFrame host(mode);
    ASSERT_TRUE(host.ShowTab());
    auto texture = threedtest::LoadTestPhoto("ground_1024.png");
    host.HandOver(texture.get());
    EXPECT_EQ(host.tab->GetRegenerations().lastBits, 15u);
    EXPECT_EQ(host.tab->GetEngine().GetWorkWidth(), 1024u);
    for (int id : {702, 802, 902, 1002}) {
      auto* viewer = host.Find<TImagePanZoomWindow>(id);
      EXPECT_GT(viewer->GetBitmapSize().x, 100) << id;
    }
    // A frame read back from the preview shows a lit model over the dark background.
    TOgreWindow* preview = host.tab->GetPreview();
    preview->EnableAnimation(false);
    preview->RenderFrame();
    Ogre::RenderWindow* window = preview->GetRenderWindow();
    ASSERT_NE(window, nullptr);
    const uint32_t w = window->getWidth(), h = window->getHeight();
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 3);
    Ogre::PixelBox box(w, h, 1, Ogre::PF_BYTE_RGB, pixels.data());
    window->copyContentsToMemory(box, box);
    int lit = 0;
    for (size_t i = 0; i < pixels.size(); i += 3) lit += (pixels[i] + pixels[i + 1] + pixels[i + 2]) > 120 ? 1 : 0;
    EXPECT_GT(lit, static_cast<int>(w * h / 50)) << "the model should be lit";
    guitest::Pump(200);
    guitest::SaveScreenshot(host.frame, mode == kPlugin ? "three_d_tab_ground_plugin" : "three_d_tab_ground_standalone");
  }
}

// A slider dragged for two seconds regenerates once, 500 ms after its last movement, and
// shows and uploads only the maps it changed. A regeneration can only come after a pause of
// 500 ms between two movements (a loaded machine may pause the drag that long). The drag never
// returns to its starting value, where there would be nothing to regenerate.
TEST(ThreeDPanelMaps, DraggedSliderRegeneratesOnceAfterItsLastMovement) {
  TestFrame host(kPlugin);
  auto texture = threedtest::MakeTexture(256, 256);
  host.HandOver(texture.get());
  const auto count = [&] { return host.tab->GetRegenerations().count; };
  int seen = count();
  const int64_t start = GetMilliseconds();
  int64_t lastMove = -1;
  int value = 100;
  int moves = 0;
  while (GetMilliseconds() - start < 2000) {
    ++moves;
    const int64_t move = GetMilliseconds();
    if (count() > seen) {
      EXPECT_GE(move - lastMove, 500) << "regenerated while the slider kept moving";
      seen = count();
    }
    MoveSlider(host, 806, value = value > 20 ? value - 2 : 90);
    lastMove = move;
    guitest::Pump(40);
  }
  ASSERT_TRUE(guitest::WaitUntil([&] { return count() > seen; }, 20000))
      << moves << " moves, last value " << value << ", regenerations " << count() << " seen " << seen
      << ", engine stage " << host.tab->GetEngine().GetStage();
  EXPECT_GE(GetMilliseconds() - lastMove, 500);
  EXPECT_EQ(host.tab->GetRegenerations().lastBits, 4u);  // depth: the displacement map only
  EXPECT_TRUE(host.tab->IsModified());
  EXPECT_EQ(host.listener.Count(kNotifyModifiedChanged), 1);
  guitest::Pump(700);
  EXPECT_EQ(count(), seen + 1) << "one regeneration after the last movement";
}

// The first window of type T among the descendants of `parent`.
template <class T>
T* FindChild(wxWindow* parent) {
  for (wxWindow* child : parent->GetChildren()) {
    if (auto* found = dynamic_cast<T*>(child)) return found;
    if (T* found = FindChild<T>(child)) return found;
  }
  return nullptr;
}

// Where GTK draws a slider's knob, as the middle of its span along the trough in pixels from the
// slider's left edge: `drawn`, and `expected` for a knob at `value`; `unit` is the distance
// between two neighbouring values.
struct TKnobPlace {
  double drawn;
  double expected;
  double unit;
};
TKnobPlace KnobPlace(TSliderFloat* slider, int value) {
  GtkRange* range = GTK_RANGE(slider->GetHandle());
  int start = 0, end = 0;
  gtk_range_get_slider_range(range, &start, &end);
  GdkRectangle trough;
  gtk_range_get_range_rect(range, &trough);
  const double unit = double(trough.width - (end - start)) / (slider->GetMax() - slider->GetMin());
  return {(start + end) / 2.0, trough.x + (end - start) / 2.0 + (value - slider->GetMin()) * unit, unit};
}

// The window answers while the maps are made again. The update is held at its start (as a large
// texture's lasts seconds) until the window has answered three pings sent meanwhile, for 10 s
// at most. After a drag with the mouse the knob, the label and the maps show one value.
TEST(ThreeDPanelMaps, WindowAnswersWhileTheMapsAreMadeAndTheKnobAgreesWithTheLabelAndTheMaps) {
  TestFrame host(kPlugin);
  host.ShowTab();
  auto texture = threedtest::MakeTexture(128, 128);
  host.HandOver(texture.get());
  WindowAnswerWatch watch(GDK_WINDOW_XID(gtk_widget_get_window(host.frame->GetHandle())));
  ASSERT_TRUE(guitest::WaitUntil([&] { return watch.Answers() > 0; })) << "no answer to a ping";
  // The update also waits until the test has looked at the window while it runs.
  std::atomic<int> holds{0}, answeredHolds{0};
  std::atomic<bool> looked{false};
  const auto previousHold = SetMapUpdateHold([&] {
    ++holds;
    if (watch.WaitForAnswers(watch.Answers() + 3, 10000)) ++answeredHolds;
    for (int waited = 0; !looked && waited < 10000; waited += 10) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  });
  auto* slider = host.Find<TSliderFloat>(710);  // fine detail: every map of the relief
  const wxRect place = slider->GetScreenRect();
  const int knobX = place.x + static_cast<int>(KnobPlace(slider, slider->GetValue()).drawn);
  const int y = place.y + place.height / 2;
  const int before = host.tab->GetRegenerations().count;
  wxUIActionSimulator mouse;
  mouse.MouseMove(knobX, y);
  guitest::Pump(50);
  mouse.MouseDown();
  for (int step = 1; step <= 8; ++step) {
    guitest::Pump(30);
    mouse.MouseMove(knobX + step * 12, y);
  }
  guitest::Pump(30);
  mouse.MouseUp();
  if (guitest::WaitUntil([&] { return host.tab->IsRegenerating(); })) {
    const wxActivityIndicator* indicator = FindChild<wxActivityIndicator>(host.tab);
    ASSERT_NE(indicator, nullptr);
    EXPECT_TRUE(indicator->IsShown() && indicator->IsRunning()) << "no sign of work";
    guitest::SaveScreenshot(host.frame, "three_d_tab_slider_during_update");
  }
  looked = true;
  const bool regenerated = guitest::WaitUntil(
      [&] { return host.tab->GetRegenerations().count > before && !host.tab->IsRegenerationPending(); });
  SetMapUpdateHold(previousHold);
  ASSERT_TRUE(regenerated);
  EXPECT_GE(holds, 1);
  EXPECT_EQ(answeredHolds, holds) << "the window did not answer while the maps were made";

  const int value = slider->GetValue();
  EXPECT_GT(value, 5) << "the drag moved the slider";
  // GTK keeps the position the pointer left, up to half a value from the one shown.
  EXPECT_NEAR(gtk_range_get_value(GTK_RANGE(slider->GetHandle())), value, 0.5);
  const TKnobPlace knob = KnobPlace(slider, value);
  EXPECT_NEAR(knob.drawn, knob.expected, knob.unit + 1.0) << "value " << value;
  EXPECT_EQ(ValueLabel(host, 711), MaterialSliderLabelText(TSliderLabelKind::kPercent, static_cast<float>(value)));
  auto reference = ReferenceEngine(host.context, *texture, [&](TMaterialEngine& e) {
    e.SetDetail(PercentToEngine(static_cast<float>(value)), -1.0f, -1.0f, -1.0f);
  });
  EXPECT_TRUE(SameBytes(host.tab->GetEngine().GetNormalMap(), reference->GetNormalMap())) << "value " << value;
  EXPECT_FALSE(FindChild<wxActivityIndicator>(host.tab)->IsShown());
  guitest::SaveScreenshot(host.frame, "three_d_tab_slider_after_held_update");
}

TEST(ThreeDPanelMaps, ClickOnNameLabelRestoresDefaultWithoutMarkingModified) {
  TestFrame host(kPlugin);
  auto texture = threedtest::MakeTexture(128, 128);
  host.HandOver(texture.get());
  MoveSlider(host, 806, 30, wxEVT_SCROLL_CHANGED);
  EXPECT_EQ(ValueLabel(host, 807), "30%");
  const int moved = host.tab->GetRegenerations().count;
  ASSERT_TRUE(guitest::WaitUntil([&] { return host.tab->GetRegenerations().count > moved; }, 20000));
  host.tab->SetModified(false);
  host.listener.calls.clear();

  const int before = host.tab->GetRegenerations().count;
  const int64_t click = GetMilliseconds();
  host.tab->Notify(805, kNotifyLabelClicked, 0);  // what the "Depth:" label reports
  EXPECT_EQ(host.Find<TSliderFloat>(806)->GetValue(), 100);
  EXPECT_EQ(ValueLabel(host, 807), "100%");
  EXPECT_EQ(host.tab->GetRegenerations().count, before) << "regenerated by the timer, not at once";
  ASSERT_TRUE(guitest::WaitUntil([&] { return host.tab->GetRegenerations().count > before; }, 20000));
  EXPECT_GE(GetMilliseconds() - click, 50);
  EXPECT_EQ(host.tab->GetRegenerations().lastBits, 4u);
  EXPECT_EQ(host.listener.Count(kNotifyModifiedChanged), 0);
  // The "Relief:" label and the value labels reset nothing.
  MoveSlider(host, 713, 60, wxEVT_SCROLL_CHANGED);
  host.tab->Notify(703, kNotifyLabelClicked, 0);
  host.tab->Notify(714, kNotifyLabelClicked, 0);
  EXPECT_EQ(host.Find<TSliderFloat>(713)->GetValue(), 60);
}

TEST(ThreeDPanelMaps, SlidersPassTheirValuesToTheEngine) {
  TestFrame host(kPlugin);
  auto texture = threedtest::LoadTestPhoto("gravel_512.png");
  host.HandOver(texture.get());
  const TMaterialEngine& engine = host.tab->GetEngine();
  auto defaults = ReferenceEngine(host.context, *texture, [](TMaterialEngine&) {});
  EXPECT_TRUE(SameBytes(engine.GetSpecularMap(), defaults->GetSpecularMap()));
  EXPECT_TRUE(SameBytes(engine.GetNormalMap(), defaults->GetNormalMap()));

  const struct {
    int slider, value, label;
    const char* text;
    void (*adjust)(TMaterialEngine&);
  } cases[] = {
      {931, 0, 932, "-100%", [](TMaterialEngine& e) { e.SetSpecularIntensity(-0.9f); }},
      {931, 200, 932, "+100%", [](TMaterialEngine& e) { e.SetSpecularIntensity(0.9f); }},
      {931, 100, 932, "0%", [](TMaterialEngine&) {}},
      {951, 0, 952, "-100%", [](TMaterialEngine& e) { e.SetMetallicness(-1.25f); }},
      {951, 100, 952, "0%", [](TMaterialEngine&) {}},
      {941, 200, 942, "+100%", [](TMaterialEngine& e) { e.SetSpecularContrast(2.0f); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slider * 1000 + c.value);
    const int before = host.tab->GetRegenerations().count;
    MoveSlider(host, c.slider, c.value, wxEVT_SCROLL_CHANGED);
    EXPECT_EQ(ValueLabel(host, c.label), c.text);
    ASSERT_TRUE(guitest::WaitUntil([&] { return host.tab->GetRegenerations().count > before; }, 20000));
    auto reference = ReferenceEngine(host.context, *texture, c.adjust);
    EXPECT_TRUE(SameBytes(engine.GetSpecularMap(), reference->GetSpecularMap()));
  }
}

TEST(ThreeDPanelMaps, SurfaceBoxResetLinkAndResetForNewTexture) {
  TestFrame host(kPlugin);
  auto texture = threedtest::MakeTexture(128, 128);
  host.HandOver(texture.get());
  MoveSlider(host, 710, 70, wxEVT_SCROLL_CHANGED);
  MoveSlider(host, 931, 20, wxEVT_SCROLL_CHANGED);
  host.Find<wxCheckBox>(704)->SetValue(true);
  wxCommandEvent check(wxEVT_CHECKBOX, 704);
  check.SetInt(1);
  host.Find<wxCheckBox>(704)->GetEventHandler()->ProcessEvent(check);

  wxHyperlinkEvent link(host.tab, 721, "reset://settings");
  host.tab->GetEventHandler()->ProcessEvent(link);
  EXPECT_FALSE(host.Find<wxCheckBox>(704)->GetValue());
  EXPECT_EQ(host.Find<TSliderFloat>(710)->GetValue(), 5);
  EXPECT_EQ(ValueLabel(host, 711), "5%");
  EXPECT_EQ(host.Find<TSliderFloat>(931)->GetValue(), 20) << "the link resets the surface box only";

  host.tab->ResetForNewTexture();
  EXPECT_EQ(host.Find<TSliderFloat>(931)->GetValue(), 100);
  EXPECT_EQ(ValueLabel(host, 932), "0%");
  EXPECT_EQ(host.tab->GetEngine().GetWorkWidth(), 248u);
}

TEST(ThreeDPanelMaps, TilingChoiceRegeneratesAtOnceAndSetTilingKeepsTheMapsCurrent) {
  TestFrame host(kPlugin);
  auto texture = threedtest::MakeTexture(128, 128);
  host.HandOver(texture.get());
  auto* choice = host.Find<wxChoice>(500);
  const int before = host.tab->GetRegenerations().count;
  choice->SetSelection(0);
  wxCommandEvent chosen(wxEVT_CHOICE, 500);
  chosen.SetInt(0);
  choice->GetEventHandler()->ProcessEvent(chosen);
  ASSERT_TRUE(guitest::WaitUntil([&] { return host.tab->GetRegenerations().count > before; }));
  EXPECT_EQ(host.tab->GetRegenerations().count, before + 1);
  EXPECT_FALSE(host.tab->IsModified());

  // Same value: nothing happens.
  host.tab->SetTiling(0);
  guitest::Pump(300);
  EXPECT_EQ(host.tab->GetRegenerations().count, before + 1);

  // The texture tab switched the tiling and the texture stayed: no hand-over follows, yet the
  // viewers, the preview and a later save must show the new tiling.
  host.tab->SetTiling(3);
  EXPECT_EQ(choice->GetSelection(), 3);
  ASSERT_TRUE(guitest::WaitUntil([&] { return host.tab->GetRegenerations().count > before + 1; }, 3000))
      << "SetTiling left old-tiling maps";
  EXPECT_EQ(host.tab->GetEngine().GetStage(), 0);
  auto reference = ReferenceEngine(host.context, *texture, [](TMaterialEngine&) {});
  EXPECT_TRUE(SameBytes(host.tab->GetEngine().GetNormalMap(), reference->GetNormalMap()));
}

TEST(ThreeDPanelMaps, PreviewWorksAtMostOnThePixelLimit) {
  TestFrame host(kPlugin, 64 * 64);
  const struct {
    uint32_t width, height, workWidth, workHeight;
  } cases[] = {{64, 64, 64, 64}, {65, 64, 63, 63}, {128, 64, 90, 45}, {512, 8, 512, 8}};
  for (const auto& c : cases) {
    auto texture = threedtest::MakeTexture(c.width, c.height);
    host.HandOver(texture.get());
    EXPECT_EQ(host.tab->GetEngine().GetWorkWidth(), c.workWidth) << c.width << "x" << c.height;
    EXPECT_EQ(host.tab->GetEngine().GetWorkHeight(), c.workHeight) << c.width << "x" << c.height;
  }
  // A new limit applies at once to the texture shown.
  auto texture = threedtest::MakeTexture(128, 64);
  host.HandOver(texture.get());
  host.tab->SetMaxPreviewPixels(kFourMegapixels);
  EXPECT_EQ(host.tab->GetEngine().GetWorkWidth(), 128u);
  ASSERT_TRUE(guitest::WaitUntil([&] { return !host.tab->IsRegenerating(); }));
  EXPECT_EQ(host.tab->GetEngine().GetNormalMap().GetWidth(), 128u);
}

// Over the limit the maps are saved at full size, one at a time; the viewers keep the
// preview's maps.
TEST(ThreeDPanelMaps, FullSizeMapsOverTheLimitInBothModes) {
  for (int mode : {kPlugin, kStandalone}) {
    SCOPED_TRACE(mode);
    TestFrame host(mode, 64 * 64);
    auto texture = threedtest::MakeTexture(200, 100);
    host.HandOver(texture.get());
    const TMaterialEngine& preview = host.tab->GetEngine();
    ASSERT_EQ(preview.GetWorkWidth(), 90u);
    TBitmap3U8 normalBefore;
    normalBefore.Create(preview.GetNormalMap().GetWidth(), preview.GetNormalMap().GetHeight());
    normalBefore.CopyFrom(preview.GetNormalMap());
    const wxSize displacementShown = host.Find<TImagePanZoomWindow>(802)->GetBitmapSize();

    // The main panel's Save All: normal, displacement, specular, diffuse.
    ASSERT_TRUE(host.tab->PrepareFullResolutionEngine());
    ASSERT_NE(host.tab->GetEngineInUse(), &preview);
    for (int map : {0, 1, 2, 3}) {
      SCOPED_TRACE(map);
      TBitmap3U8* image = host.tab->GetMapBitmap(map);
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(image->GetWidth(), 200u);
      EXPECT_EQ(image->GetHeight(), 100u);
      if (map == 1) {
        bool grey = true;
        for (int y = 0; y < 100; y += 7)
          for (int x = 0; x < 200; x += 5) {
            int r, g, b;
            image->GetPixel(x, y, r, g, b);
            grey = grey && r == g && g == b;
          }
        EXPECT_TRUE(grey);
      }
    }
    host.tab->ReleaseFullResolutionEngine();
    EXPECT_EQ(host.tab->GetEngineInUse(), &preview);
    EXPECT_TRUE(SameBytes(preview.GetNormalMap(), normalBefore));
    EXPECT_EQ(host.Find<TImagePanZoomWindow>(802)->GetBitmapSize(), displacementShown);
  }
}

TEST(ThreeDPanelMaps, UnderTheLimitTheMapsAreThePreviewsOwn) {
  TestFrame host(kPlugin);
  auto texture = threedtest::MakeTexture(128, 128);
  host.HandOver(texture.get());
  ASSERT_TRUE(host.tab->PrepareFullResolutionEngine());
  EXPECT_EQ(host.tab->GetEngineInUse(), &host.tab->GetEngine());
  EXPECT_EQ(host.tab->GetMapBitmap(0), &host.tab->GetEngine().GetNormalMap());
  TBitmap3U8* displacement = host.tab->GetMapBitmap(1);
  ASSERT_NE(displacement, nullptr);
  EXPECT_EQ(displacement->GetWidth(), 128u);
  auto* notebook = host.Find<wxNotebook>(700);
  notebook->SetSelection(3);
  EXPECT_EQ(host.tab->GetMapBitmap(-1), &host.tab->GetEngine().GetDiffuseMap());
  host.tab->ReleaseFullResolutionEngine();
}

// A full-size update that fails hands no map to the save.
TEST(ThreeDPanelMaps, FailedFullSizeUpdateGivesNoMap) {
  TestFrame host(kPlugin, 64 * 64);
  auto texture = threedtest::MakeTexture(200, 100);
  host.HandOver(texture.get());
  ASSERT_TRUE(host.tab->PrepareFullResolutionEngine());
  ASSERT_NE(host.tab->GetMapBitmap(0), nullptr);
  // The full-size engine loses its work images, as when memory runs out mid-save.
  host.tab->GetEngineInUse()->Clear();
  for (int map : {0, 1, 2, 3}) EXPECT_EQ(host.tab->GetMapBitmap(map), nullptr) << map;
  host.tab->ReleaseFullResolutionEngine();
}

// The standalone "Normal Map Preview" choice: 8-bit values make the preview's normal map from
// the 8-bit height in an update that starts at once (only the normal map is shown and uploaded
// again), floating point from the float height. A normal map saved or copied comes from the float height whatever
// the choice; under the limit the other maps stay the preview's own.
TEST(ThreeDPanelMaps, NormalMapPreviewChoiceAppliesAtOnceAndSavedNormalsStayFloat) {
  TestFrame host(kStandalone);
  host.ShowTab();
  auto texture = threedtest::MakeTexture(128, 96);
  host.HandOver(texture.get());
  const TMaterialEngine& preview = host.tab->GetEngine();
  const auto floatMaps =
      ReferenceEngine(host.context, *texture, [](TMaterialEngine&) {}, TMaterialEngineVariant::kStandalone);
  const auto byteMaps = ReferenceEngine(
      host.context, *texture, [](TMaterialEngine& e) { e.SetNormalMapFloatingPoint(false); },
      TMaterialEngineVariant::kStandalone);
  ASSERT_FALSE(SameBytes(floatMaps->GetNormalMap(), byteMaps->GetNormalMap()));
  EXPECT_TRUE(SameBytes(preview.GetNormalMap(), floatMaps->GetNormalMap()));

  int count = host.tab->GetRegenerations().count;
  host.tab->SetNormalMapPreviewFloatingPoint(false);
  ASSERT_TRUE(guitest::WaitUntil([&] { return host.tab->GetRegenerations().count > count; }));
  EXPECT_EQ(host.tab->GetRegenerations().count, count + 1);
  EXPECT_EQ(host.tab->GetRegenerations().lastBits, 2u);
  EXPECT_TRUE(SameBytes(preview.GetNormalMap(), byteMaps->GetNormalMap()));
  guitest::Pump(100);
  guitest::SaveScreenshot(host.frame, "three_d_tab_normal_preview_8bit");

  // Saving all maps: the normal map from an engine of its own, the others the preview's.
  count = host.tab->GetRegenerations().count;
  ASSERT_TRUE(host.tab->PrepareFullResolutionEngine(15));
  ASSERT_NE(host.tab->GetEngineInUse(), &preview);
  const TBitmap3U8* normal = host.tab->GetMapBitmap(0);
  ASSERT_NE(normal, nullptr);
  EXPECT_TRUE(SameBytes(*normal, floatMaps->GetNormalMap()));
  const TBitmap3U8* specular = host.tab->GetMapBitmap(2);
  ASSERT_NE(specular, nullptr);
  EXPECT_TRUE(SameBytes(*specular, preview.GetSpecularMap()));
  host.tab->ReleaseFullResolutionEngine();
  EXPECT_TRUE(SameBytes(preview.GetNormalMap(), byteMaps->GetNormalMap()));
  EXPECT_EQ(host.tab->GetRegenerations().count, count);
  // Without a normal map to come the preview's engine serves.
  ASSERT_TRUE(host.tab->PrepareFullResolutionEngine(8));
  EXPECT_EQ(host.tab->GetEngineInUse(), &preview);
  host.tab->ReleaseFullResolutionEngine();

  count = host.tab->GetRegenerations().count;
  host.tab->SetNormalMapPreviewFloatingPoint(true);
  ASSERT_TRUE(guitest::WaitUntil([&] { return host.tab->GetRegenerations().count > count; }));
  EXPECT_EQ(host.tab->GetRegenerations().lastBits, 2u);
  EXPECT_TRUE(SameBytes(preview.GetNormalMap(), floatMaps->GetNormalMap()));
  ASSERT_TRUE(host.tab->PrepareFullResolutionEngine(15));
  EXPECT_EQ(host.tab->GetEngineInUse(), &preview);
  host.tab->ReleaseFullResolutionEngine();
}

}  // namespace
