// The 3D tab's construction, settings, preview controls, splitter and map pages.
#include "ui/material3d/three_d_panel.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/arrstr.h>
#include <wx/fileconf.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/uiaction.h>

#include "ui/frame/slider_float.h"
#include "ui/material3d/image_pan_zoom_window.h"
#include "ui/material3d/three_d_panel_test_frame.h"
#include "ui/test_support/contrast.h"
#include "ui/test_support/settings_daemon.h"

namespace {

using threedtest::kPlugin;
using threedtest::kStandalone;
using threedtest::TestFrame;

TEST(ThreeDPanel, DefaultsWithoutSettingsFileAndButtonRowsOfBothModes) {
  for (int mode : {kPlugin, kStandalone}) {
    TestFrame host(mode);
    SCOPED_TRACE(mode);
    EXPECT_TRUE(host.Find<wxCheckBox>(661)->GetValue());
    EXPECT_TRUE(host.Find<wxCheckBox>(663)->GetValue());
    EXPECT_FALSE(host.Find<wxCheckBox>(660)->GetValue());
    EXPECT_EQ(host.Find<wxChoice>(500)->GetStringSelection(), "Both");
    EXPECT_EQ(host.tab->GetTiling(), 3);
    EXPECT_EQ(host.Find<wxChoice>(504)->GetStringSelection(), "Sphere");
    EXPECT_EQ(host.Find<wxSpinCtrl>(502)->GetValue(), 1);
    EXPECT_EQ(host.sashAfterInit, host.clientWidthAtInit * 60 / 100);
    EXPECT_EQ(host.tab->GetCurrentMapFlag(), 2);
    EXPECT_FALSE(host.tab->IsModified());

    EXPECT_EQ(host.Find<wxButton>(2250)->GetLabel(), mode == kPlugin ? "Menu" : "?");
    EXPECT_EQ(host.Find<wxButton>(2100)->GetLabel(), "Save");
    EXPECT_EQ(host.Find<wxButton>(5100) != nullptr, mode == kPlugin);
    EXPECT_EQ(host.Find<wxButton>(5101) != nullptr, mode == kPlugin);
    // The standalone tab has no light slider and no "Reset Settings" link.
    EXPECT_EQ(host.Find<wxSlider>(650) != nullptr, mode == kPlugin);
    EXPECT_EQ(wxWindow::FindWindowById(721, host.tab) != nullptr, mode == kPlugin);
    // The placeholder's maps are shown at once.
    EXPECT_EQ(host.tab->GetEngine().GetWorkWidth(), 248u);
    EXPECT_EQ(host.tab->GetEngine().GetWorkHeight(), 86u);
  }
}

TEST(ThreeDPanel, SettingsAreWrittenInOrderAndReadBySecondTab) {
  const wxString file = GetUserDataFolder(kPluginApplicationKey, true) + "/" + kPluginApplicationKey + " Preferences";
  {
    TestFrame host(kPlugin);
    host.Find<wxCheckBox>(660)->SetValue(true);
    host.Find<wxCheckBox>(661)->SetValue(false);
    wxCommandEvent check(wxEVT_CHECKBOX, 660);
    host.tab->ApplyRenderOptions(check);
    host.Find<wxChoice>(500)->SetSelection(1);
    host.Find<wxChoice>(504)->SetSelection(2);
    host.tab->SetSashPosition(650);  // within the pane limits of this window
    ASSERT_TRUE(host.tab->SaveSettings());
  }  // the settings object is written to its file here
  std::ifstream in(file.ToStdString());
  ASSERT_TRUE(in.good()) << file;
  std::vector<std::string> keys;
  for (std::string line; std::getline(in, line);)
    if (line.find('=') != std::string::npos) keys.push_back(line);
  const std::vector<std::string> expected = {"LastMaterialSashPos=650", "RenderDiffuse=1", "RenderRelief=0",
                                             "RenderSpecular=1",       "Tiling3D=1",      "3DModel=2"};
  EXPECT_EQ(keys, expected);

  TestFrame second(kPlugin);
  EXPECT_TRUE(second.Find<wxCheckBox>(660)->GetValue());
  EXPECT_FALSE(second.Find<wxCheckBox>(661)->GetValue());
  EXPECT_TRUE(second.Find<wxCheckBox>(663)->GetValue());
  EXPECT_EQ(second.tab->GetTiling(), 1);
  EXPECT_EQ(second.Find<wxChoice>(504)->GetSelection(), 2);
  EXPECT_EQ(second.sashAfterInit, 650);
}

TEST(ThreeDPanel, SetModifiedReportsEachChangeOnce) {
  TestFrame host(kPlugin);
  host.tab->SetModified(false);
  EXPECT_EQ(host.listener.Count(kNotifyModifiedChanged), 0);
  host.tab->SetModified(true);
  host.tab->SetModified(true);
  EXPECT_EQ(host.listener.Count(kNotifyModifiedChanged), 1);
  host.tab->SetModified(false);
  ASSERT_EQ(host.listener.calls.size(), 2u);
  EXPECT_EQ(host.listener.calls[1], (guitest::RecordingObserver::Call{9951, 8989, 0}));
}

TEST(ThreeDPanel, SashStaysBetweenThePaneMinimumWidths) {
  TestFrame host(kPlugin);
  TThreeDPanel* tab = host.tab;
  const int width = tab->GetSize().x;
  const int minimum = tab->GetMinSize().x;
  ASSERT_GT(minimum, 400);
  ASSERT_GT(width, minimum);

  auto drag = [&](int position) {
    wxSplitterEvent event(wxEVT_SPLITTER_SASH_POS_CHANGING, tab);
    event.SetId(9951);
    event.SetSashPosition(position);
    tab->GetEventHandler()->ProcessEvent(event);
    return event.GetSashPosition();
  };
  const int leftLimit = drag(5);
  const int rightLimit = drag(width);
  EXPECT_GT(leftLimit, 5);
  EXPECT_LT(rightLimit, width);
  EXPECT_EQ(drag((leftLimit + rightLimit) / 2), (leftLimit + rightLimit) / 2);
  // The two limits leave the panel's minimum width: left pane, sash and right pane.
  EXPECT_EQ(leftLimit + (width - rightLimit), minimum);

  // A position beyond what the window allows is corrected by the next size event.
  tab->SetSashPosition(width - 10);
  wxSizeEvent size(tab->GetSize(), tab->GetId());
  size.SetEventObject(tab);
  tab->GetEventHandler()->ProcessEvent(size);
  EXPECT_EQ(tab->GetSashPosition(), rightLimit);

  // Every width a pane is given while the window narrows with the sash at either limit (where
  // its gravity first moves it by half the change): a pane laid out narrower than its minimum
  // squeezes its controls below theirs.
  host.ShowTab();
  wxWindow* panes[2] = {tab->GetWindow1(), tab->GetWindow2()};
  int narrowest[2] = {INT_MAX, INT_MAX};
  for (int i = 0; i < 2; ++i)
    panes[i]->Bind(wxEVT_SIZE, [&narrowest, i](wxSizeEvent& event) {
      narrowest[i] = std::min(narrowest[i], event.GetSize().x);
      event.Skip();
    });
  const wxSize frameSize = host.frame->GetSize();
  for (const int limit : {leftLimit, rightLimit}) {
    tab->SetSashPosition(limit);
    guitest::Pump(50);
    for (const int narrower : {4, 9, 15}) {
      host.frame->SetSize(frameSize - wxSize(std::min(narrower, width - minimum), 0));
      guitest::Pump(50);
    }
    host.frame->SetSize(frameSize);
    guitest::Pump(50);
  }
  for (int i = 0; i < 2; ++i) EXPECT_GE(narrowest[i], panes[i]->GetSizer()->GetMinSize().x) << i;
}

TEST(ThreeDPanel, MapPagesGiveTheirBitAndHandTheViewOverInPluginModeOnly) {
  for (int mode : {kPlugin, kStandalone}) {
    SCOPED_TRACE(mode);
    TestFrame host(mode);
    host.ShowTab();
    auto texture = threedtest::LoadTestPhoto("ground_1024.png");
    host.HandOver(texture.get());
    auto* notebook = host.Find<wxNotebook>(700);
    notebook->SetSelection(1);
    guitest::Pump(100);
    EXPECT_EQ(host.tab->GetCurrentMapFlag(), 4);
    auto* displacement = host.Find<TImagePanZoomWindow>(802);
    auto* specular = host.Find<TImagePanZoomWindow>(902);
    displacement->SetZoom(TImagePanZoomWindow::kFullZoom, nullptr, nullptr, 1.0f);
    notebook->SetSelection(2);
    guitest::Pump(100);
    EXPECT_EQ(host.tab->GetCurrentMapFlag(), 8);
    if (mode == kPlugin) {
      EXPECT_EQ(specular->GetZoom(), TImagePanZoomWindow::kFullZoom);
      int zoomFrom, xFrom, yFrom, zoomTo, xTo, yTo;
      displacement->GetViewState(zoomFrom, xFrom, yFrom);
      specular->GetViewState(zoomTo, xTo, yTo);
      EXPECT_EQ(zoomTo, zoomFrom);
      EXPECT_NEAR(xTo, xFrom, 0x40000 / 200);  // the same region, within a pixel or so
      EXPECT_NEAR(yTo, yFrom, 0x40000 / 200);
    } else {
      EXPECT_TRUE(specular->IsFitMode());
    }
    host.tab->SelectMapPage(3);
    EXPECT_EQ(host.tab->GetCurrentMapFlag(), 1);
  }
}

TEST(ThreeDPanel, StandaloneMapPagesIgnoreZoomAndPan) {
  TestFrame host(kStandalone);
  host.ShowTab();
  auto texture = threedtest::LoadTestPhoto("ground_1024.png");
  host.HandOver(texture.get());
  auto* viewer = host.Find<TImagePanZoomWindow>(702);
  const int fit = viewer->GetZoom();
  ASSERT_LT(fit, TImagePanZoomWindow::kFullZoom);
  wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
  wheel.m_wheelRotation = 120;
  wheel.m_wheelDelta = 120;
  wheel.SetEventObject(viewer);
  viewer->GetEventHandler()->ProcessEvent(wheel);
  wxMouseEvent doubleClick(wxEVT_LEFT_DCLICK);
  doubleClick.SetEventObject(viewer);
  viewer->GetEventHandler()->ProcessEvent(doubleClick);
  EXPECT_EQ(viewer->GetZoom(), fit);
  EXPECT_TRUE(viewer->IsFitMode());
}

TEST(ThreeDPanel, DoneAndCancelReachTheWindowAround) {
  TestFrame host(kPlugin);
  std::vector<int> reached;
  host.frame->Bind(wxEVT_BUTTON, [&](wxCommandEvent& event) { reached.push_back(event.GetId()); });
  for (int id : {5100, 5101}) EXPECT_TRUE(guitest::SendButtonClick(host.frame, id));
  EXPECT_EQ(reached, (std::vector<int>{5100, 5101}));
}

TEST(ThreeDPanel, PreviewControlsFollowThePreviewSetUp) {
  TestFrame host(kPlugin);
  ASSERT_TRUE(host.ShowTab()) << "the preview should be ready under Xvfb";
  for (int id : {650, 660, 661, 663, 500, 502, 504}) EXPECT_TRUE(wxWindow::FindWindowById(id, host.tab)->IsEnabled()) << id;

  // Light, UV scale and render options reach the preview.
  auto* light = host.Find<wxSlider>(650);
  light->SetValue(40);
  wxScrollEvent scroll(wxEVT_SCROLL_THUMBTRACK, 650, 40);
  scroll.SetEventObject(light);
  light->GetEventHandler()->ProcessEvent(scroll);
  EXPECT_FLOAT_EQ(host.tab->GetPreview()->GetLightLevel(), 0.4f);
}

// With the preview failing the seven preview controls are disabled, and the map sliders still
// regenerate the maps.
TEST(ThreeDPanel, FailingPreviewDisablesItsControlsOnly) {
  const std::string emptyFolder = guitest::TemporaryFolder();
  setenv("QUILTORA_OGRE_PLUGIN_DIR", emptyFolder.c_str(), 1);
  TestFrame host(kPlugin);
  EXPECT_FALSE(host.ShowTab());
  unsetenv("QUILTORA_OGRE_PLUGIN_DIR");
  for (int id : {650, 660, 661, 663, 500, 502, 504}) EXPECT_FALSE(wxWindow::FindWindowById(id, host.tab)->IsEnabled()) << id;
  EXPECT_TRUE(host.Find<wxSlider>(806)->IsEnabled());

  auto texture = threedtest::MakeTexture(128, 96);
  host.HandOver(texture.get());
  const int before = host.tab->GetRegenerations().count;
  auto* depth = host.Find<TSliderFloat>(806);
  depth->SetValue(40);
  wxScrollEvent scroll(wxEVT_SCROLL_CHANGED, 806, 40);
  scroll.SetEventObject(depth);
  depth->GetEventHandler()->ProcessEvent(scroll);
  EXPECT_TRUE(guitest::WaitUntil([&] { return host.tab->GetRegenerations().count > before; }, 20000));
  EXPECT_EQ(host.tab->GetRegenerations().lastBits, 4u);
}

// Every label of the tab and its windows, without the mnemonic and the closing colon.
void CollectLabels(wxWindow* window, std::set<wxString>& labels) {
  const auto add = [&](wxString label) {
    label.Replace("&", "");
    label.Trim();
    if (label.EndsWith(":")) label.RemoveLast();
    if (!label.empty()) labels.insert(label);
  };
  add(window->GetLabel());
  if (auto* notebook = dynamic_cast<wxNotebook*>(window))
    for (size_t page = 0; page < notebook->GetPageCount(); ++page) add(notebook->GetPageText(page));
  for (wxWindow* child : window->GetChildren()) CollectLabels(child, labels);
}

// The help page names the controls as they are labelled: each name in bold and each setting in
// the table of maps is a label of the tab, and one that only the plug-in has is said to be so.
TEST(ThreeDPanel, TheHelpPageNamesTheControlsAsTheyAreLabelled) {
  std::set<wxString> labels[2];
  for (int mode : {kPlugin, kStandalone}) {
    TestFrame host(mode);
    CollectLabels(host.tab, labels[mode]);
  }
  std::ifstream file(std::string(std::getenv("QUILTORA_BASE_DIR")) + "/help/index3d.html");
  const std::string page((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(page.empty());
  struct Name {
    std::string text;
    size_t at;
  };
  std::vector<Name> names;
  const std::regex bold("<b>([^<]*)</b>");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), bold); it != std::sregex_iterator(); ++it)
    names.push_back({(*it)[1].str(), static_cast<size_t>(it->position())});
  const std::regex settings("<tr><td>[^<]*</td><td>[^<]*</td><td>([^<]*)</td></tr>");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), settings); it != std::sregex_iterator(); ++it) {
    wxArrayString parts = wxSplit((*it)[1].str(), ',');
    for (wxString part : parts) names.push_back({part.Trim(false).ToStdString(), static_cast<size_t>(it->position())});
  }
  EXPECT_GE(names.size(), 18u);
  for (const Name& name : names) {
    const bool plugin = labels[kPlugin].count(name.text) > 0;
    const bool standalone = labels[kStandalone].count(name.text) > 0;
    EXPECT_TRUE(plugin || standalone) << name.text;
    if (plugin && !standalone) {
      const std::string before = page.substr(name.at > 120 ? name.at - 120 : 0, std::min<size_t>(name.at, 120));
      EXPECT_NE(before.find("plug-in"), std::string::npos) << name.text << " is the plug-in's only";
    }
  }
}

// The plug-in's "Reset Settings" link stands out from what it is drawn on, in the light theme
// and in the dark one (the run with GTK_THEME, see CMakeLists.txt).
TEST(ThreeDPanel, TheResetLinkReadsOnTheTheme) {
  TestFrame host(kPlugin);
  ASSERT_TRUE(host.ShowTab());
  wxWindow* link = wxWindow::FindWindowById(721, host.tab);
  ASSERT_NE(link, nullptr);
  wxUIActionSimulator().MouseMove(host.frame->GetScreenPosition());  // not hovered
  guitest::Pump(100);
  const wxRect area(host.frame->ScreenToClient(link->GetScreenPosition()), link->GetSize());
  EXPECT_GE(guitest::DrawingContrast(guitest::CaptureClientArea(host.frame), area), 4.5);
  guitest::SaveScreenshot(host.frame, "material_tab_theme");
}

// The desktop switches its theme while the plug-in's tab is shown (a settings daemon on the
// display, light, dark, light again): the "Reset Settings" link is drawn anew in the new theme's
// text colour and stands out from the group (it kept the colour of the theme the tab was made in).
TEST(ThreeDPanel, TheResetLinkFollowsAThemeSwitchedWhileTheTabIsShown) {
  guitest::SettingsDaemon settings("Adwaita");
  ASSERT_TRUE(settings.Serves());
  TestFrame host(kPlugin);
  ASSERT_TRUE(host.ShowTab());
  wxWindow* link = wxWindow::FindWindowById(721, host.tab);
  ASSERT_NE(link, nullptr);
  wxUIActionSimulator().MouseMove(host.frame->GetScreenPosition());  // not hovered
  const wxRect area(host.frame->ScreenToClient(link->GetScreenPosition()), link->GetSize());
  for (const bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    ASSERT_TRUE(settings.Switch(dark ? "Adwaita-dark" : "Adwaita"));
    wxImage capture;
    // Then the toolkit repaints its widgets in the new theme.
    ASSERT_TRUE(guitest::WaitUntil([&] {
      capture = guitest::CaptureClientArea(host.frame);
      return guitest::LiesOnDark(capture, area) == dark;
    }));
    EXPECT_GE(guitest::DrawingContrast(capture, area), 4.5);
  }
}

}  // namespace
