/*
 * Drives a real viewer inside a shown frame, with synthetic mouse events sent straight to its
 * handler and timer ticks delivered on demand. Ramp maps make each pixel's colour tell where it
 * came from, so captured screenshots can be checked against exact positions. The tests cover the
 * fit zoom and centring, the painted gradient, wheel and double-click zoom, drags that wait for
 * the pan timer, loss of capture, and copying a view into a second viewer.
 */
#include "ui/material3d/image_pan_zoom_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include <wx/frame.h>
#include <wx/image.h>

#include "imaging/bitmap3.h"
#include "ui/test_support/gui_test.h"

namespace {

constexpr int kFull = TImagePanZoomWindow::kFullZoom;

// Red grows to the right and green downward, so a colour names its place in the map.
void MakeRamp(TBitmap3U8& image, uint32_t width, uint32_t height) {
  // The ramp divides by width - 1 and height - 1, so both sides must exceed 1.
  ASSERT_TRUE(image.Create(width, height, 255));
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x)
      image.SetPixel(static_cast<int>(x), static_cast<int>(y), static_cast<int>(x * 255 / (width - 1)),
                     static_cast<int>(y * 255 / (height - 1)), 90);
}

class ImagePanZoomWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    // The viewer sits inside a plain panel within the frame, and each test sizes it itself.
    frame_ = new wxFrame(nullptr, wxID_ANY, "maps", wxPoint(0, 0), wxSize(900, 700));
    auto* container = new wxPanel(frame_);
    viewer_ = new TImagePanZoomWindow(702, container);
    frame_->Show();
    // Mapped and painting: the empty viewer shows its gradient.
    viewer_->SetSize(0, 0, 100, 100);
    // Row 99 of a 100-pixel client lies near the bottom of the gradient, where red is close to 54,
    // so this waits until the window is mapped and has painted.
    EXPECT_TRUE(guitest::WaitUntil([&] { return guitest::CaptureClientArea(viewer_).GetRed(5, 99) > 40; }));
  }
  void TearDown() override {
    // Capture is released before the frame goes, in case a test ended in the middle of a drag.
    if (viewer_->HasCapture()) viewer_->ReleaseMouse();
    frame_->Destroy();
    // Pumping events lets the deferred destruction of the frame finish before the next test.
    guitest::Pump(20);
  }
  void Resize(int width, int height) {
    viewer_->SetSize(0, 0, width, height);
    // The viewer has no border, so its client size must equal its size.
    ASSERT_EQ(viewer_->GetClientSize(), wxSize(width, height));
  }
  void Mouse(wxEventType type, int x, int y, bool left = false, int wheel = 0) {
    wxMouseEvent event(type);
    event.m_x = x;
    event.m_y = y;
    event.m_leftDown = left;
    event.m_wheelRotation = wheel;
    // With a delta of 120, a rotation of 120 is one notch.
    event.m_wheelDelta = 120;
    event.SetEventObject(viewer_);
    viewer_->GetEventHandler()->ProcessEvent(event);
  }
  // One tick of the pan timer, at once.
  void PanTick() {
    // The timer is never started; it exists only to build an event carrying kPanTimerId, so the
    // event table routes the event to OnPanTimer.
    wxTimer timer(viewer_, TImagePanZoomWindow::kPanTimerId);
    wxTimerEvent event(timer);
    viewer_->GetEventHandler()->ProcessEvent(event);
  }

  wxFrame* frame_ = nullptr;
  TImagePanZoomWindow* viewer_ = nullptr;
};

TEST_F(ImagePanZoomWindowTest, FitsTheMapWithAnEightPixelMargin) {
  struct TCase {
    uint32_t width, height;
    int clientWidth, clientHeight;
    int zoom;
    wxPoint offset;
    wxSize bitmap;
  };
  // 256 in 400 x 300 would fit above 100 %, so it is clamped to full and centred at ((400 - 256) /
  // 2, (300 - 256) / 2). 2048 x 1024 in 528 x 400 fits at 512 wide, giving offsets 8 and (400 -
  // 256) / 2 = 72. A 16-pixel client side gives full zoom.
  const TCase cases[] = {
      {256, 256, 400, 300, kFull, {72, 22}, {256, 256}},        // fits at 100 %: centred
      {2048, 1024, 528, 400, 0x10000, {8, 72}, {512, 256}},     // a quarter of full size
      {256, 256, 16, 300, kFull, {}, {256, 256}},               // too narrow to fit: 100 %
      {256, 256, 300, 16, kFull, {}, {256, 256}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " in " << c.clientWidth << " x "
                                    << c.clientHeight);
    TBitmap3U8 map;
    MakeRamp(map, c.width, c.height);
    Resize(c.clientWidth, c.clientHeight);
    viewer_->SetFitMode();
    ASSERT_TRUE(viewer_->SetImage(&map));
    EXPECT_EQ(viewer_->GetFitZoom(), c.zoom);
    EXPECT_EQ(viewer_->GetZoom(), c.zoom);
    EXPECT_TRUE(viewer_->IsFitMode());
    EXPECT_EQ(viewer_->GetBitmapSize(), c.bitmap);
    // Offsets are checked only where the client has room for the margins.
    if (c.clientWidth > 16 && c.clientHeight > 16) {
      EXPECT_EQ(viewer_->GetImageOffset(), c.offset);
    }
    // Clearing between cases leaves the next case starting from an empty viewer.
    viewer_->SetImage(nullptr);
  }
}

TEST_F(ImagePanZoomWindowTest, PaintsTheGradientAndTheMap) {
  TBitmap3U8 map;
  MakeRamp(map, 256, 256);
  Resize(400, 300);
  ASSERT_TRUE(viewer_->SetImage(&map));
  wxImage shown;
  EXPECT_TRUE(guitest::WaitUntil([&] {
    shown = guitest::CaptureClientArea(viewer_);
    return shown.GetRed(5, 299) > 0;
  }));
  guitest::SaveScreenshot(viewer_, "map_viewer_fitted");
  // The top row shows the black end of the gradient and the bottom row the grey end, near 54.
  EXPECT_LE(shown.GetRed(5, 0), 2);
  EXPECT_NEAR(shown.GetRed(5, 299), 54, 2);
  EXPECT_NEAR(shown.GetGreen(5, 299), 54, 2);
  // The map's top-left and bottom-right corners at (72, 22) and (327, 277).
  EXPECT_EQ(shown.GetRed(72, 22), 0);
  EXPECT_EQ(shown.GetGreen(72, 22), 0);
  EXPECT_EQ(shown.GetBlue(72, 22), 90);
  EXPECT_EQ(shown.GetRed(327, 277), 255);
  EXPECT_EQ(shown.GetGreen(327, 277), 255);
}

TEST_F(ImagePanZoomWindowTest, WheelZoomsBetweenFitAndFullSize) {
  TBitmap3U8 map;
  MakeRamp(map, 2048, 1024);
  Resize(528, 400);
  ASSERT_TRUE(viewer_->SetImage(&map));
  Mouse(wxEVT_MOUSEWHEEL, 264, 200, false, 120);
  // One notch from the fit zoom 0x10000 multiplies it by the zoom-in step.
  EXPECT_EQ(viewer_->GetZoom(), static_cast<int>(std::pow(1.1235955f, 1.0f) * 0x10000));
  EXPECT_FALSE(viewer_->IsFitMode());
  // Thirty notches pass the snap point, so the zoom lands on exactly full size.
  for (int i = 0; i < 30; ++i) Mouse(wxEVT_MOUSEWHEEL, 264, 200, false, 120);
  EXPECT_EQ(viewer_->GetZoom(), kFull);
  EXPECT_EQ(viewer_->GetBitmapSize(), wxSize(2048, 1024));
  // Thirty notches out stop at the fit floor, which puts the window back into fit mode.
  for (int i = 0; i < 30; ++i) Mouse(wxEVT_MOUSEWHEEL, 264, 200, false, -120);
  EXPECT_EQ(viewer_->GetZoom(), 0x10000);
  EXPECT_TRUE(viewer_->IsFitMode());
  // A tiny power counts as a tenth of a notch.
  viewer_->SetZoom(TImagePanZoomWindow::kZoomIn, nullptr, nullptr, 0.01f);
  EXPECT_EQ(viewer_->GetZoom(), static_cast<int>(std::pow(1.1235955f, 0.1f) * 0x10000));
}

TEST_F(ImagePanZoomWindowTest, DoubleClickTogglesAroundTheClickedPoint) {
  TBitmap3U8 map;
  MakeRamp(map, 2048, 1024);
  Resize(528, 400);
  ASSERT_TRUE(viewer_->SetImage(&map));
  // At a quarter size, (292, 152) shows the map point ((292 - 8) * 4, (152 - 72) * 4).
  Mouse(wxEVT_LEFT_DCLICK, 300, 160, true);
  EXPECT_EQ(viewer_->GetZoom(), kFull);
  // That point, 8 pixels up and left of the click, stays put.
  EXPECT_EQ(viewer_->GetImageOffset(), wxPoint(292 - 1136, 152 - 320));
  int r = 0;
  int g = 0;
  int b = 0;
  map.GetPixel(1136, 320, r, g, b);
  EXPECT_TRUE(guitest::WaitUntil([&] {
    const wxImage shown = guitest::CaptureClientArea(viewer_);
    return shown.GetRed(292, 152) == r && shown.GetGreen(292, 152) == g && shown.GetBlue(292, 152) == b;
  }));
  guitest::SaveScreenshot(viewer_, "map_viewer_full_size");
  // Full size is above the midpoint, so the second double click fits the map again at its centred
  // offsets.
  Mouse(wxEVT_LEFT_DCLICK, 300, 160, true);
  EXPECT_EQ(viewer_->GetZoom(), 0x10000);
  EXPECT_EQ(viewer_->GetImageOffset(), wxPoint(8, 72));

  // A map shown at 100 % when fitted: nothing visible changes.
  TBitmap3U8 small;
  MakeRamp(small, 256, 256);
  Resize(400, 300);
  ASSERT_TRUE(viewer_->SetImage(&small));
  // Fit equals full here, so the full-size branch runs and the centred map stays at (72, 22).
  Mouse(wxEVT_LEFT_DCLICK, 100, 100, true);
  EXPECT_EQ(viewer_->GetZoom(), kFull);
  EXPECT_EQ(viewer_->GetImageOffset(), wxPoint(72, 22));
}

TEST_F(ImagePanZoomWindowTest, DraggingPansWithinTheMargin) {
  TBitmap3U8 map;
  MakeRamp(map, 2048, 1024);
  Resize(528, 400);
  ASSERT_TRUE(viewer_->SetImage(&map));
  viewer_->SetZoom(kFull, nullptr, nullptr, 1.0f);
  const wxPoint start = viewer_->GetImageOffset();
  // The button-down records (300, 200), so the moves to (250, 180) and (240, 170) add up to (-60,
  // -30).
  Mouse(wxEVT_LEFT_DOWN, 300, 200, true);
  EXPECT_TRUE(viewer_->IsDragging());
  Mouse(wxEVT_MOTION, 250, 180, true);
  Mouse(wxEVT_MOTION, 240, 170, true);
  EXPECT_EQ(viewer_->GetImageOffset(), start) << "moves wait for the pan timer";
  PanTick();
  EXPECT_EQ(viewer_->GetImageOffset(), start + wxPoint(-60, -30));
  // Far beyond the map's end: at most 8 pixels of background show.
  Mouse(wxEVT_MOTION, 5000, 5000, true);
  PanTick();
  EXPECT_EQ(viewer_->GetImageOffset(), wxPoint(8, 8));
  Mouse(wxEVT_MOTION, -9000, -9000, true);
  // The release reports no button down, so only the earlier move to -9000 counts: 528 - 2048 - 8 =
  // -1528 and 400 - 1024 - 8 = -632.
  Mouse(wxEVT_LEFT_UP, -9000, -9000);
  PanTick();
  EXPECT_EQ(viewer_->GetImageOffset(), wxPoint(528 - 2048 - 8, 400 - 1024 - 8));
  EXPECT_FALSE(viewer_->IsDragging());
  EXPECT_FALSE(viewer_->HasCapture());

  // A map that fits does not move.
  viewer_->SetZoom(TImagePanZoomWindow::kZoomFit, nullptr, nullptr, 1.0f);
  Mouse(wxEVT_LEFT_DOWN, 300, 200, true);
  Mouse(wxEVT_MOTION, 200, 100, true);
  PanTick();
  Mouse(wxEVT_LEFT_UP, 200, 100);
  EXPECT_EQ(viewer_->GetImageOffset(), wxPoint(8, 72));
}

TEST_F(ImagePanZoomWindowTest, LosingTheCaptureEndsTheDrag) {
  TBitmap3U8 map;
  MakeRamp(map, 2048, 1024);
  Resize(528, 400);
  ASSERT_TRUE(viewer_->SetImage(&map));
  viewer_->SetZoom(kFull, nullptr, nullptr, 1.0f);
  Mouse(wxEVT_LEFT_DOWN, 300, 200, true);
  ASSERT_TRUE(viewer_->IsDragging());
  wxMouseCaptureLostEvent lost(viewer_->GetId());
  lost.SetEventObject(viewer_);
  // The event is sent straight to the handler, standing in for a capture taken away by the
  // toolkit.
  viewer_->GetEventHandler()->ProcessEvent(lost);
  EXPECT_FALSE(viewer_->IsDragging());
  // The wheel works again once no drag is on.
  Mouse(wxEVT_MOUSEWHEEL, 264, 200, false, -120);
  EXPECT_LT(viewer_->GetZoom(), kFull);
}

TEST_F(ImagePanZoomWindowTest, ViewStateCarriesZoomAndScrollToAnotherViewer) {
  TBitmap3U8 map;
  MakeRamp(map, 2048, 1024);
  Resize(528, 400);
  ASSERT_TRUE(viewer_->SetImage(&map));
  int zoom = 0;
  int scrollX = 0;
  int scrollY = 0;
  // At the fit zoom the width has no room to scroll: -1.
  viewer_->GetViewState(zoom, scrollX, scrollY);
  // The fit zoom has fraction 0; the width has no scroll range, and the height sits at its centre,
  // (72 - 136) * 0x40000 / (8 - 136) = 0x20000.
  EXPECT_EQ(zoom, 0);
  EXPECT_EQ(scrollX, -1);
  EXPECT_EQ(scrollY, 0x20000);

  auto* other = new TImagePanZoomWindow(802, viewer_->GetParent());
  other->SetSize(0, 0, 528, 400);
  ASSERT_TRUE(other->SetImage(&map));
  other->SetZoom(kFull, nullptr, nullptr, 1.0f);
  const wxPoint otherOffset = other->GetImageOffset();
  // The zoom is already full, and the -1 width returns before either axis scrolls.
  other->SetViewState(kFull, -1, 0);
  EXPECT_EQ(other->GetImageOffset(), otherOffset) << "an axis of -1 scrolls neither axis";

  // 100 % somewhere in the middle carries over exactly.
  const int x = 100;
  const int y = 300;
  // The anchor at (100, 300) places the map at a point away from both ends.
  viewer_->SetZoom(kFull, &x, &y, 1.0f);
  viewer_->GetViewState(zoom, scrollX, scrollY);
  EXPECT_EQ(zoom, kFull);
  // Starting from the fit zoom shows that SetViewState sets the zoom as well as the scroll.
  other->SetZoom(TImagePanZoomWindow::kZoomFit, nullptr, nullptr, 1.0f);
  other->SetViewState(zoom, scrollX, scrollY);
  EXPECT_EQ(other->GetZoom(), kFull);
  // The fractions round to a pixel.
  EXPECT_NEAR(other->GetImageOffset().x, viewer_->GetImageOffset().x, 1);
  EXPECT_NEAR(other->GetImageOffset().y, viewer_->GetImageOffset().y, 1);
  other->Destroy();
}

}  // namespace
