#include "ui/frame/about_dialog.h"

#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/hyperlink.h>
#include <wx/log.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include "ui/frame/modal_functions.h"
#include "ui/test_support/clipped_controls.h"
#include "ui/test_support/contrast.h"
#include "ui/test_support/gui_test.h"
#include "ui/test_support/modal_hooks.h"
#include "ui/test_support/settings_daemon.h"

namespace {

std::vector<wxGenericHyperlinkCtrl*> Links(wxWindow* dialog) {
  std::vector<wxGenericHyperlinkCtrl*> links;
  for (wxWindow* child : dialog->GetChildren())
    if (auto* link = dynamic_cast<wxGenericHyperlinkCtrl*>(child)) links.push_back(link);
  return links;
}

class AboutDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "Quiltora", wxPoint(100, 80), wxSize(800, 600));
    frame->Show();
    guitest::WaitUntil([this] { return frame->IsShownOnScreen(); });
    previousUrl = SetOpenUrlFunction([this](const wxString& url) {
      urls.push_back(url);
      return true;
    });
  }
  void TearDown() override {
    SetOpenUrlFunction(previousUrl);
    frame->Destroy();
    guitest::Pump(20);
  }

  wxFrame* frame = nullptr;
  guitest::ModalAnswerer answerer;
  std::vector<wxString> urls;
  TOpenUrlFunction previousUrl;
};

TEST_F(AboutDialogTest, ShowsTheVersionAndLinksThatCarryTheQuery) {
  bool driven = false;
  answerer.QueueDialogDriver([&](wxDialog* dialog) {
    guitest::WaitUntil([dialog] { return dialog->IsShownOnScreen(); });
    guitest::Pump(100);
    EXPECT_EQ(dialog->GetTitle(), "About Quiltora");
    EXPECT_EQ(dialog->GetName(), "dialog");
    auto* version = dynamic_cast<wxStaticText*>(dialog->FindWindow(5105));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->GetLabel(), "Version 2.1.68 (64 Bits)");

    const std::vector<wxGenericHyperlinkCtrl*> links = Links(dialog);
    ASSERT_EQ(links.size(), 3u);
    EXPECT_EQ(links[0]->GetLabel(), "Check for Quiltora updates");
    EXPECT_EQ(links[1]->GetLabel(), "Tell us your suggestions");
    for (wxGenericHyperlinkCtrl* link : links) {
      EXPECT_TRUE(link->GetURL().EndsWith("?quiltora=plg&version=2.1.68&plat=linux&arch=64")) << link->GetURL();
      EXPECT_EQ(link->GetHoverColour(), wxColour(255, 126, 0));
    }
    EXPECT_TRUE(links[0]->GetURL().Contains("/update.php?"));
    EXPECT_TRUE(links[1]->GetURL().Contains("/suggestions.php?"));

    auto* ok = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_OK));
    ASSERT_NE(ok, nullptr);
    const wxSize plain = wxButton(dialog, wxID_ANY, "OK").GetSize();
    EXPECT_EQ(ok->GetSize(), wxSize(plain.x * 3 / 2, plain.y));
    // Centred over its parent.
    EXPECT_EQ(dialog->GetPosition().x, 100 + (800 - dialog->GetSize().x) / 2);

    // Hovering a link draws it in orange; clicking opens its address.
    wxUIActionSimulator sim;
    sim.MouseMove(links[1]->GetScreenRect().GetPosition() + wxPoint(4, links[1]->GetSize().y / 2));
    guitest::Pump(150);
    guitest::SaveScreenshot(dialog, "about_dialog");
    guitest::ClickWithMouse(links[1]);
    EXPECT_TRUE(guitest::WaitUntil([&] { return urls.size() == 1; }));
    guitest::ClickWithMouse(ok);
    EXPECT_TRUE(guitest::WaitUntil([dialog] { return !dialog->IsShown(); }));
    if (dialog->IsShown()) dialog->EndModal(wxID_ABORT);
    driven = true;
  });
  ShowAboutDialog(frame, 0);
  EXPECT_TRUE(driven);
  ASSERT_EQ(urls.size(), 1u);
  EXPECT_TRUE(urls[0].EndsWith("/suggestions.php?quiltora=plg&version=2.1.68&plat=linux&arch=64"));
}

TEST_F(AboutDialogTest, StandaloneLinksUseItsOwnVersionAndTheBareSite) {
  answerer.QueueDialogDriver([](wxDialog* dialog) {
    const std::vector<wxGenericHyperlinkCtrl*> links = Links(dialog);
    EXPECT_EQ(links.size(), 3u);
    if (links.size() == 3) {
      EXPECT_TRUE(links[1]->GetURL().EndsWith("/suggestions.php?version=2.0.43&plat=linux"));
      EXPECT_FALSE(links[2]->GetURL().Contains("?"));
    }
    dialog->EndModal(wxID_OK);
  });
  ShowAboutDialog(nullptr, 1);
  EXPECT_EQ(answerer.DriveDialogTitles().size(), 1u);
}

// A link whose browser cannot start: the failure is told over the about box (whose box the
// toolkit raises with it), not by the toolkit's log over the main window, and the about box
// keeps taking clicks.
TEST_F(AboutDialogTest, AFailedLinkIsToldOverTheDialogWhichStaysUsable) {
  SetOpenUrlFunction([this](const wxString& url) {
    urls.push_back(url);
    wxLogSysError("Failed to open URL \"%s\" in default browser.", url);
    return false;
  });
  std::vector<std::pair<wxString, wxWindow*>> boxes;
  const TMessageBoxFunction previousBox =
      SetMessageBoxFunction([&](const wxString& text, const wxString&, long, wxWindow* parent) {
        boxes.push_back({text, parent});
        return wxOK;
      });
  guitest::LogRecorder log;
  wxDialog* shown = nullptr;
  answerer.QueueDialogDriver([&](wxDialog* dialog) {
    shown = dialog;
    guitest::WaitUntil([dialog] { return dialog->IsShownOnScreen(); });
    guitest::Pump(100);
    const std::vector<wxGenericHyperlinkCtrl*> links = Links(dialog);
    if (links.size() == 3) guitest::ClickWithMouse(links[0]);
    EXPECT_TRUE(guitest::WaitUntil([&] { return boxes.size() == 1; }));
    EXPECT_TRUE(dialog->IsModal());
    guitest::ClickWithMouse(dialog->FindWindow(wxID_OK));
    EXPECT_TRUE(guitest::WaitUntil([dialog] { return !dialog->IsShown(); }));
    if (dialog->IsShown()) dialog->EndModal(wxID_ABORT);
  });
  ShowAboutDialog(frame, 0);
  SetMessageBoxFunction(previousBox);
  ASSERT_EQ(urls.size(), 1u);
  EXPECT_TRUE(log.messages.empty()) << log.messages.front();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].first, "No web browser could be started to open:\n \n" + urls[0]);
  EXPECT_EQ(boxes[0].second, shown);
}

// The wordmark (the picture right of its quilt block) and the three links stand out from what
// they are drawn on, in the light theme and in the dark one (the run with GTK_THEME, see
// CMakeLists.txt): the wordmark on a plate of its own, the links in the theme's link colour.
TEST_F(AboutDialogTest, TheWordmarkAndTheLinksReadOnTheTheme) {
  answerer.QueueDialogDriver([&](wxDialog* dialog) {
    guitest::WaitUntil([dialog] { return dialog->IsShownOnScreen(); });
    wxUIActionSimulator().MouseMove(dialog->GetScreenRect().GetBottomRight() + wxPoint(20, 20));  // no link hovered
    guitest::Pump(100);
    const wxImage capture = guitest::CaptureClientArea(dialog);
    guitest::SaveScreenshot(dialog, "about_dialog_theme");
    const auto area = [dialog](const wxWindow* window) {
      return wxRect(dialog->ScreenToClient(window->GetScreenPosition()), window->GetSize());
    };
    const wxWindow* picture = nullptr;
    for (const wxWindow* child : dialog->GetChildren())
      if (dynamic_cast<const wxStaticBitmap*>(child) != nullptr) picture = child;
    ASSERT_NE(picture, nullptr);
    const wxRect whole = area(picture);
    const wxRect wordmark(whole.x + whole.width / 4, whole.y, whole.width - whole.width / 4, whole.height);
    EXPECT_GE(guitest::DrawingContrast(capture, wordmark), 4.5);
    for (const wxGenericHyperlinkCtrl* link : Links(dialog))
      EXPECT_GE(guitest::DrawingContrast(capture, area(link)), 3.0) << link->GetLabel();
    dialog->EndModal(wxID_OK);
  });
  ShowAboutDialog(frame, 0);
}

// The desktop switches its theme while the box is open (a settings daemon on the display, light,
// dark, light again): its links are drawn anew in the new theme's link colour and stand out from
// the box (they kept the colour of the theme the box was made in).
TEST_F(AboutDialogTest, TheLinksFollowAThemeSwitchedWhileTheBoxIsOpen) {
  guitest::SettingsDaemon settings("Adwaita");
  ASSERT_TRUE(settings.Serves());
  answerer.QueueDialogDriver([&](wxDialog* dialog) {
    guitest::WaitUntil([dialog] { return dialog->IsShownOnScreen(); });
    wxUIActionSimulator().MouseMove(dialog->GetScreenRect().GetBottomRight() + wxPoint(20, 20));  // no link hovered
    const std::vector<wxGenericHyperlinkCtrl*> links = Links(dialog);
    EXPECT_EQ(links.size(), 3u);
    const auto area = [dialog](const wxWindow* window) {
      return wxRect(dialog->ScreenToClient(window->GetScreenPosition()), window->GetSize());
    };
    for (const bool dark : {true, false}) {
      SCOPED_TRACE(dark ? "dark" : "light");
      wxImage capture;
      // Then the toolkit repaints its widgets in the new theme (the box ends whatever happens).
      const bool repainted = settings.Switch(dark ? "Adwaita-dark" : "Adwaita") && guitest::WaitUntil([&] {
        capture = guitest::CaptureClientArea(dialog);
        return guitest::LiesOnDark(capture, wxRect(dialog->GetClientSize())) == dark;
      });
      EXPECT_TRUE(repainted);
      if (!repainted) break;
      for (const wxGenericHyperlinkCtrl* link : links)
        EXPECT_GE(guitest::DrawingContrast(capture, area(link)), 3.0) << link->GetLabel();
    }
    dialog->EndModal(wxID_OK);
  });
  ShowAboutDialog(frame, 0);
}

// Return closes the box with its OK button, wherever the box opened its focus, and opens no link.
TEST_F(AboutDialogTest, ReturnClosesTheBox) {
  answerer.QueueDialogDriver([&](wxDialog* dialog) {
    guitest::WaitUntil([dialog] { return dialog->IsShownOnScreen(); });
    wxUIActionSimulator keys;
    keys.MouseMove(dialog->GetScreenRect().GetPosition() + wxPoint(dialog->GetSize().x / 2, 10));
    guitest::Pump(50);
    keys.Char(WXK_RETURN);
    EXPECT_TRUE(guitest::WaitUntil([dialog] { return !dialog->IsShown(); }, 3000));
    if (dialog->IsShown()) dialog->EndModal(wxID_ABORT);
  });
  ShowAboutDialog(frame, 0);
  EXPECT_EQ(answerer.DriveDialogTitles().size(), 1u);
  EXPECT_TRUE(urls.empty());
}

// Every control has the room its text needs; the runs at a large font (CMakeLists.txt) check it.
TEST_F(AboutDialogTest, EveryControlHasRoomForItsText) {
  answerer.QueueDialogDriver([&](wxDialog* dialog) {
    guitest::WaitUntil([dialog] { return dialog->IsShownOnScreen(); });
    guitest::Pump(50);
    guitest::SaveScreenshot(dialog, "about_dialog_room");
    for (const std::string& clipped : guitest::ClippedControls(dialog)) ADD_FAILURE() << clipped;
    dialog->EndModal(wxID_OK);
  });
  ShowAboutDialog(frame, 0);
}

}  // namespace
