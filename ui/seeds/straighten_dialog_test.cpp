/*
 * Tests the quad geometry helpers on fixed numbers, the quad window in a plain frame with events
 * sent to it directly, and the straighten dialog run modally. A queued driver works each dialog
 * through real pointer and key input once it is shown, then checks the results, the notifications
 * and the stored settings.
 */
#include "ui/seeds/straighten_dialog.h"

#include <cstring>
#include <functional>

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/fileconf.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include "imaging/bitmap3.h"
#include "ui/frame/settings_store.h"
#include "ui/test_support/clipped_controls.h"
#include "ui/test_support/gui_test.h"
#include "ui/test_support/modal_hooks.h"
#include "ui/test_support/recording_observer.h"
#include "ui/seeds/seed_window_test_support.h"

namespace {

using Call = guitest::RecordingObserver::Call;

// Corners are numbered top-left, top-right, bottom-left, bottom-right, and a tie goes to the lower
// number.
TEST(QuadGeometry, NearestCornerTakesTheEarlierOnATie) {
  // Corners at (0, 0), (100, 0), (0, 60) and (100, 60).
  const TQuad quad = WholeImageQuad(100, 60);
  const struct {
    TIntPoint p;
    int corner;
  } cases[] = {
      {{10, 10}, 0}, {{90, 5}, 1}, {{5, 55}, 2}, {{99, 59}, 3},
      {{50, 0}, 0},   // top-left and top-right equally near
      {{50, 60}, 2},  // bottom-left and bottom-right
      {{100, 30}, 1}, // top-right and bottom-right
      {{50, 30}, 0},  // all four
  };
  for (const auto& c : cases) EXPECT_EQ(NearestCorner(quad, c.p), c.corner) << c.p.x << "," << c.p.y;
}

// The view is scaled by 2, so a view point maps to (view - 16) / 2, cut down to a whole pixel and
// clamped into the image.
TEST(QuadGeometry, ViewMappingClampsToViewAndImage) {
  // A 200 x 100 image drawn at 400 x 200 from (16, 16).
  const TQuadViewMapping m{16, 16, 400, 200, 200, 100};
  const struct {
    wxPoint view;
    int x, y;
  } toImage[] = {{{16, 16}, 0, 0}, {{17, 17}, 0, 0}, {{18, 19}, 1, 1}, {{0, 0}, 0, 0}, {{416, 216}, 200, 100},
                 {{900, 900}, 200, 100}};
  for (const auto& c : toImage) {
    const TIntPoint p = m.ViewToImage(c.view);
    EXPECT_EQ(p.x, c.x) << c.view.x << "," << c.view.y;
    EXPECT_EQ(p.y, c.y) << c.view.x << "," << c.view.y;
  }
  EXPECT_EQ(m.ImageToView({0, 0}), wxPoint(16, 16));
  EXPECT_EQ(m.ImageToView({200, 100}), wxPoint(416, 216));
  // Image points outside the picture are clamped before mapping, so x -5 becomes 0 and y 300
  // becomes 100, giving (16, 216).
  EXPECT_EQ(m.ImageToView({-5, 300}), wxPoint(16, 216));
  // 16 + 3 * 2 = 22 on both axes.
  EXPECT_EQ(m.ImageToView({3, 3}), wxPoint(22, 22));
}

class QuadWindowTest : public ::testing::Test {
 protected:
  // Only the first test asserts the load succeeded; the later tests assume the test photo is
  // present.
  void SetUp() override { image = seedtest::LoadTestPhoto("brick_oblique_512.png"); }
  TQuadWindow* Show(const TQuad& quad) {
    return seedtest::ShowInFrame<TQuadWindow>(frame, wxSize(450, 450), [&](wxWindow* parent) {
      // Uses the same id and side as the dialog, with the recording observer in place of the
      // dialog.
      return new TQuadWindow(image.get(), quad, &observer, parent, 210, 420);
    });
  }
  void TearDown() override { frame.reset(); }

  std::unique_ptr<TBitmap3U8> image;
  std::unique_ptr<wxFrame> frame;
  guitest::RecordingObserver observer;
};

TEST_F(QuadWindowTest, TheWholeImageQuadPreviewsAsAPlainCopy) {
  ASSERT_NE(image, nullptr);
  TQuadWindow* window = Show(WholeImageQuad(512, 512));
  EXPECT_TRUE(window->untouched);
  // These fix the layout of a 512-pixel square in a 450 x 450 client area.
  EXPECT_EQ(window->viewW, 418);
  EXPECT_EQ(window->viewX, 16);
  // Leaving the window switches to the preview. A whole-image quad maps the picture onto itself,
  // so every 512 * 3-byte row must match the source exactly.
  seedtest::SendMouse(window, wxEVT_LEAVE_WINDOW, wxPoint(-5, -5));
  EXPECT_FALSE(window->showOriginal);
  ASSERT_NE(window->previewBuffer, nullptr);
  ASSERT_EQ(window->previewBuffer->GetWidth(), 512u);
  ASSERT_EQ(window->previewBuffer->GetHeight(), 512u);
  bool same = true;
  for (int y = 0; y < 512 && same; ++y) same = std::memcmp(window->previewBuffer->PixelPtr(0, y), image->PixelPtr(0, y), 512 * 3) == 0;
  EXPECT_TRUE(same);
}

TEST_F(QuadWindowTest, ACollapsedQuadStillPreviews) {
  TQuadWindow* window = Show(WholeImageQuad(512, 512));
  TQuad point;
  for (TIntPoint& corner : point.corner) corner = TIntPoint{200, 200};
  window->ResetQuad(point);  // all four corners dragged onto one pixel
  // Even a quad collapsed to one pixel gets a preview at least 4 x 4, built during ResetQuad, so
  // it is not left dirty.
  EXPECT_GE(window->previewW, 4);
  EXPECT_GE(window->previewH, 4);
  EXPECT_FALSE(window->previewDirty);
  seedtest::SendMouse(window, wxEVT_LEAVE_WINDOW, wxPoint(-5, -5));
  guitest::Pump(50);
  EXPECT_NE(window->previewView, nullptr);
}

TEST_F(QuadWindowTest, AReleaseWithoutPressOrACaptureLossRaisesNoAssertion) {
  TQuadWindow* window = Show(WholeImageQuad(512, 512));
  seedtest::SendMouse(window, wxEVT_ENTER_WINDOW, wxPoint(100, 100));  // the original stays shown
  // A release with no earlier press must leave no corner selected.
  seedtest::SendMouse(window, wxEVT_LEFT_UP, wxPoint(100, 100));
  EXPECT_EQ(window->dragCorner, -1);
  // (30, 30) is near the view origin at (16, 16), so it picks corner 0 and captures the mouse.
  seedtest::SendMouse(window, wxEVT_LEFT_DOWN, wxPoint(30, 30));
  EXPECT_EQ(window->dragCorner, 0);
  EXPECT_TRUE(window->HasCapture());
  // Releases the capture first, so the lost-capture handler finds none to release; the drag then
  // ends and the preview is marked for rebuilding.
  window->ReleaseMouse();  // what the toolkit does before it reports the loss
  wxMouseCaptureLostEvent lost(window->GetId());
  lost.SetEventObject(window);
  window->GetEventHandler()->ProcessEvent(lost);
  EXPECT_EQ(window->dragCorner, -1);
  EXPECT_TRUE(window->previewDirty);
}

TEST_F(QuadWindowTest, ModeFollowsThePointerAndDraggingHoldsIt) {
  TQuadWindow* window = Show(WholeImageQuad(512, 512));
  seedtest::SendMouse(window, wxEVT_ENTER_WINDOW, wxPoint(5, 5));
  // Entering while the original is already shown must not notify.
  EXPECT_TRUE(observer.calls.empty()) << "the original is shown already";
  seedtest::SendMouse(window, wxEVT_LEAVE_WINDOW, wxPoint(-5, -5));
  seedtest::SendMouse(window, wxEVT_ENTER_WINDOW, wxPoint(5, 5));
  ASSERT_EQ(observer.calls.size(), 2u);
  // A leave reports code 0 (preview shown) and an enter reports code 1 (original shown), both from
  // sender 210.
  EXPECT_EQ(observer.calls[0], (Call{210, 0, 0}));
  EXPECT_EQ(observer.calls[1], (Call{210, 1, 0}));
  // Leaving while a corner is dragged keeps the original until the release.
  seedtest::SendMouse(window, wxEVT_LEFT_DOWN, wxPoint(20, 20));
  // A held left button keeps the original shown when the pointer leaves; the release outside the
  // window then switches to the preview and sends the third notification.
  seedtest::SendMouse(window, wxEVT_LEAVE_WINDOW, wxPoint(-5, -5));
  EXPECT_TRUE(window->showOriginal);
  seedtest::SendMouse(window, wxEVT_LEFT_UP, wxPoint(-5, -5));
  EXPECT_FALSE(window->showOriginal);
  EXPECT_EQ(observer.calls.size(), 3u);
  // The release point (-5, -5) is clamped into the view, so corner 0 lands at image x 0.
  EXPECT_EQ(window->quad.corner[0].x, 0) << "dropped at the clamped pointer";
  // Escape released: -1.
  wxKeyEvent up(wxEVT_KEY_UP);
  up.m_keyCode = WXK_ESCAPE;
  up.SetEventObject(window);
  window->GetEventHandler()->ProcessEvent(up);
  // Releasing Escape reports code -1, which the dialog treats as Cancel.
  EXPECT_EQ(observer.calls.back(), (Call{210, -1, 0}));
}

class StraightenDialogTest : public ::testing::Test {
 protected:
  // The config is created once for the suite, so the saved geometry is read back from the same
  // user store.
  static void SetUpTestSuite() { CreateConfig(kPluginApplicationKey, kUserConfigId); }
  void SetUp() override {
    image = seedtest::LoadTestPhoto("brick_oblique_512.png");
    ASSERT_NE(image, nullptr);
    // A skewed quad inside the 512 x 512 photo, used as the detected quad.
    detected = TQuad{{{40, 30}, {470, 10}, {20, 500}, {500, 480}}};
  }
  // -12345 stands out as the value returned when the key was never written.
  long StoredKey(const char* key) const { return GetConfig(kUserConfigId)->ReadLong(key, -12345); }
  int Run(TStraightenDialog& dialog, std::function<void(TStraightenDialog*)> drive) {
    guitest::ModalAnswerer answerer;
    // The driver runs once the modal dialog is shown; it waits until the quad window has its
    // original view, so the drags hit a laid-out window.
    answerer.QueueDialogDriver([&](wxDialog* shown) {
      guitest::WaitUntil([&] { return dialog.quadWindow->originalView != nullptr; });
      guitest::Pump(50);
      drive(static_cast<TStraightenDialog*>(shown));
    });
    // Returns the code the dialog ended with, once the driver has ended it.
    return dialog.ShowModal();
  }

  std::unique_ptr<TBitmap3U8> image;
  TQuad detected;
};

TEST_F(StraightenDialogTest, DraggedCornersComeBackWithApply) {
  TStraightenDialog dialog(image.get(), WholeImageQuad(512, 512), detected, 0, nullptr);
  EXPECT_EQ(dialog.GetTitle(), wxT("Straighten: Are the image elements aligned with the sides?"));
  TQuad expected;
  const int result = Run(dialog, [&](TStraightenDialog* shown) {
    TQuadWindow* window = shown->quadWindow;
    const TQuadViewMapping m = window->Mapping();
    guitest::SaveScreenshot(shown, "straighten_untouched_brick");
    // Top-left inwards, bottom-right dragged past the image (clamps to the corner).
    seedtest::DragWithSimulator(window, m.ImageToView({0, 0}), m.ImageToView({60, 40}));
    // The bottom-right drag starts 40 by 60 view pixels inside the corner and ends 8 pixels past
    // it; the drop clamps to (512, 512).
    seedtest::DragWithSimulator(window, m.ImageToView({512, 512}) - wxPoint(40, 60),
                                m.ImageToView({512, 512}) + wxPoint(8, 8));
    seedtest::DragWithSimulator(window, m.ImageToView({512, 0}), m.ImageToView({480, 30}));
    expected = window->quad;
    // Expects the round trip of image point (60, 40), because view-to-image conversion cuts
    // fractions off.
    EXPECT_EQ(expected.corner[0].x, m.ViewToImage(m.ImageToView({60, 40})).x);
    EXPECT_EQ(expected.corner[0].y, m.ViewToImage(m.ImageToView({60, 40})).y);
    EXPECT_EQ(expected.corner[3].x, 512);
    EXPECT_EQ(expected.corner[3].y, 512);
    EXPECT_EQ(expected.corner[2].x, 0) << "untouched corners stay";
    EXPECT_FALSE(window->untouched);
    EXPECT_TRUE(window->showOriginal) << "the pointer is still inside after the drags";
    guitest::Pump(50);
    guitest::SaveScreenshot(shown, "straighten_brick_corners");
    // The pointer leaves: the preview and its label.
    wxUIActionSimulator pointer;
    pointer.MouseMove(shown->ClientToScreen(wxPoint(2, 2)));
    guitest::WaitUntil([&] { return !window->showOriginal; });
    EXPECT_FALSE(window->showOriginal);
    EXPECT_EQ(shown->modeLabel->GetLabel(), wxT("Straightened Preview:  (Move mouse inside to edit)"));
    guitest::Pump(50);
    guitest::SaveScreenshot(shown, "straighten_brick_preview");
    pointer.MouseMove(window->ClientToScreen(wxPoint(100, 100)));
    guitest::WaitUntil([&] { return window->showOriginal; });
    EXPECT_EQ(shown->modeLabel->GetLabel(),
              wxT("Original Image:  (Move mouse outside or press Shift to preview results)"));
    seedtest::ClickWithSimulator(shown->FindWindow(wxID_OK), wxPoint(5, 5));
    guitest::Pump(50);
    // If the Apply click did not end the dialog, ending it with wxID_ABORT makes the result check
    // fail instead of hanging the test.
    if (shown->IsModal()) shown->EndModal(wxID_ABORT);
  });
  EXPECT_EQ(result, wxID_OK);
  EXPECT_TRUE(SameQuad(dialog.quad, expected));
}

// Every control has the room its text needs, with either text of the mode label; the runs at a
// large font (CMakeLists.txt) check it where fixed widths would cut the text.
TEST_F(StraightenDialogTest, EveryControlHasRoomForItsText) {
  TStraightenDialog dialog(image.get(), WholeImageQuad(512, 512), detected, 0, nullptr);
  Run(dialog, [&](TStraightenDialog* shown) {
    for (const bool original : {true, false}) {
      SCOPED_TRACE(original);
      // Notify switches the label directly, so both label texts are checked for clipping without
      // moving the pointer.
      shown->Notify(0, original ? kNotifyQuadShowUnstraightened : kNotifyQuadShowStraightened, 0);
      guitest::Pump(50);
      guitest::SaveScreenshot(shown, original ? "straighten_room_original" : "straighten_room_preview");
      for (const std::string& clipped : guitest::ClippedControls(shown)) ADD_FAILURE() << clipped;
    }
    shown->EndModal(wxID_CANCEL);
  });
}

TEST_F(StraightenDialogTest, ResetTakesTheDetectedQuad) {
  TStraightenDialog dialog(image.get(), WholeImageQuad(512, 512), detected, 0, nullptr);
  Run(dialog, [&](TStraightenDialog* shown) {
    // Clicks the Reset button, looked up by its id.
    seedtest::ClickWithSimulator(shown->FindWindow(220), wxPoint(5, 5));
    EXPECT_TRUE(SameQuad(shown->quadWindow->quad, detected));
    EXPECT_FALSE(shown->quadWindow->untouched);
    shown->EndModal(wxID_CANCEL);
  });
  // A Reset followed by Cancel leaves the dialog's quad unchanged.
  EXPECT_TRUE(SameQuad(dialog.quad, WholeImageQuad(512, 512))) << "Cancel keeps the quad given";
}

TEST_F(StraightenDialogTest, EscapeCancelsAndStoresChoiceAndPlace) {
  TStraightenDialog dialog(image.get(), detected, detected, 0, nullptr);
  // Set after the constructor has placed the dialog, so EndModal must store 33 and 44.
  dialog.SetPosition(wxPoint(33, 44));
  const int result = Run(dialog, [&](TStraightenDialog* shown) {
    shown->autoShowChoice->SetSelection(1);
    // The drag edits the window's quad, but Escape cancels, so dialog.quad stays the detected
    // quad.
    seedtest::DragWithSimulator(shown->quadWindow, wxPoint(40, 40), wxPoint(80, 80));
    wxUIActionSimulator keys;
    keys.Char(WXK_ESCAPE);
    guitest::Pump(100);
    if (shown->IsModal()) {
      ADD_FAILURE() << "Escape did not end the dialog";
      shown->EndModal(wxID_ABORT);
    }
  });
  EXPECT_EQ(result, wxID_CANCEL);
  EXPECT_EQ(dialog.autoShow, 1);
  EXPECT_TRUE(SameQuad(dialog.quad, detected));
  EXPECT_EQ(StoredKey("__LastStraightenLeft"), 33);
  EXPECT_EQ(StoredKey("__LastStraightenTop"), 44);
  EXPECT_EQ(StoredKey("__LastStraightenWidth"), dialog.GetSize().x);
  EXPECT_EQ(StoredKey("__LastStraightenHeight"), dialog.GetSize().y);

  // The quad window's own Escape release and the close box end it the same way.
  TStraightenDialog second(image.get(), detected, detected, 1, nullptr);
  const int viaNotify = Run(second, [&](TStraightenDialog* shown) {
    shown->autoShowChoice->SetSelection(0);
    // Sends the quad window's Escape code straight to Notify.
    shown->Notify(210, -1, 0);
  });
  EXPECT_EQ(viaNotify, wxID_CANCEL);
  EXPECT_EQ(second.autoShow, 0);
  TStraightenDialog third(image.get(), detected, detected, 0, nullptr);
  // Close() sends a close event, which OnCloseDialogCancel turns into wxID_CANCEL.
  EXPECT_EQ(Run(third, [&](TStraightenDialog* shown) { shown->Close(); }), wxID_CANCEL);
}

TEST_F(StraightenDialogTest, TheAnimationPlays) {
  TStraightenDialog dialog(image.get(), detected, detected, 0, nullptr);
  EXPECT_TRUE(dialog.animation.IsOk());
  Run(dialog, [&](TStraightenDialog* shown) {
    EXPECT_TRUE(shown->animationCtrl->IsPlaying());
    const wxImage first = guitest::CaptureClientArea(shown->animationCtrl);
    // Compares the control's RGB bytes with its first frame for up to 5000 ms.
    const bool changed = guitest::WaitUntil([&] {
      const wxImage now = guitest::CaptureClientArea(shown->animationCtrl);
      return std::memcmp(now.GetData(), first.GetData(),
                         static_cast<size_t>(first.GetWidth()) * first.GetHeight() * 3) != 0;
    }, 5000);
    EXPECT_TRUE(changed) << "the frames change on screen";
    shown->EndModal(wxID_CANCEL);
  });
}

}  // namespace
