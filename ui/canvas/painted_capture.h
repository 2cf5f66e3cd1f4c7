#pragma once
// Test helpers for windows that paint themselves: under GTK 3 a repaint happens on the next
// frame, not in Update(), so a capture waits (with a deadline) for the paint handler to run.

#include <gtest/gtest.h>
#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/window.h>

#include "ui/test_support/gui_test.h"

namespace guitest {

// Repaints the window, waits until its paint handler ran, and copies its client area.
inline wxImage CaptureAfterPaint(wxWindow* window) {
  int paints = 0;
  auto count = [&paints](wxPaintEvent& event) {
    ++paints;
    event.Skip();
  };
  window->Bind(wxEVT_PAINT, count);
  window->Refresh();
  EXPECT_TRUE(WaitUntil([&] { return paints > 0; }, 20000)) << "the window was not repainted";
  window->Unbind(wxEVT_PAINT, count);
  return CaptureClientArea(window);
}

// The part of the window's client area that lies on the screen (in client coordinates): a
// capture shows black elsewhere.
inline wxRect OnScreenClientPart(const wxWindow* window) {
  const wxPoint origin = window->ClientToScreen(wxPoint(0, 0));
  wxRect visible = wxRect(origin, window->GetClientSize()).Intersect(wxRect(wxPoint(0, 0), wxGetDisplaySize()));
  visible.Offset(-origin.x, -origin.y);
  return visible;
}

}  // namespace guitest
