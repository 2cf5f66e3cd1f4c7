/*
 * Drives TCanvasWindow inside a real 1000 by 800 frame. Events are built and sent straight to the
 * canvas's handler, and the tests read its public state, its display bitmap and painted
 * screenshots. They cover zoom limits, steps and anchoring in both host modes; selection drags and
 * clamping; cyclic panning of texture and mask through the refresh timer or the owner's calls; the
 * progress cover; and the painted strips, outline and background. Textures are owned by the
 * fixture and borrowed by the canvas, which is detached from each texture before that texture is
 * dropped.
 */
#include "ui/canvas/canvas_window.h"

#include <climits>
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/uiaction.h>

#include "imaging/bitmap3.h"
#include "ui/test_support/gui_test.h"
#include "ui/test_support/recording_observer.h"
#include "ui/canvas/canvas_zoom.h"
#include "ui/canvas/painted_capture.h"

namespace {

// Bit flags for the buttons a synthetic mouse event reports as held; combine them with |.
enum Held { kNone = 0, kLeft = 1, kMiddle = 2, kRight = 4 };

// Pixel (x, y) holds x in red and green, y in blue and the bit of green: every column of a
// texture up to 4096 wide is told apart, so a roll shows exactly where each pixel went.
void FillCoordinates(TBitmap3U8& image) {
  for (uint32_t y = 0; y < image.GetHeight(); ++y)
    for (uint32_t x = 0; x < image.GetWidth(); ++x) {
      uint8_t* p = image.Pixel(int(x), int(y));
      p[0] = uint8_t(x);
      // Example: pixel (300, 10) gets red 44, green 1 * 16 + 0 = 16 and blue 10.
      p[1] = uint8_t((x >> 8) * 16 + (y >> 8));
      p[2] = uint8_t(y);
    }
}

void FillMaskPattern(TBitmap1Core<unsigned char>& mask) {
  // A value is 0 only where x * 7 + y * 3 is a multiple of 256, such as (0, 0), and 255 everywhere
  // else.
  for (uint32_t y = 0; y < mask.GetHeight(); ++y)
    for (uint32_t x = 0; x < mask.GetWidth(); ++x) mask.At(int(x), int(y)) = (x * 7 + y * 3) & 255 ? 255 : 0;
}

// Builds the expected picture of a pan: a Clone(true) of the image, rolled only when the roll is
// non-zero.
std::unique_ptr<TBitmap3U8> RolledCopy(const TBitmap3U8& image, TIntPoint roll) {
  std::unique_ptr<TBitmap3U8> copy(static_cast<TBitmap3U8*>(image.Clone(true)));
  if (roll.x != 0 || roll.y != 0) copy->Roll(roll);
  return copy;
}

bool SameImage(const TBitmap3U8& a, const TBitmap3U8& b) {
  // Only the width * 3 pixel bytes of each row are compared, so row padding never counts.
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
  for (uint32_t y = 0; y < a.GetHeight(); ++y)
    if (!std::equal(a.Row(int(y)), a.Row(int(y)) + a.GetWidth() * 3, b.Row(int(y)))) return false;
  return true;
}

// The mask rolled by `roll` against the pattern it started from.
bool MaskRolledBy(const TBitmap1Core<unsigned char>& mask, TIntPoint roll) {
  // The expectation is rebuilt from FillMaskPattern each time, so every check compares against the
  // unrolled start rather than the previous state.
  TBitmap1Core<unsigned char> expected;
  expected.Create(mask.GetWidth(), mask.GetHeight(), 255);
  FillMaskPattern(expected);
  if (roll.x != 0 || roll.y != 0) expected.Roll(roll);
  for (uint32_t y = 0; y < mask.GetHeight(); ++y)
    for (uint32_t x = 0; x < mask.GetWidth(); ++x)
      if (mask.At(int(x), int(y)) != expected.At(int(x), int(y))) return false;
  return true;
}

class CanvasWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    // A 1000 by 800 frame leaves the canvas wide enough for the > 900 wait below and for the fit
    // and scroll cases.
    frame = new wxFrame(nullptr, wxID_ANY, "canvas", wxPoint(0, 0), wxSize(1000, 800));
    canvas = new TCanvasWindow(frame, kTextureCanvasId, &observer);
    frame->Show();
    // Every size-based check waits until the canvas is on screen at its final width.
    ASSERT_TRUE(guitest::WaitUntil([&] { return canvas->IsShownOnScreen() && canvas->GetSize().x > 900; }, 20000));
  }

  void TearDown() override {
    // The canvas borrows fixture-owned textures, so it is pointed at nothing before the frame goes
    // and the textures are freed.
    canvas->SetBitmap(nullptr, false);
    frame->Destroy();
    guitest::Pump(20);
  }

  TBitmap3U8& NewTexture(uint32_t width, uint32_t height) {
    textures.push_back(std::make_unique<TBitmap3U8>());
    EXPECT_TRUE(textures.back()->Create(width, height));
    return *textures.back();
  }

  TBitmap3U8& LoadPhoto(const std::string& name) {
    textures.push_back(std::make_unique<TBitmap3U8>());
    int format = 0;
    // Photos come from the test data directory; a non-zero return from LoadFile fails the test.
    EXPECT_EQ(textures.back()->LoadFile((std::string(QUILTORA_TESTDATA_DIR) + "/" + name).c_str(), 0, &format), 0);
    return *textures.back();
  }

  // Sends a synthetic event straight to the canvas's handler, so no real pointer moves. held sets
  // the button-down state that motion events use for pans, while button events name their button
  // by their type.
  void Mouse(wxEventType type, int x, int y, int held = kNone, bool shift = false, bool control = false) {
    wxMouseEvent event(type);
    event.SetEventObject(canvas);
    event.SetId(canvas->GetId());
    event.SetPosition(wxPoint(x, y));
    event.SetLeftDown(held & kLeft);
    event.SetMiddleDown(held & kMiddle);
    event.SetRightDown(held & kRight);
    event.SetShiftDown(shift);
    event.SetControlDown(control);
    canvas->GetEventHandler()->ProcessEvent(event);
  }

  void Wheel(int rotation) {
    wxMouseEvent event(wxEVT_MOUSEWHEEL);
    event.SetEventObject(canvas);
    event.m_wheelRotation = rotation;
    // A delta of 120 makes each 120 of rotation one notch, so Wheel(120) is r = 1 in OnMouseWheel.
    event.m_wheelDelta = 120;
    canvas->GetEventHandler()->ProcessEvent(event);
  }

  // Waits for the refresh timer to roll the pending pan into the texture.
  bool WaitForPanApplied() {
    // The timer clears the pending shift whether or not the roll moved anything, so this only
    // shows that a tick ran.
    return guitest::WaitUntil([&] { return canvas->pendingShiftX == 0 && canvas->pendingShiftY == 0; }, 20000);
  }

  // The window point showing texture point (x, y) (the canvas not scrolled).
  wxPoint WindowPointOf(int x, int y) const {
    // Maps a texture point to its window point at the current zoom, the inverse of TexturePointAt.
    return canvas->CalcScrolledPosition(
        wxPoint(canvas->originX + ToDisplay(x, canvas->zoom), canvas->originY + ToDisplay(y, canvas->zoom)));
  }

  wxFrame* frame = nullptr;
  TCanvasWindow* canvas = nullptr;
  guitest::RecordingObserver observer;
  std::vector<std::unique_ptr<TBitmap3U8>> textures;
};

TEST_F(CanvasWindowTest, MaximumZoomFitAndRestoredTilingFlags) {
  struct Case {
    uint32_t width, height;
    int32_t maxZoom;
  };
  // The 5120-square texture keeps kZoom100 as its maximum; the two oblong sizes share a lower one.
  for (const Case c : {Case{8000, 4000, 237240}, Case{4000, 8000, 237240}, Case{5120, 5120, kZoom100}}) {
    TBitmap3U8& texture = NewTexture(c.width, c.height);
    texture.Fill(90, 90, 90);
    // Tiling is set to horizontal only before a fitted SetBitmap. The zoom must still equal the
    // fit for both axes tiled, and the flags must come back unchanged.
    canvas->SetTiling(true, false);
    ASSERT_TRUE(canvas->SetBitmap(&texture, true));
    EXPECT_EQ(canvas->maxZoom, c.maxZoom);
    EXPECT_TRUE(canvas->tiledH);
    EXPECT_FALSE(canvas->tiledV);
    const wxSize outer = canvas->GetSize();
    EXPECT_EQ(canvas->zoom, FitZoomFor(c.width, c.height, true, true, outer.x, outer.y, c.maxZoom));
    EXPECT_EQ(canvas->displayW, ToDisplay(c.width, canvas->zoom));
    EXPECT_EQ(canvas->displayH, ToDisplay(c.height, canvas->zoom));
    // Cleared before the next case, so the canvas never points at a texture that textures.clear()
    // frees.
    canvas->SetBitmap(nullptr, false);
    textures.clear();
  }
}

TEST_F(CanvasWindowTest, EverySizePaintsAtFitAndAtTheMaximum) {
  // Sizes range from tiny to very wide and very tall; each must build and paint at its fit and at
  // its maximum zoom.
  for (const auto& [w, h] : {std::pair{32u, 32u}, {5120u, 5120u}, {8000u, 4000u}, {4000u, 8000u}, {16384u, 1024u},
                            {2048u, 16384u}}) {
    TBitmap3U8& texture = NewTexture(w, h);
    texture.Fill(200, 120, 40);
    canvas->SetTiling(true, true);
    ASSERT_TRUE(canvas->SetBitmap(&texture, true)) << w << " x " << h;
    // Update forces a paint at the fit zoom before zooming to the maximum, and again afterwards.
    canvas->Update();
    ASSERT_TRUE(canvas->SetZoom(canvas->maxZoom, 1)) << w << " x " << h;
    // 16384 x 0x40000 is 2^32: the display keeps the texture's full size at 100 %.
    EXPECT_EQ(canvas->displayW, ToDisplay(w, canvas->maxZoom)) << w << " x " << h;
    EXPECT_EQ(canvas->displayH, ToDisplay(h, canvas->maxZoom)) << w << " x " << h;
    // At the maximum zoom the display bitmap stays within kMaxDisplayPixels.
    EXPECT_LE(int64_t{canvas->displayW} * canvas->displayH, kMaxDisplayPixels);
    canvas->Update();
    canvas->SetBitmap(nullptr, false);
    textures.clear();
  }
}

TEST_F(CanvasWindowTest, WheelAndButtonZoomsStayBetweenHalfTheFitAndTheMaximum) {
  TBitmap3U8& texture = LoadPhoto("ground_1024.png");
  canvas->SetTiling(true, true);
  ASSERT_TRUE(canvas->SetBitmap(&texture, true));
  const int32_t fit = canvas->GetFitZoom();
  ASSERT_EQ(canvas->zoom, fit);
  ASSERT_LT(fit, kZoom100);
  EXPECT_EQ(canvas->GetZoomState(), 8 | 4 | 2);

  Wheel(120);
  // One notch in from the fit multiplies the zoom by 1.1235955, truncated.
  EXPECT_EQ(canvas->zoom, static_cast<int32_t>(1.1235955 * fit));
  // Only wheel and double-click zooms notify; the direct SetZoom calls below leave the count
  // alone.
  EXPECT_EQ(observer.Count(kNotifyCanvasZoomed), 1);
  EXPECT_EQ(observer.calls.back(), (guitest::RecordingObserver::Call{kTextureCanvasId, kNotifyCanvasZoomed, 0}));
  EXPECT_EQ(canvas->GetZoomState(), 8 | 4 | 2 | 1);

  // A power of 50 counts as 20: from half the fit, 1.1235955^20 x is past 100 %.
  canvas->SetZoom(kZoomFit, 1);
  canvas->SetZoom(kZoomStepOut, 20);  // too far: stays
  EXPECT_EQ(canvas->zoom, fit);
  Wheel(50 * 120);
  EXPECT_EQ(canvas->zoom, kZoom100);
  EXPECT_EQ(canvas->GetZoomState(), 4 | 1);
  Wheel(120);
  EXPECT_EQ(canvas->zoom, kZoom100);

  // Thirty notches out reach the floor at half the fit: the zoom stays at or above fit / 2, and
  // one more 0.89 step would drop below it.
  for (int i = 0; i < 30; ++i) Wheel(-120);
  EXPECT_GE(canvas->zoom, fit / 2);
  EXPECT_LT(static_cast<int64_t>(canvas->zoom * 0.89), fit / 2);
  // 33 notifications: the three single wheel events above plus these thirty.
  EXPECT_EQ(observer.Count(kNotifyCanvasZoomed), 33);

  canvas->SetZoom(kZoomBelowFit, 1);
  // kZoomBelowFit lands at 89 % of the fit.
  EXPECT_EQ(canvas->zoom, int64_t{fit} * 89 / 100);
  canvas->SetZoom(1000, 1);  // below fit gives fit
  EXPECT_EQ(canvas->zoom, fit);
  EXPECT_EQ(canvas->GetZoomState(), 8 | 4 | 2);

  // A double click toggles between fit and the maximum.
  Mouse(wxEVT_LEFT_DCLICK, 400, 300, kLeft);
  EXPECT_EQ(canvas->zoom, kZoom100);
  Mouse(wxEVT_LEFT_DCLICK, 400, 300, kLeft);
  EXPECT_EQ(canvas->zoom, fit);
  // Two double clicks bring the count to 35.
  EXPECT_EQ(observer.Count(kNotifyCanvasZoomed), 35);
}

// Zooming keeps the texture point under the real pointer where it was (to a scroll unit).
TEST_F(CanvasWindowTest, ZoomKeepsThePointUnderThePointer) {
  TBitmap3U8& texture = LoadPhoto("ground_1024.png");
  canvas->SetTiling(true, true);
  ASSERT_TRUE(canvas->SetBitmap(&texture, true));
  const wxPoint pointer(300, 250);
  // SetZoom reads the real pointer position, so the pointer is moved on screen and the test waits
  // until the canvas sees it at (300, 250).
  wxUIActionSimulator().MouseMove(canvas->ClientToScreen(pointer));
  ASSERT_TRUE(guitest::WaitUntil([&] { return canvas->ScreenToClient(wxGetMousePosition()) == pointer; }, 20000));
  auto textureUnderPointer = [&] {
    // Uses the same computation SetZoom uses for its anchor, at the current zoom and scroll.
    const wxPoint p = canvas->CalcUnscrolledPosition(pointer);
    return wxPoint(ToTexture(p.x - canvas->originX, canvas->zoom), ToTexture(p.y - canvas->originY, canvas->zoom));
  };
  const wxPoint before = textureUnderPointer();
  ASSERT_TRUE(canvas->SetZoom(kZoom100, 1));
  // At 100 % the virtual area exceeds the window, so SetZoom had to scroll to keep the anchor
  // under the pointer.
  ASSERT_LT(canvas->GetSize().x, canvas->virtualW);  // the view had to scroll
  EXPECT_NE(canvas->GetViewStart(), wxPoint(0, 0));
  const wxPoint after = textureUnderPointer();
  EXPECT_LE(std::abs(after.x - before.x), 10);  // half a scroll unit at 100 %
  EXPECT_LE(std::abs(after.y - before.y), 10);
}

TEST_F(CanvasWindowTest, StandaloneZoomStepsAndWheelScrolling) {
  // The fixture's plug-in canvas is replaced by one in host mode 1; a size event lays the new
  // child out in the frame.
  canvas->Destroy();
  canvas = new TCanvasWindow(frame, kTextureCanvasId, &observer, 1);
  frame->SendSizeEvent();
  ASSERT_TRUE(guitest::WaitUntil([&] { return canvas->GetSize().x > 900; }, 20000));
  TBitmap3U8& texture = NewTexture(1024, 4000);  // tall enough to scroll a page at 100 %
  texture.Fill(70, 90, 110);
  ASSERT_TRUE(canvas->SetBitmap(&texture, true));
  const int32_t fitAsTiled = canvas->zoom;
  // Standalone mode still fits as if both axes tiled, with kZoom100 as this texture's maximum.
  ASSERT_EQ(fitAsTiled, FitZoomFor(1024, 4000, true, true, canvas->GetSize().x, canvas->GetSize().y, kZoom100));
  canvas->SetZoom(kStandaloneZoomIn, 1);
  // Standalone steps: zooming in multiplies the current zoom by 11 / 10, and near-fit is 9 / 10 of
  // the fit.
  EXPECT_EQ(canvas->zoom, int64_t{fitAsTiled} * 11 / 10);
  canvas->SetZoom(kStandaloneZoomNearFit, 1);
  EXPECT_EQ(canvas->zoom, int64_t{canvas->GetFitZoom()} * 9 / 10);
  canvas->SetZoom(kZoom100, 1);
  EXPECT_EQ(canvas->zoom, kZoom100);
  // Past the fit the wheel scrolls a twentieth of the client height per event, and never zooms.
  const int before = canvas->GetViewStart().y;
  Wheel(-120);
  EXPECT_EQ(canvas->zoom, kZoom100);
  // One notch down advances the view start by client height / 20 units; the opposite notch brings
  // it back.
  EXPECT_EQ(canvas->GetViewStart().y, before + canvas->GetClientSize().y / 20);
  Wheel(120);
  EXPECT_EQ(canvas->GetViewStart().y, before);
  // Standalone wheel events return before notifying.
  EXPECT_EQ(observer.Count(kNotifyCanvasZoomed), 0);
}

TEST_F(CanvasWindowTest, LeftDragSelectsAndShortDragsSelectNothing) {
  TBitmap3U8& texture = LoadPhoto("gravel_512.png");
  ASSERT_TRUE(canvas->SetBitmap(&texture, false));
  ASSERT_EQ(canvas->zoom, kZoom100);
  // At 100 % window offsets map one to one onto texture pixels, so the numbers traced below are
  // texture pixels.
  const wxPoint a = WindowPointOf(300, 40), b = WindowPointOf(120, 200);
  Mouse(wxEVT_LEFT_DOWN, a.x, a.y, kLeft);
  EXPECT_TRUE(canvas->HasCapture());
  Mouse(wxEVT_MOTION, b.x, b.y, kLeft);
  // During the drag from (300, 40) to (120, 200) the selection is normalized: left is the smaller
  // x, 120, and top the smaller y, 40.
  EXPECT_EQ(canvas->selection.left, 120);
  EXPECT_EQ(canvas->selection.top, 40);
  Mouse(wxEVT_LEFT_UP, b.x - 30, b.y + 20);  // released elsewhere: the release point counts
  EXPECT_FALSE(canvas->HasCapture());
  // The release, moved by (-30, +20) from b, maps to texture (90, 220), giving left 90, top 40,
  // right 300 and bottom 220.
  EXPECT_EQ(canvas->selection.left, 90);
  EXPECT_EQ(canvas->selection.top, 40);
  EXPECT_EQ(canvas->selection.right, 300);
  EXPECT_EQ(canvas->selection.bottom, 220);
  EXPECT_EQ(canvas->anchorX, -1);

  // Points outside the texture are clamped to its edges.
  Mouse(wxEVT_LEFT_DOWN, a.x, a.y, kLeft);
  // A release at (2, 790) lies left of and below the texture, so it clamps to x 0 and y 512.
  Mouse(wxEVT_LEFT_UP, 2, 790);
  EXPECT_EQ(canvas->selection.left, 0);
  EXPECT_EQ(canvas->selection.bottom, 512);

  // Less than 2 texture pixels wide or high: no selection.
  for (const wxPoint end : {wxPoint(a.x + 1, a.y + 50), wxPoint(a.x + 50, a.y - 1), a}) {
    // The three releases are 1 pixel off on x, 1 pixel off on y, and on the anchor itself; each
    // differs by less than 2 on some axis.
    Mouse(wxEVT_LEFT_DOWN, a.x, a.y, kLeft);
    Mouse(wxEVT_LEFT_UP, end.x, end.y);
    EXPECT_FALSE(canvas->HasSelection()) << end.x << ", " << end.y;
  }
  // Selection disabled: the drag selects nothing.
  canvas->selectionEnabled = false;
  Mouse(wxEVT_LEFT_DOWN, a.x, a.y, kLeft);
  Mouse(wxEVT_LEFT_UP, b.x, b.y);
  EXPECT_FALSE(canvas->HasSelection());
  // Selection never notifies the listener, whatever the drag.
  EXPECT_TRUE(observer.calls.empty());
}

TEST_F(CanvasWindowTest, PanGesturesOnAnUntiledTextureDoNothing) {
  TBitmap3U8& texture = NewTexture(300, 200);
  FillCoordinates(texture);
  const std::unique_ptr<TBitmap3U8> original = RolledCopy(texture, {0, 0});
  ASSERT_TRUE(canvas->SetBitmap(&texture, false));
  struct Gesture {
    wxEventType down, up;
    int held;
    bool shift, control;
  };
  // Shift+left, Ctrl+left, right and middle are all pan gestures.
  for (const Gesture g : {Gesture{wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, kLeft, true, false},
                          Gesture{wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, kLeft, false, true},
                          Gesture{wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, kRight, false, false},
                          Gesture{wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, kMiddle, false, false}}) {
    const wxPoint a = WindowPointOf(20, 20);
    // Each gesture is swallowed: no selection starts, nothing becomes pending, and capture is
    // released on the up event.
    Mouse(g.down, a.x, a.y, g.held, g.shift, g.control);
    Mouse(wxEVT_MOTION, a.x + 60, a.y + 40, g.held, g.shift, g.control);
    Mouse(wxEVT_MOTION, a.x + 90, a.y + 70, g.held, g.shift, g.control);
    Mouse(g.up, a.x + 90, a.y + 70, kNone, g.shift, g.control);
    EXPECT_FALSE(canvas->HasSelection());
    EXPECT_EQ(canvas->pendingShiftX, 0);
    EXPECT_EQ(canvas->pendingShiftY, 0);
    EXPECT_FALSE(canvas->HasCapture());
  }
  // The texture is untouched, and nothing reports a change or notifies.
  EXPECT_TRUE(SameImage(texture, *original));
  EXPECT_FALSE(canvas->TakeChanged());
  EXPECT_TRUE(observer.calls.empty());
}

TEST_F(CanvasWindowTest, PanAtFullSizeRollsTextureAndMaskByTheDraggedPixels) {
  TBitmap3U8& texture = NewTexture(512, 300);
  FillCoordinates(texture);
  const std::unique_ptr<TBitmap3U8> original = RolledCopy(texture, {0, 0});
  TBitmap1Core<unsigned char> mask;
  ASSERT_TRUE(mask.Create(512, 300, 255));
  FillMaskPattern(mask);
  // Only x tiles, so vertical movement is dropped from every step.
  canvas->SetTiling(true, false);
  ASSERT_TRUE(canvas->SetBitmap(&texture, false));
  ASSERT_EQ(canvas->zoom, kZoom100);

  // Trace: the press records (400, 300); the first two motions add 10 and then 7 to x; the third
  // adds 0 and neither steps nor notifies; the release adds nothing. That leaves 17 pixels pending
  // and two pan notifications.
  Mouse(wxEVT_RIGHT_DOWN, 400, 300, kRight);
  Mouse(wxEVT_MOTION, 410, 330, kRight);  // y is not tiled: only x moves
  Mouse(wxEVT_MOTION, 417, 290, kRight);
  Mouse(wxEVT_MOTION, 417, 250, kRight);  // no x movement: no step
  Mouse(wxEVT_RIGHT_UP, 417, 250);
  EXPECT_EQ(observer.Count(kNotifyCanvasPanned), 2);
  EXPECT_EQ(observer.calls.front(), (guitest::RecordingObserver::Call{kTextureCanvasId, kNotifyCanvasPanned, 0}));
  EXPECT_FALSE(canvas->HasSelection());
  ASSERT_TRUE(WaitForPanApplied());
  EXPECT_TRUE(SameImage(texture, *RolledCopy(*original, {17, 0})));

  // Back past the left edge: the roll wraps, nothing is lost.
  Mouse(wxEVT_RIGHT_DOWN, 400, 300, kRight);
  // A 600-pixel drag to the left on a 512-wide texture makes a total roll of 17 - 600 = -583,
  // which wraps to 441, the value that (17 - 600 + 1024) % 512 computes.
  Mouse(wxEVT_MOTION, 400 - 600, 300, kRight);
  Mouse(wxEVT_RIGHT_UP, 400 - 600, 300);
  ASSERT_TRUE(WaitForPanApplied());
  EXPECT_TRUE(SameImage(texture, *RolledCopy(*original, {(17 - 600 + 1024) % 512, 0})));

  // Both pans accumulated in maskShift, so one call rolls the mask by the same 441.
  EXPECT_TRUE(canvas->ApplyShiftToMask(&mask, true));
  EXPECT_TRUE(MaskRolledBy(mask, {(17 - 600 + 1024) % 512, 0}));
  // The changed flag is reported once, then cleared.
  EXPECT_TRUE(canvas->TakeChanged());
  EXPECT_FALSE(canvas->TakeChanged());
  // Cleared: the next generation leaves the mask alone.
  EXPECT_TRUE(canvas->ApplyShiftToMask(&mask, true));
  EXPECT_TRUE(MaskRolledBy(mask, {(17 - 600 + 1024) % 512, 0}));
}

// Texture and mask must roll alike whatever the zoom does between the pan and the generation.
TEST_F(CanvasWindowTest, MaskRollsByWhatTheTextureRolledAtAnyZoom) {
  // Runs once applying the mask right away and once after a zoom change, which must not alter the
  // recorded roll.
  for (const bool zoomChangeBeforeApply : {false, true}) {
    TBitmap3U8& texture = NewTexture(1024, 1024);
    FillCoordinates(texture);
    const std::unique_ptr<TBitmap3U8> original = RolledCopy(texture, {0, 0});
    TBitmap1Core<unsigned char> mask;
    ASSERT_TRUE(mask.Create(1024, 1024, 255));
    FillMaskPattern(mask);
    canvas->SetTiling(true, false);
    ASSERT_TRUE(canvas->SetBitmap(&texture, true));
    const int32_t fit = canvas->zoom;
    ASSERT_LT(fit, kZoom100);

    // Two steps, each applied by its own timer tick and converted at the fit zoom.
    Mouse(wxEVT_RIGHT_DOWN, 400, 300, kRight);
    Mouse(wxEVT_MOTION, 405, 300, kRight);
    ASSERT_TRUE(WaitForPanApplied());
    Mouse(wxEVT_MOTION, 410, 300, kRight);
    ASSERT_TRUE(WaitForPanApplied());
    Mouse(wxEVT_RIGHT_UP, 410, 300);
    // Each 5-pixel step is converted on its own at the fit zoom; the mask must follow this sum,
    // not a single conversion of all 10 pixels.
    const int32_t rolled = ToTexture(5, fit) + ToTexture(5, fit);
    ASSERT_NE(rolled, ToTexture(10, fit));  // the per-step sum differs from one conversion
    EXPECT_TRUE(SameImage(texture, *RolledCopy(*original, {rolled, 0})));

    // maskShift is kept in texture pixels, so zooming to 100 % before the call leaves it
    // unchanged.
    if (zoomChangeBeforeApply) canvas->SetZoom(kZoom100, 1);
    EXPECT_TRUE(canvas->ApplyShiftToMask(&mask, true));
    EXPECT_TRUE(MaskRolledBy(mask, {rolled, 0})) << "zoom changed: " << zoomChangeBeforeApply;
    canvas->SetBitmap(nullptr, false);
    textures.clear();
  }
}

// A pan not yet rolled by the timer when the owner asks goes into the texture, and the mask
// follows it.
TEST_F(CanvasWindowTest, PendingPanIsAppliedNotDroppedBeforeTheMaskRolls) {
  TBitmap3U8& texture = NewTexture(256, 256);
  FillCoordinates(texture);
  const std::unique_ptr<TBitmap3U8> original = RolledCopy(texture, {0, 0});
  TBitmap1Core<unsigned char> mask;
  ASSERT_TRUE(mask.Create(256, 256, 255));
  FillMaskPattern(mask);
  canvas->SetTiling(true, true);
  ASSERT_TRUE(canvas->SetBitmap(&texture, false));

  // No events run between the drag and the owner's calls, so the timer cannot apply it first.
  Mouse(wxEVT_MIDDLE_DOWN, 300, 300, kMiddle);
  // A middle drag by (-10, +21) at 100 %; rolled on 256 pixels, -10 wraps to 246.
  Mouse(wxEVT_MOTION, 290, 321, kMiddle);
  Mouse(wxEVT_MIDDLE_UP, 290, 321);
  // TakeChanged rolls the still-pending shift into the texture before reporting it.
  EXPECT_TRUE(canvas->TakeChanged());
  EXPECT_TRUE(SameImage(texture, *RolledCopy(*original, {246, 21})));
  EXPECT_TRUE(canvas->ApplyShiftToMask(&mask, true));
  EXPECT_TRUE(MaskRolledBy(mask, {246, 21}));

  // The owner's own order: mask first, then the changed flag.
  Mouse(wxEVT_LEFT_DOWN, 300, 300, kLeft, true);
  // A Shift+left drag by (3, 2) adds to the earlier roll, 246 + 3 = 249 and 21 + 2 = 23. The mask
  // was cleared at (246, 21), so it now moves only by the new (3, 2).
  Mouse(wxEVT_MOTION, 303, 302, kLeft, true);
  Mouse(wxEVT_LEFT_UP, 303, 302, kNone, true);
  EXPECT_TRUE(canvas->ApplyShiftToMask(&mask, true));
  EXPECT_TRUE(canvas->TakeChanged());
  EXPECT_TRUE(SameImage(texture, *RolledCopy(*original, {249, 23})));
  EXPECT_TRUE(MaskRolledBy(mask, {249, 23}));
}

TEST_F(CanvasWindowTest, ProgressRowsCoverTheTargetWithThePattern) {
  TBitmap3U8& texture = NewTexture(200, 120);
  texture.Fill(200, 200, 200);
  ASSERT_TRUE(canvas->SetBitmap(&texture, false));
  // A row gets a single kind when all its pixels in the area agree, and 2 when they mix kinds.
  auto coveredRows = [&](const wxRect& area) {
    const wxImage shown = canvas->displayBitmap->ConvertToImage();
    std::vector<int> rows;  // -1 plain texture, 0 black, 1 pattern colour, 2 anything else
    for (int y = area.y; y < area.GetBottom() + 1; ++y) {
      int kind = -3;
      for (int x = area.x; x <= area.GetRight(); ++x) {
        const int r = shown.GetRed(x, y), g = shown.GetGreen(x, y), b = shown.GetBlue(x, y);
        const int k = r == 200 && g == 200 && b == 200 ? -1 : r + g + b == 0 ? 0 : r == 36 && g == 31 && b == 25 ? 1 : 2;
        kind = kind == -3 || kind == k ? k : 2;
      }
      rows.push_back(kind);
    }
    return rows;
  };
  // A covered area has only black and pattern rows, with the first lit row among the first four
  // and every fourth row lit from there on.
  auto isPattern = [](const std::vector<int>& rows) {
    int firstLit = -1;
    for (size_t i = 0; i < rows.size(); ++i) {
      if (rows[i] != 0 && rows[i] != 1) return false;
      if (rows[i] == 1 && firstLit == -1) firstLit = int(i);
    }
    if (firstLit < 0 || firstLit > 3) return false;
    for (size_t i = 0; i < rows.size(); ++i)
      if ((rows[i] == 1) != ((int(i) - firstLit) % 4 == 0)) return false;
    return true;
  };

  // First above last means nothing is generated yet, so the whole target is covered; setting the
  // same rows again reports no change.
  EXPECT_TRUE(canvas->SetProgressRows(INT32_MAX, INT32_MIN));
  EXPECT_FALSE(canvas->SetProgressRows(INT32_MAX, INT32_MIN));
  ASSERT_TRUE(canvas->Refresh(false));
  EXPECT_TRUE(isPattern(coveredRows(wxRect(0, 0, 200, 120))));

  EXPECT_TRUE(canvas->SetProgressRows(0, 60));  // upper half generated
  canvas->Refresh(false);
  const std::vector<int> upper = coveredRows(wxRect(0, 0, 200, 60));
  // Rows 0 to 59 show the plain fill.
  EXPECT_EQ(std::count(upper.begin(), upper.end(), -1), 60);
  EXPECT_TRUE(isPattern(coveredRows(wxRect(0, 60, 200, 60))));

  // With a selection only its columns are covered.
  canvas->selection = TIntRect{50, 20, 150, 100};
  canvas->SetProgressRows(INT32_MAX, INT32_MIN);
  canvas->Refresh(false);
  EXPECT_TRUE(isPattern(coveredRows(wxRect(50, 20, 100, 80))));
  const std::vector<int> outside = coveredRows(wxRect(0, 0, 50, 120));
  // Columns 0 to 49 lie left of the selection and stay plain on all 120 rows.
  EXPECT_EQ(std::count(outside.begin(), outside.end(), -1), 120);

  // The widest range, which is also the initial state, leaves everything uncovered.
  EXPECT_TRUE(canvas->SetProgressRows(INT32_MIN, INT32_MAX));
  canvas->Refresh(false);
  const std::vector<int> all = coveredRows(wxRect(0, 0, 200, 120));
  EXPECT_EQ(std::count(all.begin(), all.end(), -1), 120);
}

TEST_F(CanvasWindowTest, ScreenshotShowsWrappedStripsOutlineAndSelection) {
  TBitmap3U8& texture = LoadPhoto("gravel_512.png");
  canvas->SetTiling(true, true);
  ASSERT_TRUE(canvas->SetBitmap(&texture, false));
  ASSERT_EQ(canvas->zoom, kZoom100);
  // Refresh(true) also picks the outline grey before the screenshot.
  canvas->Refresh(true);
  const wxImage shot = guitest::CaptureAfterPaint(canvas);
  const int W = canvas->displayW, H = canvas->displayH, mx = canvas->marginX, my = canvas->marginY;
  // Margins wider than 10 pixels leave room to sample the wrapped strips, and the asserts below
  // keep every sample inside the shot.
  ASSERT_GT(mx, 10);
  const wxPoint o = canvas->CalcScrolledPosition(wxPoint(canvas->originX, canvas->originY));
  ASSERT_GE(o.x - mx, 0);
  ASSERT_GE(o.y - my, 0);
  ASSERT_LE(o.y + H + my, shot.GetHeight());
  // Compares a screenshot pixel with a texture pixel on all three channels.
  auto sameAsTexture = [&](int sx, int sy, int tx, int ty) {
    const uint8_t* p = texture.Pixel(tx, ty);
    return shot.GetRed(sx, sy) == p[0] && shot.GetGreen(sx, sy) == p[1] && shot.GetBlue(sx, sy) == p[2];
  };
  int mismatches = 0;
  // On every seventh row, the strip right of the texture must repeat its left columns and the
  // strip left of it its right columns, offset by one for the outline.
  for (int y = 0; y < H; y += 7) {
    for (int i = 1; i < mx; i += 3) {  // column 0 of each strip lies under the outline
      mismatches += !sameAsTexture(o.x + W + i, o.y + y, i, y);                  // right strip: left edge
      mismatches += !sameAsTexture(o.x - mx + i - 1, o.y + y, W - mx + i - 1, y);  // left strip: right edge
    }
  }
  // The same check vertically: the strip below repeats the top rows and the strip above repeats
  // the bottom rows.
  for (int x = 0; x < W; x += 7) {
    for (int j = 1; j < my; j += 3) {
      mismatches += !sameAsTexture(o.x + x, o.y + H + j, x, j);
      mismatches += !sameAsTexture(o.x + x, o.y - my + j - 1, x, H - my + j - 1);
    }
  }
  mismatches += !sameAsTexture(o.x + W + 5, o.y + H + 5, 5, 5);                      // corner
  mismatches += !sameAsTexture(o.x - mx + 5, o.y - my + 5, W - mx + 5, H - my + 5);  // corner
  EXPECT_EQ(mismatches, 0);

  // The selection shows black then dotted white over it; the screenshot is kept.
  const wxPoint a = WindowPointOf(100, 80), b = WindowPointOf(380, 300);
  Mouse(wxEVT_LEFT_DOWN, a.x, a.y, kLeft);
  Mouse(wxEVT_MOTION, b.x, b.y, kLeft);
  Mouse(wxEVT_LEFT_UP, b.x, b.y);
  const wxImage withSelection = guitest::CaptureAfterPaint(canvas);
  guitest::SaveScreenshot(canvas, "canvas_tiled_both_with_selection");
  int black = 0, white = 0;
  // Along the selection's top edge, corners excluded, every pixel must be black or near-white,
  // with more than 20 of each.
  for (int x = a.x + 1; x < b.x - 1; ++x) {
    const int r = withSelection.GetRed(x, a.y);
    const bool grey = r == withSelection.GetGreen(x, a.y) && r == withSelection.GetBlue(x, a.y);
    black += grey && r == 0;
    white += grey && r >= 200;  // the dots' ends are smoothed a little
  }
  EXPECT_GT(black, 20);
  EXPECT_GT(white, 20);
  EXPECT_EQ(black + white, b.x - a.x - 2);
}

TEST_F(CanvasWindowTest, OutlineGreyStandsOutFromTheTexture) {
  // A dark texture (20) must get the light outline 208, and a light one (230) the dark 32.
  for (const auto& [level, grey] : {std::pair{20, 208}, {230, 32}}) {
    TBitmap3U8& texture = NewTexture(300, 200);
    texture.Fill(level, level, level);
    canvas->SetTiling(true, false);
    ASSERT_TRUE(canvas->SetBitmap(&texture, false));
    ASSERT_TRUE(canvas->Refresh(true));
    EXPECT_EQ(canvas->outlineGrey, grey);
    const wxImage shot = guitest::CaptureAfterPaint(canvas);
    const wxPoint o = canvas->CalcScrolledPosition(wxPoint(canvas->originX, canvas->originY));
    // The outline lies one pixel outside each edge: left and top at -1, right and bottom at
    // displayW and displayH.
    EXPECT_EQ(shot.GetRed(o.x - 1, o.y + 50), grey);
    EXPECT_EQ(shot.GetGreen(o.x + canvas->displayW, o.y + 50), grey);
    EXPECT_EQ(shot.GetBlue(o.x + 50, o.y - 1), grey);
    EXPECT_EQ(shot.GetBlue(o.x + 50, o.y + canvas->displayH), grey);
  }
}

TEST_F(CanvasWindowTest, WithoutATextureTheBackgroundGradientShows) {
  // Without a texture, the whole window shows the background gradient.
  const wxImage shot = guitest::CaptureAfterPaint(canvas);
  const int h = shot.GetHeight();
  for (int x : {0, shot.GetWidth() / 2, shot.GetWidth() - 1}) {
    // The top row is kBackgroundGrey.
    EXPECT_EQ(shot.GetRed(x, 0), 46);
    EXPECT_EQ(shot.GetGreen(x, 0), 46);
    EXPECT_EQ(shot.GetBlue(x, 0), 46);
    // The gradient spans the scrollable area and one scroll unit more.
    EXPECT_GE(shot.GetRed(x, h - 1), 42);
    // The middle row is black, while a quarter of the way down lies between black and the grey.
    EXPECT_LE(shot.GetRed(x, h / 2), 2);
    EXPECT_LT(shot.GetRed(x, h / 4), 46);
    EXPECT_GT(shot.GetRed(x, h / 4), 15);
  }
}

TEST_F(CanvasWindowTest, ProgressCoverHalfwayScreenshot) {
  TBitmap3U8& texture = LoadPhoto("ground_1024.png");
  canvas->SetTiling(true, true);
  ASSERT_TRUE(canvas->SetBitmap(&texture, true));
  // Progress rows 0 to 512 leave the upper half of the 1024-high texture uncovered and cover the
  // rest of the fitted display.
  canvas->SetProgressRows(0, 512);
  ASSERT_TRUE(canvas->Refresh(false));
  guitest::CaptureAfterPaint(canvas);
  guitest::SaveScreenshot(canvas, "canvas_progress_cover_halfway");
  const wxImage shown = canvas->displayBitmap->ConvertToImage();
  const int covered = ToDisplay(512, canvas->zoom);
  int pattern = 0;
  // Eight display rows from the cover's first row must hold exactly two lit pattern rows, one in
  // every four.
  for (int y = covered; y < covered + 8; ++y) pattern += shown.GetRed(10, y) == 36 && shown.GetBlue(10, y) == 25;
  EXPECT_EQ(pattern, 2);
}

}  // namespace
