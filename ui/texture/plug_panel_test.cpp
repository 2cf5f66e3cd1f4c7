// The texture tab's construction, accelerators, menus, notifications and settings.

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/fileconf.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "ui/canvas/canvas_zoom.h"
#include "ui/frame/clipboard_watch.h"
#include "ui/frame/slider_float.h"
#include "ui/test_support/contrast.h"
#include "ui/test_support/modal_hooks.h"
#include "ui/test_support/settings_daemon.h"
#include "ui/texture/plug_panel_test_host.h"

using plug_panel_test::MessageBoxRecorder;
using plug_panel_test::PanelHost;
using plug_panel_test::Pixels;
using plug_panel_test::TestPhoto;

TEST(PlugPanel, ButtonRowsOfTheTwoHostModes) {
  {
    PanelHost host(1);
    EXPECT_EQ(host.panel->menuButton->GetLabel(), "?");
    ASSERT_NE(host.panel->saveButton, nullptr);
    EXPECT_EQ(host.panel->saveButton->GetLabel(), "Save");
    EXPECT_EQ(host.panel->FindWindow(kIdDone), nullptr);
  }
  {
    PanelHost host(0);
    EXPECT_EQ(host.panel->menuButton->GetLabel(), "Menu");
    EXPECT_EQ(host.panel->saveButton, nullptr);
    auto* done = dynamic_cast<wxButton*>(host.panel->FindWindow(kIdDone));
    auto* cancel = dynamic_cast<wxButton*>(host.panel->FindWindow(kIdCancel));
    ASSERT_NE(done, nullptr);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(done->GetLabel(), "Done");
    EXPECT_EQ(cancel->GetLabel(), "Cancel");
  }
}

TEST(PlugPanel, StartsWithoutSeedsAndWithOneUndoState) {
  PanelHost host(0);
  TPlugPanel& panel = *host.panel;
  EXPECT_EQ(panel.GetId(), kTextureTabId);
  EXPECT_FALSE(panel.progressGauge->IsShown());
  EXPECT_FALSE(panel.deleteButton->IsEnabled());
  EXPECT_TRUE(panel.addButton->IsEnabled());
  EXPECT_FALSE(panel.lightBox->IsEnabled());
  EXPECT_FALSE(panel.widthSlider->IsEnabled());
  EXPECT_EQ(panel.widthValue->GetLabel(), "100%");
  EXPECT_FALSE(panel.undoButton->IsEnabled());
  EXPECT_FALSE(panel.redoButton->IsEnabled());
  EXPECT_EQ(panel.undo.undoIndex, 0);
  EXPECT_EQ(panel.GetTiling(), 3);
  EXPECT_EQ(panel.GetTilingFlags(), 3);
  EXPECT_TRUE(panel.canvas->tiledH && panel.canvas->tiledV);
  // Both disabled "Click to Edit" buttons are drawn alike, greyed.
  EXPECT_FALSE(panel.patternButton->IsEnabled());
  const wxImage straighten = guitest::CaptureClientArea(panel.straightenButton);
  const wxImage pattern = guitest::CaptureClientArea(panel.patternButton);
  ASSERT_EQ(straighten.GetSize(), pattern.GetSize());
  EXPECT_EQ(std::memcmp(straighten.GetData(), pattern.GetData(),
                        size_t(pattern.GetWidth()) * pattern.GetHeight() * 3),
            0);
  // The minimum size holds both panes and the sash.
  EXPECT_EQ(panel.GetMinSize().x, panel.leftMinWidth + panel.rightMinWidth + panel.sashSize);
  EXPECT_GT(panel.rightMinWidth, panel.rightPane->GetSizer()->CalcMin().x - 1);
  EXPECT_GE(panel.rightPane->GetSize().x, panel.rightMinWidth);
  // Without a stored position the sash starts at 63 % of the width, within the pane limits.
  panel.InitSashAndDropTarget();
  const int width = panel.GetClientSize().x;
  EXPECT_EQ(panel.GetSashPosition(),
            std::min(width * 63 / 100, width - panel.sashSize - panel.rightMinWidth));
  guitest::SaveScreenshot(host.top, "texture_tab_plugin_start");
}

TEST(PlugPanel, TilingChoiceGoesToTheCanvasPreview) {
  PanelHost host(0);
  TPlugPanel& panel = *host.panel;
  const int flags[] = {0, 2, 1, 3};
  for (int choice = 0; choice < 4; ++choice) {
    panel.tilingChoice->SetSelection(choice);
    wxCommandEvent event(wxEVT_CHOICE, kIdTiling);
    event.SetInt(choice);
    panel.GetEventHandler()->ProcessEvent(event);
    EXPECT_EQ(panel.GetTilingFlags(), flags[choice]);
    EXPECT_EQ(panel.canvas->tiledH, (flags[choice] & 2) != 0);
    EXPECT_EQ(panel.canvas->tiledV, (flags[choice] & 1) != 0);
  }
}

TEST(PlugPanel, SashStaysWithinThePaneMinimums) {
  PanelHost host(0);
  TPlugPanel& panel = *host.panel;
  // Every width a pane is given on the way, not only the last: the controls of a pane laid out
  // narrower than its minimum are squeezed below theirs.
  int narrowestLeft = INT_MAX, narrowestRight = INT_MAX;
  panel.leftPane->Bind(wxEVT_SIZE, [&](wxSizeEvent& event) {
    narrowestLeft = std::min(narrowestLeft, event.GetSize().x);
    event.Skip();
  });
  panel.rightPane->Bind(wxEVT_SIZE, [&](wxSizeEvent& event) {
    narrowestRight = std::min(narrowestRight, event.GetSize().x);
    event.Skip();
  });
  panel.SetSashPosition(5);
  host.top->SetSize(wxSize(1241, 800));
  guitest::Pump(100);
  EXPECT_GE(panel.GetSashPosition(), panel.leftMinWidth);
  panel.SetSashPosition(panel.GetClientSize().x - 10);
  host.top->SetSize(wxSize(1240, 800));
  guitest::Pump(100);
  EXPECT_LE(panel.GetSashPosition() + panel.sashSize + panel.rightMinWidth, panel.GetClientSize().x);
  // Shrinking with the sash at either limit moves it by half the change (its gravity) at first.
  const int rightLimit = panel.GetClientSize().x - panel.sashSize - panel.rightMinWidth;
  for (const int sash : {panel.leftMinWidth, rightLimit}) {
    panel.SetSashPosition(sash);
    guitest::Pump(50);
    for (const int width : {1236, 1231, 1225}) {
      host.top->SetSize(wxSize(width, 800));
      guitest::Pump(50);
    }
    host.top->SetSize(wxSize(1240, 800));
    guitest::Pump(50);
  }
  EXPECT_GE(narrowestLeft, panel.leftMinWidth);
  EXPECT_GE(narrowestRight, panel.rightMinWidth);
}

// Keys as the toolkit delivers them: idle, every command acts; while generating, only zooming.
TEST(PlugPanel, AcceleratorsIdleAndWhileGenerating) {
  MessageBoxRecorder boxes;
  PanelHost host(0, 2048, 2048);
  TPlugPanel& panel = *host.panel;
  TCanvasWindow& canvas = *panel.canvas;
  wxString opened;
  const TOpenUrlFunction previousUrl = SetOpenUrlFunction([&opened](const wxString& url) {
    opened = url;
    return true;
  });

  host.Keys('1', wxMOD_CONTROL);
  EXPECT_EQ(canvas.zoom, canvas.maxZoom);
  host.Keys('F', wxMOD_CONTROL);
  EXPECT_EQ(canvas.zoom, canvas.GetFitZoom());
  const int32_t fit = canvas.zoom;
  host.Keys(WXK_NUMPAD_ADD, wxMOD_CONTROL);
  EXPECT_GT(canvas.zoom, fit);
  host.Keys(WXK_NUMPAD_SUBTRACT, wxMOD_CONTROL);
  host.Keys(WXK_NUMPAD_SUBTRACT, wxMOD_CONTROL);
  EXPECT_LT(canvas.zoom, fit);

  // Undo and redo between two states.
  const std::vector<uint8_t> first = Pixels(*panel.texture);
  panel.texture->Fill(10, 20, 30);
  ASSERT_TRUE(panel.PushUndo());
  host.Keys('Z', wxMOD_CONTROL);
  EXPECT_EQ(Pixels(*panel.texture), first);
  host.Keys('Y', wxMOD_CONTROL);
  EXPECT_EQ(panel.undo.undoIndex, 1);
  host.Keys('Z', wxMOD_CONTROL);
  host.Keys('Z', wxMOD_CONTROL | wxMOD_SHIFT);
  EXPECT_EQ(panel.undo.undoIndex, 1);

  host.Keys('C', wxMOD_CONTROL);
  host.Keys('S', wxMOD_CONTROL);
  EXPECT_EQ(host.listener.Count(kNotifyCopyTexture), 1);
  EXPECT_EQ(host.listener.Count(kNotifySaveTextureAs), 1);
  host.Keys(WXK_F1, wxMOD_NONE);
  EXPECT_TRUE(opened.EndsWith("/help/index.html")) << opened;

  // While generating. The poll is held back, so the panel stays in its generating state
  // however soon the thread ends.
  host.AddSeedsByDialog({TestPhoto("gravel_512.png")});
  {
    guitest::TimerHeldBack poll(panel.pollTimer);
    guitest::ClickWithMouse(panel.generateButton);
    ASSERT_NE(panel.worker, nullptr);
    panel.pollTimer.Stop();
  }
  EXPECT_EQ(panel.generateButton->GetLabel(), "Abort");
  host.Keys('1', wxMOD_CONTROL);
  EXPECT_EQ(canvas.zoom, canvas.maxZoom);
  host.Keys('F', wxMOD_CONTROL);
  EXPECT_EQ(canvas.zoom, canvas.GetFitZoom());
  host.Keys(WXK_NUMPAD_ADD, wxMOD_CONTROL);
  EXPECT_GT(canvas.zoom, canvas.GetFitZoom());
  const int undoIndex = panel.undo.undoIndex;
  host.Keys('Z', wxMOD_CONTROL);
  host.Keys('C', wxMOD_CONTROL);
  host.Keys('G', wxMOD_CONTROL);
  EXPECT_EQ(panel.undo.undoIndex, undoIndex);
  EXPECT_EQ(host.listener.Count(kNotifyCopyTexture), 1);
  EXPECT_NE(panel.worker, nullptr);  // Ctrl+G did not abort
  EXPECT_EQ(panel.generateButton->GetLabel(), "Abort");
  EXPECT_FALSE(panel.undoButton->IsEnabled());
  EXPECT_FALSE(panel.tilingChoice->IsEnabled());
  EXPECT_FALSE(panel.dropTarget->enabled);
  guitest::ClickWithMouse(panel.generateButton);  // aborts, or ends a generation that has ended
  EXPECT_EQ(panel.worker, nullptr);
  EXPECT_TRUE(panel.dropTarget->enabled);
  EXPECT_TRUE(boxes.boxes.empty());
  SetOpenUrlFunction(previousUrl);
}

TEST(PlugPanel, MenuCommandsGoToTheListenerOrStayInTheTab) {
  PanelHost host(0);
  wxString opened;
  const TOpenUrlFunction previousUrl = SetOpenUrlFunction([&opened](const wxString& url) {
    opened = url;
    return true;
  });
  for (int id : {2251, 2254, 264, 265}) {
    wxCommandEvent menu(wxEVT_MENU, id);
    host.panel->GetEventHandler()->ProcessEvent(menu);
  }
  wxCommandEvent help(wxEVT_MENU, 2253);
  host.panel->GetEventHandler()->ProcessEvent(help);
  const std::vector<guitest::RecordingObserver::Call> expected = {
      {kTextureTabId, 2251, 0}, {kTextureTabId, 2254, 0}, {kTextureTabId, 264, 0}, {kTextureTabId, 265, 0}};
  EXPECT_EQ(host.listener.calls, expected);
  EXPECT_TRUE(opened.EndsWith("/help/index.html"));

  // The online seed page names the standard front end in both modes.
  wxCommandEvent online(wxEVT_MENU, kIdFindSeedsOnline);
  host.panel->GetEventHandler()->ProcessEvent(online);
  EXPECT_TRUE(opened.EndsWith("/seedimages.php?quiltora=std&version=2.1.68&plat=linux&arch=64")) << opened;
  {
    PanelHost standalone(1);
    standalone.panel->OpenSeedsWebPage();
    EXPECT_TRUE(opened.EndsWith("/seedimages.php?version=2.0.43&plat=linux")) << opened;
  }
  SetOpenUrlFunction(previousUrl);
}

TEST(PlugPanel, AddSeedMenuFromTheAddButtonWithoutAClipboardBitmap) {
  PanelHost host(0);
  if (wxTheClipboard->Open()) {
    wxTheClipboard->Clear();
    wxTheClipboard->Close();
  }
  ASSERT_TRUE(guitest::WaitUntil([] { return !ClipboardOffersBitmap(); }));
  std::vector<guitest::PopupMenuItem> shown;
  guitest::AnswerNextPopupMenu([&shown](const std::vector<guitest::PopupMenuItem>& items) {
    shown = items;
    return static_cast<int>(wxID_NONE);
  });
  guitest::ClickWithMouse(host.panel->addButton);
  ASSERT_TRUE(guitest::WaitUntil([&] { return !shown.empty(); }));
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_EQ(shown[0].id, kIdAddSeedFromFile);
  EXPECT_EQ(shown[1].id, kIdAddSeedFromClipboard);
  EXPECT_FALSE(shown[1].enabled);
  EXPECT_EQ(shown[2].id, kIdAddSeedFromCanvas);
  EXPECT_TRUE(shown[3].separator);
  EXPECT_EQ(shown[4].id, kIdFindSeedsOnline);
}

TEST(PlugPanel, ModifiedChangesAreReportedOnce) {
  PanelHost host(1);
  host.panel->SetModified(true);
  host.panel->SetModified(true);
  host.panel->SetModified(false);
  EXPECT_EQ(host.listener.Count(kNotifyModifiedChanged), 2);
  // A new texture counts as changed for the 3D tab until it takes it.
  EXPECT_TRUE(host.panel->TakeTextureChanged());
  host.panel->SetTextureChanged(false);
  EXPECT_FALSE(host.panel->TakeTextureChanged());
}

// Settings written by one panel are read by the next; the per-seed keys are written, ended by
// an empty name, without the seeds made from pixels.
TEST(PlugPanel, SettingsRoundTrip) {
  {
    PanelHost host(0);
    TPlugPanel& panel = *host.panel;
    host.AddSeedsByDialog({TestPhoto("gravel_512.png")});
    panel.AddSeedFromCanvas();
    ASSERT_EQ(panel.seeds.count, 2u);
    panel.SetTiling(1);
    panel.patternGridAutoShow = 2;
    panel.straightenAutoShow = 1;
    panel.SetSashPosition(panel.leftMinWidth + 7);
    ASSERT_TRUE(panel.SaveSettings());
    wxFileConfig* config = GetConfig(kUserConfigId);
    EXPECT_EQ(config->Read("LastSeedFilename0"), wxString::FromUTF8(TestPhoto("gravel_512.png")));
    EXPECT_EQ(config->Read("LastSeedFilename1", "missing"), "");
    EXPECT_EQ(config->Read("LastSeedFolder"), wxString::FromUTF8(QUILTORA_TESTDATA_DIR));
  }
  PanelHost next(0);
  EXPECT_EQ(next.panel->GetTiling(), 1);
  EXPECT_EQ(next.panel->textureTiling, 1);
  EXPECT_EQ(next.panel->patternGridAutoShow, 2);
  EXPECT_EQ(next.panel->straightenAutoShow, 1);
  EXPECT_EQ(next.panel->GetSashPosition(), next.panel->leftMinWidth + 7);
  EXPECT_EQ(next.panel->seeds.count, 0u);  // the seed list is never read back
  // Later panels in this program must not open the seed dialogs by themselves.
  next.panel->patternGridAutoShow = 0;
  next.panel->straightenAutoShow = 0;
  next.panel->SetTiling(3);
  next.panel->SaveSettings();
}

namespace {

// Where the lock button's face lies in the host's client area: centred on the button, with a
// pixel of the button around it.
wxRect LockFaceArea(const PanelHost& host) {
  const wxBitmap face = host.panel->lockButton->GetBitmapLabel();
  const wxRect button(host.top->ScreenToClient(host.panel->lockButton->GetScreenPosition()),
                      host.panel->lockButton->GetSize());
  return wxRect(button.GetPosition() + (button.GetSize() - face.GetSize()) / 2, face.GetSize()).Inflate(1);
}

// How well the lock button's chain stands out from the button on each of its faces, each
// measured once the button, clicked to it, shows it; the lock is left as it was.
std::vector<double> LockChainContrasts(PanelHost& host) {
  std::vector<double> contrasts;
  for (int face = 0; face < 2; ++face) {
    const wxImage before = guitest::CaptureClientArea(host.top);
    guitest::SendButtonClick(host.panel, kIdScaleLock);
    wxImage shown;
    EXPECT_TRUE(guitest::WaitUntil([&] {
      shown = guitest::CaptureClientArea(host.top);
      return guitest::AreaChanged(before, shown, LockFaceArea(host));
    }));
    contrasts.push_back(guitest::DrawingContrast(shown, LockFaceArea(host)));
  }
  return contrasts;
}

// A texture tab with a seed, whose lock button is enabled.
void AddSeed(PanelHost& host) {
  wxArrayString seeds;
  seeds.Add(TestPhoto("gravel_512.png"));
  host.panel->AddSeedFiles(seeds);
  ASSERT_TRUE(guitest::WaitUntil([&] { return host.panel->lockButton->IsEnabled(); }));
}

}  // namespace

// The lock button's chain stands out from the button it is drawn on, in the light theme and in
// the dark one (the run with GTK_THEME, see CMakeLists.txt): it is drawn in the theme's button
// text colour. Both faces, with the button enabled.
TEST(PlugPanel, TheLockChainReadsOnTheTheme) {
  PanelHost host(1);
  AddSeed(host);
  for (const double contrast : LockChainContrasts(host)) EXPECT_GE(contrast, 3.0);
  guitest::SaveScreenshot(host.top, "texture_tab_theme");
}

// The desktop switches its theme while the tab is shown (a settings daemon on the display,
// light, dark, light again): the lock's chain on both faces and the pattern state's text are
// drawn anew in the new theme's colours, and stand out from what they lie on (the chain kept
// the colour of the theme the tab was made in, and vanished on the other one's button).
TEST(PlugPanel, TheLockChainFollowsAThemeSwitchedWhileTheTabIsShown) {
  guitest::SettingsDaemon settings("Adwaita");
  ASSERT_TRUE(settings.Serves());
  PanelHost host(1);
  AddSeed(host);
  ASSERT_FALSE(host.panel->patternState->GetLabel().empty());
  const auto area = [&](const wxWindow* window) {
    return wxRect(host.top->ScreenToClient(window->GetScreenPosition()), window->GetSize());
  };
  for (const bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    ASSERT_TRUE(settings.Switch(dark ? "Adwaita-dark" : "Adwaita"));
    // Then the toolkit repaints its widgets in the new theme.
    ASSERT_TRUE(guitest::WaitUntil([&] {
      return guitest::LiesOnDark(guitest::CaptureClientArea(host.top), area(host.panel->lockButton)) == dark;
    }));
    for (const double contrast : LockChainContrasts(host)) EXPECT_GE(contrast, 3.0);
    EXPECT_GE(guitest::DrawingContrast(guitest::CaptureClientArea(host.top), area(host.panel->patternState)), 3.0);
    guitest::SaveScreenshot(host.top, dark ? "texture_tab_switched_to_dark" : "texture_tab_switched_back_to_light");
  }
}

// Tab with real keys goes from Del to the next control, Light, and round the controls of both
// panes back to Del without stopping where the focus would not show: on the seed list, the seed
// editor (both taken by the pointer alone) or the divider between the panes.
TEST(PlugPanel, TabGoesRoundTheControlsAndPassesThePointerAreas) {
  PanelHost host(1);
  wxArrayString seeds;
  seeds.Add(TestPhoto("gravel_512.png"));
  host.panel->AddSeedFiles(seeds);
  ASSERT_TRUE(guitest::WaitUntil([&] { return host.panel->lockButton->IsEnabled(); }));
  wxUIActionSimulator keys;
  keys.MouseMove(host.panel->deleteButton->GetScreenRect().GetPosition() + wxPoint(4, 4));
  host.panel->deleteButton->SetFocus();
  ASSERT_TRUE(guitest::WaitUntil([&] { return wxWindow::FindFocus() == host.panel->deleteButton; }));
  const wxWindow* pointerAreas[] = {host.panel->seedList, host.panel->seedEditor, host.panel};
  std::vector<wxWindow*> stops;
  do {
    wxWindow* before = wxWindow::FindFocus();
    keys.Char(WXK_TAB);
    guitest::WaitUntil([&] { return wxWindow::FindFocus() != before; }, 2000);
    stops.push_back(wxWindow::FindFocus());
    for (const wxWindow* area : pointerAreas) EXPECT_NE(stops.back(), area) << "stop " << stops.size();
  } while (stops.back() != host.panel->deleteButton && stops.size() < 40);
  EXPECT_EQ(stops.front(), host.panel->lightBox);
  EXPECT_EQ(stops.back(), host.panel->deleteButton);
  EXPECT_NE(std::find(stops.begin(), stops.end(), host.panel->generateButton), stops.end());
}
