#include "ui/canvas/full_screen_dialog.h"

#include <functional>

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/uiaction.h>

#include "imaging/bitmap3.h"
#include "ui/test_support/gui_test.h"
#include "ui/test_support/modal_hooks.h"
#include "ui/canvas/canvas_window.h"
#include "ui/canvas/canvas_zoom.h"
#include "ui/canvas/full_screen_tiles.h"
#include "ui/canvas/painted_capture.h"

namespace {

// A 300 x 200 picture whose columns differ: red rises with x, green with y.
wxBitmap StripedBitmap() {
  wxImage image(300, 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) image.SetRGB(x, y, x * 255 / 299, y, 90);
  return wxBitmap(image);
}

wxBitmap PlainBitmap(unsigned char r, unsigned char g, unsigned char b) {
  wxImage image(300, 200);
  image.SetRGB(wxRect(0, 0, 300, 200), r, g, b);
  return wxBitmap(image);
}

class FullScreenDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    parent = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(0, 0), wxSize(400, 300));
    parent->Show();
    ASSERT_TRUE(guitest::WaitUntil([&] { return parent->IsShownOnScreen(); }, 20000));
  }
  void TearDown() override {
    parent->Destroy();
    guitest::Pump(20);
  }

  // Shows the dialog modally and runs `drive` inside its loop; a dialog the driver left open is
  // ended with -1. Returns the dialog's result.
  int RunModal(TFullScreenDialog& dialog, std::function<void(TFullScreenDialog&)> drive) {
    answerer.QueueDialogDriver([&dialog, drive](wxDialog*) {
      EXPECT_TRUE(guitest::WaitUntil([&] { return dialog.IsShownOnScreen() && dialog.GetClientSize().x > 1000; }, 20000));
      drive(dialog);
      if (dialog.IsModal()) dialog.EndModal(-1);
    });
    return dialog.ShowModal();
  }

  static void Mouse(TFullScreenDialog& dialog, wxEventType type, int x, int y, bool leftHeld = false,
                    int wheel = 0) {
    wxMouseEvent event(type);
    event.SetEventObject(&dialog);
    event.SetPosition(wxPoint(x, y));
    event.SetLeftDown(leftHeld);
    event.m_wheelRotation = wheel;
    event.m_wheelDelta = 120;
    dialog.GetEventHandler()->ProcessEvent(event);
  }

  static void Key(TFullScreenDialog& dialog, wxEventType type, int code, bool control = false) {
    wxKeyEvent event(type);
    event.SetEventObject(&dialog);
    event.m_keyCode = code;
    event.SetControlDown(control);
    dialog.GetEventHandler()->ProcessEvent(event);
  }

  wxFrame* parent = nullptr;
  guitest::ModalAnswerer answerer;
};

// Xvfb has no window manager, whose full-screen request the toolkit's own fallback replaces: the
// dialog still covers the whole display, from (0, 0).
TEST_F(FullScreenDialogTest, CoversTheWholeDisplayOfItsParent) {
  TFullScreenDialog dialog(StripedBitmap(), 3, parent);
  wxRect rect, client;
  RunModal(dialog, [&](TFullScreenDialog& d) {
    rect = d.GetScreenRect();
    client = wxRect(d.ClientToScreen(wxPoint(0, 0)), d.GetClientSize());
    guitest::SaveScreenshot(&d, "full_screen_covers_the_display");
  });
  // The toolkit's fallback makes the dialog one pixel larger than the display each way.
  const wxRect display = wxDisplay(0u).GetGeometry();
  EXPECT_EQ(rect.GetPosition(), display.GetPosition());
  EXPECT_TRUE(rect.Contains(display));
  EXPECT_EQ(client.GetPosition(), display.GetPosition());
  EXPECT_TRUE(client.Contains(display));
}

TEST_F(FullScreenDialogTest, KeysCloseOnlyAfterAPressInside) {
  TFullScreenDialog dialog(StripedBitmap(), 3, parent);
  EXPECT_EQ(dialog.GetTitle(), "Press any key or click to return...");
  EXPECT_TRUE(dialog.HasFlag(wxWANTS_CHARS));
  EXPECT_FALSE(dialog.HasFlag(wxCAPTION));
  const int result = RunModal(dialog, [](TFullScreenDialog& d) {
    Key(d, wxEVT_KEY_UP, 'L', true);  // the release of Ctrl+L that opened it
    Key(d, wxEVT_KEY_UP, WXK_CONTROL);
    EXPECT_TRUE(d.IsModal());
    Key(d, wxEVT_KEY_DOWN, WXK_ESCAPE);
    EXPECT_TRUE(d.IsModal());
    Key(d, wxEVT_KEY_UP, WXK_ESCAPE);
  });
  EXPECT_EQ(result, kFullScreenDone);
}

// Real input through the X server, without a window manager: any key pressed and released, or a
// click, returns.
TEST_F(FullScreenDialogTest, RealKeysAndAClickReturn) {
  const struct {
    const char* what;
    std::function<void(TFullScreenDialog&)> press;
  } inputs[] = {
      {"Escape", [](TFullScreenDialog&) { wxUIActionSimulator().Char(WXK_ESCAPE); }},
      {"Space", [](TFullScreenDialog&) { wxUIActionSimulator().Char(WXK_SPACE); }},
      {"a letter", [](TFullScreenDialog&) { wxUIActionSimulator().Char('Q'); }},
      {"a digit with Shift", [](TFullScreenDialog&) { wxUIActionSimulator().Char('7', wxMOD_SHIFT); }},
      {"a click", [](TFullScreenDialog& d) { guitest::ClickWithMouse(&d); }},
  };
  for (const auto& input : inputs) {
    TFullScreenDialog dialog(StripedBitmap(), 3, parent);
    const int result = RunModal(dialog, [&input](TFullScreenDialog& d) {
      input.press(d);
      EXPECT_TRUE(guitest::WaitUntil([&] { return !d.IsModal(); }, 20000)) << input.what;
    });
    EXPECT_EQ(result, kFullScreenDone) << input.what;
  }
}

TEST_F(FullScreenDialogTest, AClickCloses) {
  TFullScreenDialog dialog(StripedBitmap(), 0, parent);
  const int result = RunModal(dialog, [](TFullScreenDialog& d) {
    Mouse(d, wxEVT_LEFT_UP, 500, 500);  // the release of the click that opened it
    EXPECT_TRUE(d.IsModal());
    Mouse(d, wxEVT_LEFT_DOWN, 500, 500, true);
    EXPECT_TRUE(d.HasCapture());
    Mouse(d, wxEVT_LEFT_UP, 509, 491);
  });
  EXPECT_EQ(result, kFullScreenDone);
  EXPECT_FALSE(dialog.HasCapture());
}

TEST_F(FullScreenDialogTest, ADragOfTenPixelsMovesTheTilesOnly) {
  TFullScreenDialog dialog(StripedBitmap(), 1, parent);
  wxImage before, after;
  wxRect visible;
  const int result = RunModal(dialog, [&](TFullScreenDialog& d) {
    visible = guitest::OnScreenClientPart(&d);
    before = guitest::CaptureAfterPaint(&d);
    Mouse(d, wxEVT_LEFT_DOWN, 400, 500, true);
    Mouse(d, wxEVT_MOTION, 420, 530, true);
    Mouse(d, wxEVT_MOTION, 410, 520, true);
    Mouse(d, wxEVT_LEFT_UP, 410, 520);
    EXPECT_TRUE(d.IsModal());
    EXPECT_EQ(d.offsetX, 10);
    EXPECT_EQ(d.offsetY, 20);  // collected, but the rows are not tiled
    EXPECT_EQ(d.lastX, -1);
    after = guitest::CaptureAfterPaint(&d);
    guitest::SaveScreenshot(&d, "full_screen_tiled_horizontally");
    Mouse(d, wxEVT_MOTION, 600, 600);  // no drag runs: nothing moves
    EXPECT_EQ(d.offsetX, 10);
    Mouse(d, wxEVT_RIGHT_DOWN, 700, 100);
    Mouse(d, wxEVT_RIGHT_UP, 700, 100);
  });
  EXPECT_EQ(result, kFullScreenDone);
  ASSERT_TRUE(before.IsOk() && after.IsOk());
  const int y = after.GetHeight() / 2;
  ASSERT_TRUE(visible.Contains(visible.x, y));
  int moved = 0;
  for (int x = visible.x; x + 10 <= visible.GetRight(); ++x)
    moved += after.GetRed(x + 10, y) == before.GetRed(x, y) && after.GetGreen(x + 10, y) == before.GetGreen(x, y);
  EXPECT_EQ(moved, visible.width - 10);
  // The one row of tiles stays centred vertically: its top row has green 0.
  const TTileSpan span = FullScreenTiles(after.GetWidth(), after.GetHeight(), 300, 200, 1, 10, 20);
  EXPECT_EQ(after.GetGreen(visible.x + 100, span.y0), 0);
  EXPECT_EQ(after.GetGreen(visible.x + 100, span.y0 + 199), 199);
}

// The wheel, releases without a press and a second button during a drag raise no toolkit
// assertion (the harness fails the test on one).
TEST_F(FullScreenDialogTest, WheelUnpairedReleasesAndSecondButtonsKeepCaptureBalanced) {
  TFullScreenDialog dialog(StripedBitmap(), 2, parent);
  const int result = RunModal(dialog, [](TFullScreenDialog& d) {
    Mouse(d, wxEVT_MOUSEWHEEL, 300, 300, false, -120);
    Mouse(d, wxEVT_RIGHT_UP, 300, 300);
    Mouse(d, wxEVT_MIDDLE_UP, 300, 300);
    EXPECT_TRUE(d.IsModal());
    Mouse(d, wxEVT_LEFT_DOWN, 100, 100, true);
    Mouse(d, wxEVT_RIGHT_DOWN, 100, 100, true);  // second button while the first is held
    EXPECT_TRUE(d.HasCapture());
    Mouse(d, wxEVT_MOTION, 100, 160, true);
    Mouse(d, wxEVT_RIGHT_UP, 100, 160);  // 60 pixels away: ends the drag only
    EXPECT_FALSE(d.HasCapture());
    EXPECT_EQ(d.offsetY, 60);
    Mouse(d, wxEVT_LEFT_UP, 100, 160);  // the other button's release: no capture left
    EXPECT_TRUE(d.IsModal());
    Mouse(d, wxEVT_MOUSEWHEEL, 104, 96, false, 120);  // within 10 pixels of the last press
  });
  EXPECT_EQ(result, kFullScreenDone);
}

TEST_F(FullScreenDialogTest, BothWaysTilesCoverTheScreenAndNoneShowsOneCopyOnTheBackground) {
  for (const int tiling : {3, 0}) {
    TFullScreenDialog dialog(PlainBitmap(200, 10, 10), tiling, parent);
    wxImage shot;
    wxRect visible;
    RunModal(dialog, [&](TFullScreenDialog& d) {
      visible = guitest::OnScreenClientPart(&d);
      shot = guitest::CaptureAfterPaint(&d);
      if (tiling == 0) guitest::SaveScreenshot(&d, "full_screen_untiled");
      Mouse(d, wxEVT_LEFT_DOWN, 10, 10, true);
      Mouse(d, wxEVT_LEFT_UP, 10, 10);
    });
    ASSERT_TRUE(shot.IsOk());
    const int w = shot.GetWidth(), h = shot.GetHeight();
    int red = 0;
    for (int y = visible.y; y <= visible.GetBottom(); ++y)
      for (int x = visible.x; x <= visible.GetRight(); ++x) red += shot.GetRed(x, y) == 200 && shot.GetGreen(x, y) == 10;
    if (tiling == 3) {
      EXPECT_EQ(red, visible.width * visible.height);
      EXPECT_NE(dialog.handCursor, nullptr);
    } else {
      EXPECT_EQ(red, 300 * 200);
      EXPECT_EQ(shot.GetRed((w - 300) / 2, (h - 200) / 2), 200);
      // Background: the grey gradient, darkest at mid-height.
      const int top = visible.y, x = visible.x;
      EXPECT_EQ(shot.GetRed(x, top), shot.GetBlue(x, top));
      EXPECT_GT(shot.GetRed(x, top), 35);
      EXPECT_LE(shot.GetRed(x, top), 46);
      EXPECT_LE(shot.GetRed(x, h / 2), 1);
      EXPECT_EQ(dialog.handCursor, nullptr);
    }
  }
}

// The canvas keeps rolling a pending pan while the dialog is open, which replaces its display
// bitmap: the dialog goes on showing the picture it was given.
TEST_F(FullScreenDialogTest, KeepsItsPictureWhileTheCanvasRebuildsItsDisplay) {
  auto* canvas = new TCanvasWindow(parent, kTextureCanvasId, nullptr);
  TBitmap3U8 texture;
  ASSERT_TRUE(texture.Create(300, 200));
  texture.Fill(0, 0, 0);
  texture.FillRect(TIntRect{0, 0, 150, 200}, 30, 200, 30);
  canvas->SetTiling(true, true);
  ASSERT_TRUE(canvas->SetBitmap(&texture, false));
  TFullScreenDialog dialog(*canvas->displayBitmap, 3, parent);
  canvas->pendingShiftX = 150;  // as if a pan was still waiting for the timer
  const wxBitmap* shownBefore = canvas->displayBitmap.get();
  wxImage shot;
  RunModal(dialog, [&](TFullScreenDialog& d) {
    EXPECT_TRUE(guitest::WaitUntil([&] { return canvas->pendingShiftX == 0; }, 20000));
    shot = guitest::CaptureAfterPaint(&d);
    Mouse(d, wxEVT_LEFT_DOWN, 10, 10, true);
    Mouse(d, wxEVT_LEFT_UP, 10, 10);
  });
  EXPECT_NE(canvas->displayBitmap.get(), shownBefore);
  ASSERT_TRUE(shot.IsOk());
  const TTileSpan span = FullScreenTiles(shot.GetWidth(), shot.GetHeight(), 300, 200, 3, 0, 0);
  const int x = span.x0 + 300 + 10, y = span.y0 + 400 + 10;  // left part of a whole tile, on screen
  EXPECT_EQ(shot.GetGreen(x, y), 200);
  EXPECT_EQ(shot.GetGreen(x + 150, y), 0);
  canvas->SetBitmap(nullptr, false);
  canvas->Destroy();
}

// A photo as the canvas shows it, repeated both ways: each tile starts where the last ended.
TEST_F(FullScreenDialogTest, TiledPhotoPreview) {
  auto* canvas = new TCanvasWindow(parent, kTextureCanvasId, nullptr);
  TBitmap3U8 texture;
  int format = 0;
  ASSERT_EQ(texture.LoadFile(QUILTORA_TESTDATA_DIR "/gravel_512.png", 0, &format), 0);
  parent->SendSizeEvent();
  ASSERT_TRUE(guitest::WaitUntil([&] { return canvas->GetSize().x > 300; }, 20000));
  ASSERT_TRUE(canvas->SetBitmap(&texture, true));
  ASSERT_GT(canvas->displayW, 150);
  const wxImage picture = canvas->displayBitmap->ConvertToImage();
  TFullScreenDialog dialog(*canvas->displayBitmap, 3, parent);
  wxImage shot;
  wxRect visible;
  RunModal(dialog, [&](TFullScreenDialog& d) {
    visible = guitest::OnScreenClientPart(&d);
    shot = guitest::CaptureAfterPaint(&d);
    guitest::SaveScreenshot(&d, "full_screen_tiled_both");
    Key(d, wxEVT_KEY_DOWN, 'A');
    Key(d, wxEVT_KEY_UP, 'A');
  });
  ASSERT_TRUE(shot.IsOk());
  const int bw = picture.GetWidth(), bh = picture.GetHeight();
  const TTileSpan span = FullScreenTiles(shot.GetWidth(), shot.GetHeight(), bw, bh, 3, 0, 0);
  int mismatches = 0;
  for (int y = visible.y; y <= visible.GetBottom(); y += 5)
    for (int x = visible.x; x <= visible.GetRight(); x += 5) {
      const int px = ((x - span.x0) % bw), py = ((y - span.y0) % bh);
      mismatches += shot.GetRed(x, y) != picture.GetRed(px, py) || shot.GetBlue(x, y) != picture.GetBlue(px, py);
    }
  EXPECT_EQ(mismatches, 0);
  canvas->SetBitmap(nullptr, false);
  canvas->Destroy();
}

}  // namespace
