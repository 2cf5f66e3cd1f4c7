/*
 * Drives a real TPressButtonRepeater with simulated pointer input. Each test puts the button on a
 * panel in a fresh frame, waits until it is on screen, presses it through wxUIActionSimulator and
 * counts what a RecordingObserver receives. The first test holds the button and then slides off
 * while still holding, and the second releases on the button. Both then wait for IsRepeating() to
 * turn false and check that nothing arrives during 400 ms, which is more than two 150 ms
 * intervals.
 */
#include "ui/frame/press_button_repeater.h"

#include <chrono>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include "ui/test_support/gui_test.h"
#include "ui/test_support/recording_observer.h"

namespace {

using Clock = std::chrono::steady_clock;

// Middle of the client area in screen coordinates: for an 80 by 40 client area the client point is
// (40, 20), which is then shifted by the window's screen position.
wxPoint CentreOnScreen(wxWindow* window) {
  return window->ClientToScreen(wxPoint(window->GetClientSize().x / 2, window->GetClientSize().y / 2));
}

// Real pointer input: press on the button, hold about 1000 ms, slide off while still holding.
TEST(PressButtonRepeater, RepeatsWhileHeldAndStopsWhenThePointerLeaves) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "repeater", wxPoint(0, 0), wxSize(300, 200));
  auto* panel = new wxPanel(frame);
  guitest::RecordingObserver observer;
  auto* button = new TPressButtonRepeater(&observer, 150, panel, 321, "+", wxPoint(20, 20),
                                          wxSize(80, 40));
  frame->Show();
  ASSERT_TRUE(guitest::WaitUntil([&] { return button->IsShownOnScreen(); }));
  guitest::Pump(100);

  wxUIActionSimulator input;
  input.MouseMove(CentreOnScreen(button));
  guitest::Pump(50);
  // Taken before MouseDown so that heldMs covers the whole hold. With heldMs of 1030 the upper
  // bound below is 1 + 1030 / 150 = 1 + 6 = 7, and the lower bound of 4 leaves slack for slow
  // timers.
  const auto pressed = Clock::now();
  input.MouseDown();
  ASSERT_TRUE(guitest::WaitUntil([&] { return !observer.calls.empty(); }, 2000));
  guitest::Pump(1000);
  const auto heldMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - pressed).count();
  const int held = static_cast<int>(observer.calls.size());
  // One notification at the press, then one per full interval (about 6 in 1000 ms).
  EXPECT_GE(held, 1 + 3);
  EXPECT_LE(held, 1 + heldMs / 150);
  for (const auto& call : observer.calls) {
    EXPECT_EQ(call, (guitest::RecordingObserver::Call{321, kNotifyButtonDown, 0}));
  }
  std::printf("held %lld ms: %d notifications\n", static_cast<long long>(heldMs), held);

  // Lands 40 pixels right of and below the button's bottom-right corner, so the pointer leaves the
  // button while it is still held down.
  input.MouseMove(button->GetScreenRect().GetBottomRight() + wxPoint(40, 40));
  ASSERT_TRUE(guitest::WaitUntil([&] { return !button->IsRepeating(); }, 2000));
  const size_t afterLeaving = observer.calls.size();
  guitest::Pump(400);
  EXPECT_EQ(observer.calls.size(), afterLeaving);
  input.MouseUp();
  guitest::Pump(50);
  frame->Destroy();
}

TEST(PressButtonRepeater, ReleaseStopsTheRepeats) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "repeater", wxPoint(0, 0), wxSize(300, 200));
  auto* panel = new wxPanel(frame);
  guitest::RecordingObserver observer;
  auto* button = new TPressButtonRepeater(&observer, 150, panel, 322, "-", wxPoint(20, 20),
                                          wxSize(80, 40));
  frame->Show();
  ASSERT_TRUE(guitest::WaitUntil([&] { return button->IsShownOnScreen(); }));
  guitest::Pump(100);
  wxUIActionSimulator input;
  input.MouseMove(CentreOnScreen(button));
  guitest::Pump(50);
  input.MouseDown();
  ASSERT_TRUE(guitest::WaitUntil([&] { return observer.calls.size() >= 2; }, 3000));
  input.MouseUp();
  ASSERT_TRUE(guitest::WaitUntil([&] { return !button->IsRepeating(); }, 2000));
  const size_t afterRelease = observer.calls.size();
  guitest::Pump(400);
  EXPECT_EQ(observer.calls.size(), afterRelease);
  frame->Destroy();
}

}  // namespace
