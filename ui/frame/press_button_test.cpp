/*
 * Checks, with simulated pointer input, that TPressButton notifies its observer on the press
 * itself and keeps the press from the native button, and that a null observer does not change
 * that. It also checks that TClickableStaticText reports exactly one click, and that all three
 * widgets can be shown and captured without notifying. The fixture gives each test a fresh frame
 * and panel and destroys the frame afterwards, which also removes every widget the test created on
 * the panel.
 */
#include "ui/frame/press_button.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include "ui/frame/clickable_static_text.h"
#include "ui/frame/press_button_repeater.h"
#include "ui/test_support/gui_test.h"
#include "ui/test_support/recording_observer.h"

namespace {

class PressWidgets : public testing::Test {
 protected:
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "widgets", wxPoint(0, 0), wxSize(400, 200));
    panel = new wxPanel(frame);
    // wxEVT_BUTTON is a command event and climbs from a child button up to the panel, so this
    // counts a native click from any button in the test.
    panel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ++clickCommands; });
  }
  void Show(wxWindow* window) {
    frame->Show();
    ASSERT_TRUE(guitest::WaitUntil([&] { return window->IsShownOnScreen(); }));
    guitest::Pump(100);
  }
  void TearDown() override { frame->Destroy(); }

  wxFrame* frame = nullptr;
  wxPanel* panel = nullptr;
  int clickCommands = 0;
  guitest::RecordingObserver observer;
};

TEST_F(PressWidgets, PressButtonActsOnThePressAndSwallowsIt) {
  auto* button = new TPressButton(&observer, panel, 501, "Generate", wxPoint(20, 20), wxSize(100, 36));
  Show(button);
  wxUIActionSimulator input;
  // (50, 18) is the middle of the 100 by 36 button, in client coordinates.
  input.MouseMove(button->ClientToScreen(wxPoint(50, 18)));
  guitest::Pump(30);
  input.MouseDown();
  // The notification comes at the press, before any release.
  ASSERT_TRUE(guitest::WaitUntil([&] { return !observer.calls.empty(); }, 2000));
  input.MouseUp();
  guitest::Pump(200);
  // Exactly one call, because the release after the press adds nothing.
  ASSERT_EQ(observer.calls.size(), 1u);
  EXPECT_EQ(observer.calls[0], (guitest::RecordingObserver::Call{501, kNotifyButtonDown, 0}));
  EXPECT_EQ(clickCommands, 0);  // the native button never saw the press
}

TEST_F(PressWidgets, PressButtonWithoutObserverStillSwallowsThePress) {
  auto* button = new TPressButton(nullptr, panel, 502, "Undo", wxPoint(20, 20), wxSize(100, 36));
  Show(button);
  guitest::ClickWithMouse(button);
  guitest::Pump(300);
  EXPECT_EQ(clickCommands, 0);
}

TEST_F(PressWidgets, ClickableLabelReportsAClick) {
  auto* label = new TClickableStaticText(&observer, panel, 503, "Scale:", wxPoint(20, 80));
  Show(label);
  guitest::ClickWithMouse(label);
  ASSERT_TRUE(guitest::WaitUntil([&] { return !observer.calls.empty(); }, 2000));
  guitest::Pump(100);
  ASSERT_EQ(observer.calls.size(), 1u);
  EXPECT_EQ(observer.calls[0], (guitest::RecordingObserver::Call{503, kNotifyLabelClicked, 0}));
}

TEST_F(PressWidgets, LookLikeOrdinaryControls) {
  new TPressButton(&observer, panel, 504, "Generate", wxPoint(20, 20), wxSize(100, 36));
  new TPressButtonRepeater(&observer, 150, panel, 505, "+", wxPoint(130, 20), wxSize(36, 36));
  auto* label = new TClickableStaticText(&observer, panel, 506, "Scale:", wxPoint(20, 80));
  Show(label);
  guitest::SaveScreenshot(panel, "frame_press_widgets");
  EXPECT_TRUE(observer.calls.empty());
}

}  // namespace
