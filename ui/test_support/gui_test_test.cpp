#include "ui/test_support/gui_test.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/panel.h>

namespace {

TEST(GuiHarness, CapturesWhatAWindowPaints) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "harness", wxPoint(0, 0), wxSize(200, 150));
  auto* panel = new wxPanel(frame);
  panel->Bind(wxEVT_PAINT, [panel](wxPaintEvent&) {
    wxPaintDC dc(panel);
    dc.SetBackground(wxBrush(wxColour(10, 200, 30)));
    dc.Clear();
  });
  frame->Show();
  ASSERT_TRUE(guitest::WaitUntil([&] { return panel->IsShownOnScreen(); }));
  guitest::Pump(100);
  const wxImage image = guitest::CaptureClientArea(panel);
  EXPECT_EQ(image.GetRed(5, 5), 10);
  EXPECT_EQ(image.GetGreen(5, 5), 200);
  EXPECT_EQ(image.GetBlue(5, 5), 30);
  frame->Destroy();
}

TEST(GuiHarness, SettingsGoToATemporaryHome) {
  const std::string home = std::getenv("HOME");
  EXPECT_NE(home.find("quiltora-gui-"), std::string::npos);
  EXPECT_EQ(std::string(std::getenv("XDG_CONFIG_HOME")), home + "/.config");
}

}  // namespace
