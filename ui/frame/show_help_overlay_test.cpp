#include "ui/frame/show_help_overlay.h"

#include <chrono>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include "ui/frame/help_overlay.h"
#include "ui/frame/help_overlay_panel.h"
#include "ui/frame/quick_help_tables.h"
#include "ui/frame/system_metrics.h"
#include "ui/test_support/gui_test.h"
#include "ui/test_support/modal_hooks.h"

namespace {

const wxString kTopLevelName = "Quiltora Top Level Window";
constexpr int kOverlayId = 400;

// A top-level window laid out like the program's: a main panel holding a notebook whose first
// page carries controls with the texture tab's ids (not its Save button 2270).
class QuickHelpWindow {
 public:
  QuickHelpWindow() {
    frame = new wxFrame(nullptr, wxID_ANY, "Quiltora", wxPoint(40, 30), wxSize(900, 640),
                        wxDEFAULT_FRAME_STYLE, kTopLevelName);
    mainPanel = new wxPanel(frame);
    notebook = new wxNotebook(mainPanel, wxID_ANY);
    tab = new wxPanel(notebook, 9950);
    notebook->AddPage(tab, "Texture");
    notebook->AddPage(new wxPanel(notebook, 9951), "3D Material");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(notebook, 1, wxEXPAND);
    mainPanel->SetSizer(sizer);

    auto* seedList = new wxPanel(tab, 210, wxPoint(8, 40), wxSize(170, 120));
    seedList->SetBackgroundColour(wxColour(60, 120, 200));
    new wxButton(tab, 223, "Add", wxPoint(8, 8), wxSize(80, 28));
    new wxButton(tab, 225, "Del", wxPoint(96, 8), wxSize(80, 28));
    canvas = new wxPanel(tab, 212, wxPoint(200, 8), wxSize(480, 380));
    canvas->SetBackgroundColour(wxColour(200, 170, 90));
    new wxButton(tab, 280, "+", wxPoint(700, 8), wxSize(40, 28));
    new wxButton(tab, 281, "-", wxPoint(744, 8), wxSize(40, 28));
    generate = new wxButton(tab, 290, "Generate", wxPoint(200, 420), wxSize(120, 32));
    new wxButton(tab, 5100, "Done", wxPoint(700, 520), wxSize(80, 28));
    new wxButton(tab, 5101, "Cancel", wxPoint(788, 520), wxSize(80, 28));
    opener = new wxButton(tab, wxID_ANY, "?", wxPoint(700, 420), wxSize(40, 28));

    frame->Show();
    frame->Layout();
    guitest::WaitUntil([this] { return frame->IsShownOnScreen() && generate->IsShownOnScreen(); });
    guitest::Pump(100);
  }
  ~QuickHelpWindow() { frame->Destroy(); guitest::Pump(20); }

  // The texture tab's extra region: the 3D tab's label.
  THelpRegion ExtraRegion() const {
    return TextureTabExtraRegion(FindTabLabelRect(notebook, 1, mainPanel));
  }

  bool Show(const THelpRegionArray* extra, bool menuBarStrip = false) {
    return ShowHelpOverlay(kOverlayId, kTextureHelpTitle, kTextureHelpRegions, 0, tab,
                           kTopLevelName, menuBarStrip, extra);
  }

  wxFrame* frame;
  wxPanel* mainPanel;
  wxNotebook* notebook;
  wxPanel* tab;
  wxPanel* canvas;
  wxButton* generate;
  wxButton* opener;
};

THelpOverlay* FindOverlay() {
  return dynamic_cast<THelpOverlay*>(wxWindow::FindWindowById(kOverlayId));
}

// Waits inside the overlay's modal loop until it is on screen.
THelpOverlay* WaitForOverlay() {
  THelpOverlay* overlay = nullptr;
  guitest::WaitUntil([&] {
    overlay = FindOverlay();
    return overlay && overlay->IsShownOnScreen();
  }, 20000);
  guitest::Pump(50);
  return overlay;
}

wxPoint ScreenCentre(wxWindow* window) {
  return window->GetScreenRect().GetPosition() + window->GetSize() / 2;
}

const THelpRegion* CurrentRegion(THelpOverlay* overlay) {
  const int index = overlay->GetPanel()->GetCurrentRegion();
  return index < 0 ? nullptr : &overlay->GetPanel()->GetRegions().data[index];
}

TEST(HelpOverlay, HoveringHighlightsTheControlAndExplainsIt) {
  QuickHelpWindow window;
  const wxImage before = guitest::CaptureClientArea(window.frame);
  THelpRegionArray extra(kHelpRegionGrowStep);
  extra.Append(window.ExtraRegion());
  ASSERT_GT(extra.data[0].right, extra.data[0].left);

  bool driven = false;
  guitest::RunSoon([&] {
    THelpOverlay* overlay = WaitForOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->GetTitle(), kTextureHelpTitle);
    EXPECT_EQ(overlay->GetClientSize(), window.frame->GetClientSize());
    EXPECT_EQ(overlay->ClientToScreen(wxPoint(0, 0)), window.frame->ClientToScreen(wxPoint(0, 0)));
    THelpOverlayPanel* panel = overlay->GetPanel();
    wxUIActionSimulator sim;

    // Rows whose controls exist, in table order after the extra region; not 2270.
    const THelpRegionArray& regions = panel->GetRegions();
    std::vector<int> ids;
    for (uint64_t i = 0; i < regions.count; ++i) ids.push_back(regions.data[i].firstId);
    EXPECT_EQ(ids, (std::vector<int>{-1, 212, 280, 223, 225, 210, 290, 5100, 5101}));

    sim.MouseMove(ScreenCentre(window.generate));
    EXPECT_TRUE(guitest::WaitUntil([&] { return CurrentRegion(overlay) && CurrentRegion(overlay)->firstId == 290; }));
    const wxRect text = panel->GetTextRect();
    sim.MouseMove(ScreenCentre(window.generate) + wxPoint(20, 5));  // same control: same box
    guitest::Pump(100);
    EXPECT_EQ(panel->GetTextRect(), text);
    guitest::Pump(100);
    const wxImage shown = guitest::CaptureClientArea(panel);
    guitest::SaveScreenshot(panel, "quick_help_overlay");

    // The control keeps its own pixels, its frame is white, the rest is darkened by 76.
    const wxPoint inside = window.generate->GetScreenPosition() - window.frame->ClientToScreen(wxPoint(0, 0)) + wxPoint(6, 6);
    EXPECT_EQ(shown.GetRed(inside.x, inside.y), before.GetRed(inside.x, inside.y));
    const wxPoint frameCorner = inside - wxPoint(7, 7);
    EXPECT_EQ(wxColour(shown.GetRed(frameCorner.x, frameCorner.y), shown.GetGreen(frameCorner.x, frameCorner.y),
                       shown.GetBlue(frameCorner.x, frameCorner.y)), *wxWHITE);
    const wxPoint canvasPoint(880, 300);  // covered by no region and no box
    EXPECT_EQ(shown.GetRed(canvasPoint.x, canvasPoint.y), std::max(before.GetRed(canvasPoint.x, canvasPoint.y) - 76, 0));
    // The text box: grey 245 at its top, framed in grey 32.
    const wxRect box = wxRect(text).Inflate(12, 12);
    EXPECT_EQ(shown.GetRed(box.x + 1, box.y + 1), 245);
    EXPECT_EQ(shown.GetRed(box.x, box.y + 5), 32);

    // The other tab's label carries the extra region.
    const THelpRegion& label = regions.data[0];
    sim.MouseMove(overlay->ClientToScreen(wxPoint((label.left + label.right) / 2, (label.top + label.bottom) / 2)));
    EXPECT_TRUE(guitest::WaitUntil([&] { return CurrentRegion(overlay) && CurrentRegion(overlay)->firstId == -1; }));
    guitest::Pump(100);
    guitest::SaveScreenshot(panel, "quick_help_overlay_tab_label");

    // A point covered by no region: no highlight, no box.
    sim.MouseMove(overlay->ClientToScreen(wxPoint(400, 600)));
    EXPECT_TRUE(guitest::WaitUntil([&] { return panel->GetCurrentRegion() == -1; }));
    overlay->EndModal(wxID_OK);
    driven = true;
  });
  EXPECT_TRUE(window.Show(&extra));
  EXPECT_TRUE(driven);
}

TEST(HelpOverlay, ReleaseOfTheOpeningClickKeepsItAndTheNextClickEndsIt) {
  QuickHelpWindow window;
  bool shown = false, ended = false, stayedAfterRelease = false;
  window.opener->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent&) {
    // Opened on the press, as the tabs' "?" button does; the button is still held.
    window.frame->CallAfter([&] {
      guitest::RunSoon([&] {
        THelpOverlay* overlay = WaitForOverlay();
        ASSERT_NE(overlay, nullptr);
        wxUIActionSimulator sim;
        sim.MouseUp();
        guitest::Pump(300);
        stayedAfterRelease = overlay->IsShown();
        sim.MouseMove(ScreenCentre(window.canvas));
        sim.MouseClick();
        ended = guitest::WaitUntil([&] { return !overlay->IsShown(); });
        if (!ended) overlay->EndModal(wxID_CANCEL);
      });
      shown = window.Show(nullptr);
    });
  });
  wxUIActionSimulator sim;
  sim.MouseMove(ScreenCentre(window.opener));
  sim.MouseDown();
  EXPECT_TRUE(guitest::WaitUntil([&] { return shown; }, 10000));
  EXPECT_TRUE(stayedAfterRelease);
  EXPECT_TRUE(ended);
}

TEST(HelpOverlay, KeysEndItOnlyAfterASecond) {
  QuickHelpWindow window;
  bool checked = false;
  const auto start = std::chrono::steady_clock::now();
  auto since = [](std::chrono::steady_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t).count();
  };
  guitest::RunSoon([&] {
    THelpOverlay* overlay = WaitForOverlay();
    ASSERT_NE(overlay, nullptr);
    const auto seen = std::chrono::steady_clock::now();  // not before the overlay's own clock
    wxKeyEvent key(wxEVT_KEY_UP);
    key.m_keyCode = WXK_F1;
    key.SetEventObject(overlay->GetPanel());
    overlay->GetPanel()->GetEventHandler()->ProcessEvent(key);
    // Only meaningful while under a second has passed since the call began (a loaded machine
    // may take longer to get here; then the first key has already ended it).
    if (since(start) < 999) {
      EXPECT_TRUE(overlay->IsShown());
    }
    if (overlay->IsShown()) {
      guitest::WaitUntil([&] { return since(seen) > 1000; }, 3000);
      overlay->GetPanel()->GetEventHandler()->ProcessEvent(key);
    }
    EXPECT_FALSE(overlay->IsShown());
    if (overlay->IsShown()) overlay->EndModal(wxID_CANCEL);
    checked = true;
  });
  EXPECT_TRUE(window.Show(nullptr));
  EXPECT_TRUE(checked);
}

// The caller's extra regions stay as they were: calling twice with the same array gives the
// same overlay, and the array neither moves by the menu strip nor collects the table's rows.
TEST(HelpOverlay, CallersExtraRegionsAreNotChanged) {
  QuickHelpWindow window;
  THelpRegionArray extra(kHelpRegionGrowStep);
  extra.Append(window.ExtraRegion());
  const THelpRegion original = extra.data[0];
  const int d = GetSystemMetric(wxSYS_MENU_Y);
  ASSERT_GT(d, 0);
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    bool checked = false;
    guitest::RunSoon([&] {
      THelpOverlay* overlay = WaitForOverlay();
      ASSERT_NE(overlay, nullptr);
      const THelpRegionArray& regions = overlay->GetPanel()->GetRegions();
      EXPECT_EQ(regions.count, 9u);
      EXPECT_EQ(regions.data[0].top, original.top + d);
      EXPECT_EQ(regions.data[0].bottom, original.bottom + d);
      // Every region moves down with the strip; the picture is the client area plus the strip.
      const wxPoint generate = window.generate->GetScreenPosition() - window.mainPanel->ClientToScreen(wxPoint(0, 0));
      EXPECT_EQ(regions.data[6].firstId, 290);
      EXPECT_EQ(regions.data[6].top, generate.y + d);
      EXPECT_EQ(overlay->GetPanel()->GetSize().y, window.frame->GetClientSize().y + d);
      const wxImage picture = guitest::CaptureClientArea(overlay->GetPanel());
      EXPECT_LT(picture.GetRed(400, 0) + 0, picture.GetRed(400, d - 1) + 0);  // gradient strip
      overlay->EndModal(wxID_OK);
      checked = true;
    });
    EXPECT_TRUE(window.Show(&extra, true));
    EXPECT_TRUE(checked);
    ASSERT_EQ(extra.count, 1u);
    EXPECT_EQ(extra.data[0].top, original.top);
    EXPECT_EQ(extra.data[0].bottom, original.bottom);
  }
}

TEST(HelpOverlay, NoWindowOfThatNameShowsNothing) {
  QuickHelpWindow window;
  EXPECT_FALSE(ShowHelpOverlay(kOverlayId, kTextureHelpTitle, kTextureHelpRegions, 0, window.tab,
                               "Another Window", false, nullptr));
  EXPECT_EQ(FindOverlay(), nullptr);
}

}  // namespace
