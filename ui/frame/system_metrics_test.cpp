/*
 * Checks that every value the toolkit reports is passed through and that missing ones get
 * non-negative fallbacks. It also checks that the menu-bar fallback equals a real menu bar's
 * height once the bar is shown.
 */
#include "ui/frame/system_metrics.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include "ui/test_support/gui_test.h"

namespace {

TEST(SystemMetrics, MissingMetricsGetTheirFallbacks) {
  for (wxSystemMetric index : {wxSYS_EDGE_X, wxSYS_EDGE_Y, wxSYS_BORDER_X, wxSYS_BORDER_Y,
                               wxSYS_MENU_Y, wxSYS_VSCROLL_X, wxSYS_HSCROLL_Y}) {
    const int toolkit = wxSystemSettings::GetMetric(index);
    EXPECT_GE(GetSystemMetric(index), 0) << index;
    if (toolkit >= 0) {
      EXPECT_EQ(GetSystemMetric(index), toolkit) << index;
    }
  }
  if (wxSystemSettings::GetMetric(wxSYS_EDGE_X) < 0) {
    EXPECT_EQ(GetSystemMetric(wxSYS_EDGE_X), 2);
  }
  if (wxSystemSettings::GetMetric(wxSYS_BORDER_Y) < 0) {
    EXPECT_EQ(GetSystemMetric(wxSYS_BORDER_Y), 0);
  }
  // This expects 15 whether the toolkit reports the width or not, so it passes only where a
  // reported scroll-bar width is also 15.
  EXPECT_EQ(GetSystemMetric(wxSYS_VSCROLL_X), 15);
}

// The menu-bar fallback is the height of a real menu bar on this toolkit.
TEST(SystemMetrics, MenuBarFallbackMatchesARealMenuBar) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "menu", wxPoint(0, 0), wxSize(400, 300));
  auto* bar = new wxMenuBar;
  auto* menu = new wxMenu;
  menu->Append(wxID_EXIT, "E&xit");
  bar->Append(menu, "&File");
  frame->SetMenuBar(bar);
  frame->Show();
  // A menu bar gets its real height only after the frame is shown; if the wait gives up, the
  // assertion ends the test.
  ASSERT_TRUE(guitest::WaitUntil([&] { return bar->GetSize().y > 1; }));
  // Pumping events a while longer lets the height settle after it first exceeds 1.
  guitest::Pump(100);
  EXPECT_EQ(bar->GetSize().y, GetSystemMetric(wxSYS_MENU_Y));
  frame->Destroy();
}

}  // namespace
