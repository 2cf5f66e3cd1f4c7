// The 3D tab's keyboard and menu commands, Save menu, quick help and file drops.
#include "ui/material3d/three_d_commands.h"

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include "ui/frame/modal_functions.h"
#include "ui/material3d/three_d_panel_test_frame.h"
#include "ui/test_support/modal_hooks.h"

namespace {

using threedtest::kPlugin;
using threedtest::kStandalone;
using threedtest::TestFrame;
using Call = guitest::RecordingObserver::Call;

// Puts the keyboard focus inside the tab, where its accelerator table answers.
void FocusTab(TestFrame& host) {
  // The frame is raised first so that the simulated keys reach it. Focusing the Save button (id
  // 2100) puts the focus inside the tab, and the pump lets the focus change settle before any key
  // is sent.
  host.frame->Raise();
  host.Find<wxWindow>(2100)->SetFocus();
  guitest::Pump(100);
}

// Ctrl+S reaches the tab as menu command 2201 through its accelerator table. While the listener
// handles it, the preview's animation is stopped. Afterwards the timer starts again only because
// the model was turning before the command.
TEST(ThreeDCommands, CtrlSSavesTheMapWithTheAnimationPaused) {
  TestFrame host(kPlugin);
  ASSERT_TRUE(host.ShowTab());
  TOgreWindow* preview = host.tab->GetPreview();
  ASSERT_TRUE(preview->IsAnimating());
  ASSERT_TRUE(preview->IsAnimationTimerRunning());
  FocusTab(host);
  wxUIActionSimulator input;
  input.Char('s', wxMOD_CONTROL);
  // Accelerator commands come through the event loop, so the test waits for the listener instead
  // of checking straight after the keystroke.
  ASSERT_TRUE(guitest::WaitUntil([&] { return host.listener.Count(kNotifySaveMap) == 1; }));
  EXPECT_EQ(host.listener.calls.back(), (Call{9951, 2201, 0}));
  // animationRunning holds, for each notification, whether the animation was running at that
  // moment, so its last entry shows the state during the save.
  EXPECT_FALSE(host.listener.animationRunning.back()) << "paused while the listener saves";
  EXPECT_TRUE(preview->IsAnimationTimerRunning()) << "restarted: the model was turning";

  // A press on the model stops its turning: the animation then stays off after a command.
  wxMouseEvent press(wxEVT_LEFT_DOWN);
  // The press and release are built by hand and sent straight to the canvas's handler, so the
  // position and the left-button state must be set on each event.
  press.SetPosition(wxPoint(50, 50));
  press.SetLeftDown(true);
  wxMouseEvent release(wxEVT_LEFT_UP);
  release.SetPosition(wxPoint(50, 50));
  wxWindow* canvas = reinterpret_cast<wxWindow*>(preview->GetCanvas());
  press.SetEventObject(canvas);
  release.SetEventObject(canvas);
  canvas->GetEventHandler()->ProcessEvent(press);
  canvas->GetEventHandler()->ProcessEvent(release);
  // This is the precondition for the second half: IsAnimating now reports that the model has
  // stopped turning. It is a separate state from the timer that PausePreview stops.
  ASSERT_FALSE(preview->IsAnimating());
  FocusTab(host);
  // Ctrl+Shift+S is the accelerator for 2202, "Save All".
  input.Char('s', wxMOD_CONTROL | wxMOD_SHIFT);
  ASSERT_TRUE(guitest::WaitUntil([&] { return host.listener.Count(kNotifySaveAllMaps) == 1; }));
  // The model was not turning when the command arrived, so ResumePreview leaves the timer off.
  EXPECT_FALSE(preview->IsAnimationTimerRunning());

  // Ctrl+C sends 2200 and Ctrl+V sends 2255. The test waits only for the later paste, since the
  // copy is handled before it.
  input.Char('c', wxMOD_CONTROL);
  input.Char('v', wxMOD_CONTROL);
  ASSERT_TRUE(guitest::WaitUntil([&] { return host.listener.Count(kNotifyPaste) == 1; }));
  EXPECT_EQ(host.listener.Count(kNotifyCopyMap), 1);
}

// The map name in items 0 and 2 follows the page number. The ids 2200 to 2202 are the same ones
// the accelerators and EVT_MENU_RANGE use.
TEST(ThreeDCommands, SaveMenuNamesTheMapShownAndOpensAboveTheButton) {
  const char* const expected[][2] = {{"&Copy Normal Map to Clipboard", "&Save Normal Map..."},
                                     {"&Copy Displacement Map to Clipboard", "&Save Displacement Map..."},
                                     {"&Copy Specular Map to Clipboard", "&Save Specular Map..."},
                                     {"&Copy Diffuse Map to Clipboard", "&Save Diffuse Map..."}};
  for (int page = 0; page < 4; ++page) {
    std::unique_ptr<wxMenu> menu(BuildSaveMenu(page));
    ASSERT_EQ(menu->GetMenuItemCount(), 4u);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabel(), expected[page][0]);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetId(), 2200);
    EXPECT_TRUE(menu->FindItemByPosition(1)->IsSeparator());
    EXPECT_EQ(menu->FindItemByPosition(2)->GetItemLabel(), expected[page][1]);
    EXPECT_EQ(menu->FindItemByPosition(2)->GetId(), 2201);
    EXPECT_EQ(menu->FindItemByPosition(3)->GetItemLabel(), "Save &All 3D Material Maps...");
    EXPECT_EQ(menu->FindItemByPosition(3)->GetId(), 2202);
  }
  // Item 21, separator 11, no borders: three items and a separator above the button.
  const wxRect button(300, 500, 60, 30);
  // Three items of 21 pixels give 63, plus the 11-pixel separator gives 74, so y = 500 - 74 = 426.
  // The button's left edge at 1000 is 280 pixels from the 1280 edge, more than 180, so x stays at
  // the button's left end, 300.
  EXPECT_EQ(SaveMenuPosition(button, 1000, 1280, 21, 11, 0, 0), wxPoint(300, 500 - 63 - 11));
  // Within 180 pixels of the screen's right edge the menu opens at the button's right end.
  EXPECT_EQ(SaveMenuPosition(button, 1100, 1280, 21, 11, 0, 0), wxPoint(359, 426));
  // At 1099 the distance is 181, so x is at the left end plus the border width: 302. With border
  // height 1, y becomes 500 - 66 - 11 = 423.
  EXPECT_EQ(SaveMenuPosition(button, 1099, 1280, 21, 11, 2, 1), wxPoint(302, 500 - 66 - 11));
}

// The popup hook records the menu and answers with 2201, as if the user picked "Save". Page 2 is
// the Specular page.
TEST(ThreeDCommands, SaveButtonOpensTheMenuOfTheSpecularPage) {
  TestFrame host(kPlugin);
  host.tab->SelectMapPage(2);
  std::vector<guitest::PopupMenuItem> shown;
  guitest::AnswerNextPopupMenu([&](const std::vector<guitest::PopupMenuItem>& items) {
    shown = items;
    return 2201;
  });
  // The hook reports labels without the "&" mnemonic markers that BuildSaveMenu puts in.
  host.tab->Notify(2100, kNotifyButtonDown, 0);  // what the "Save" button reports on its press
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[0].label, "Copy Specular Map to Clipboard");
  EXPECT_EQ(shown[2].label, "Save Specular Map...");
  EXPECT_EQ(shown[3].label, "Save All 3D Material Maps...");
  ASSERT_TRUE(guitest::WaitUntil([&] { return host.listener.Count(kNotifySaveMap) == 1; }));
  EXPECT_EQ(host.listener.calls.back(), (Call{9951, 2201, 0}));
}

// In plugin mode the "Menu" button (2250) opens the main menu. Choosing 2254 reaches the listener
// as kNotifyAbout.
TEST(ThreeDCommands, MenuButtonOpensTheMainMenuInPluginMode) {
  TestFrame host(kPlugin);
  std::vector<guitest::PopupMenuItem> shown;
  guitest::AnswerNextPopupMenu([&](const std::vector<guitest::PopupMenuItem>& items) {
    shown = items;
    return 2254;
  });
  host.tab->Notify(2250, kNotifyButtonDown, 0);
  std::vector<wxString> labels;
  // Separators are dropped so that only the four command labels are compared, in order.
  for (const auto& item : shown)
    if (!item.separator) labels.push_back(item.label);
  EXPECT_EQ(labels, (std::vector<wxString>{"Preferences", "Help", "Quick Help", "About"}));
  ASSERT_TRUE(guitest::WaitUntil([&] { return host.listener.Count(kNotifyAbout) == 1; }));
  EXPECT_EQ(host.listener.calls.back(), (Call{9951, 2254, 0}));
}

// Both modes are covered. Plugin mode calls ShowQuickHelp directly, while standalone presses the
// "?" button, which shares id 2250 with "Menu".
TEST(ThreeDCommands, QuickHelpShowsTheOverlayWithThePreviewPaused) {
  for (int mode : {kPlugin, kStandalone}) {
    SCOPED_TRACE(mode);
    TestFrame host(mode);
    ASSERT_TRUE(host.ShowTab());
    host.tab->SelectMapPage(1);
    TOgreWindow* preview = host.tab->GetPreview();
    guitest::ModalAnswerer answerer;
    bool pausedWhileShown = false;
    int modelRows = 0;
    answerer.QueueDialogDriver([&](wxDialog* overlay) {
      // This is read inside the dialog driver, so it captures the timer state while the overlay is
      // modal.
      pausedWhileShown = !preview->IsAnimationTimerRunning();
      guitest::SaveScreenshot(overlay, mode == kPlugin ? "three_d_quick_help_plugin" : "three_d_quick_help_standalone");
      // The preview shows its frame, the lit model, not a gradient: rows of its middle that
      // change along their length.
      const wxImage shown = guitest::CaptureClientArea(overlay);
      const wxRect area(overlay->ScreenToClient(preview->GetScreenPosition()), preview->GetSize());
      // Only the middle half of the preview's rows is sampled, and 20 pixels are skipped at each
      // side. A row counts when its green channel spans more than 12 levels. For a 400-pixel
      // preview, rows 100 to 299 are sampled, and more than 100 of those 200 must count.
      for (int y = area.y + area.height / 4; y < area.y + area.height * 3 / 4; ++y) {
        int lowest = 255, highest = 0;
        for (int x = area.x + 20; x < area.GetRight() - 20; ++x) {
          lowest = std::min(lowest, int(shown.GetGreen(x, y)));
          highest = std::max(highest, int(shown.GetGreen(x, y)));
        }
        modelRows += highest - lowest > 12 ? 1 : 0;
      }
      overlay->EndModal(wxID_OK);
    });
    if (mode == kStandalone) host.tab->Notify(2250, kNotifyButtonDown, 0);  // the "?" button
    else host.tab->ShowQuickHelp();
    // Exactly one modal dialog must have been driven, namely the overlay.
    ASSERT_EQ(answerer.DriveDialogTitles().size(), 1u);
    EXPECT_TRUE(answerer.DriveDialogTitles()[0].StartsWith("3D Material Quick Help"));
    EXPECT_TRUE(pausedWhileShown);
    // After the overlay closes, the timer runs again because the model was still turning.
    EXPECT_TRUE(preview->IsAnimationTimerRunning());
    EXPECT_GT(modelRows, preview->GetSize().y / 4);
  }
}

// The URL opener is replaced so that no browser starts, and the test only records which address
// the tab asks for.
TEST(ThreeDCommands, F1OpensTheTabsHelpPage) {
  TestFrame host(kPlugin);
  wxString opened;
  const TOpenUrlFunction previous = SetOpenUrlFunction([&](const wxString& url) {
    opened = url;
    return true;
  });
  // If the help page were missing, an error box would appear. The answerer catches it, and its
  // text is printed on failure.
  guitest::ModalAnswerer answerer;  // a missing page would show an error box
  // F1 arrives as this menu command (its accelerator).
  wxCommandEvent help(wxEVT_MENU, 2253);
  // 2253 is the accelerator id of plain F1. Shift+F1 sends 2252 instead.
  host.tab->GetEventHandler()->ProcessEvent(help);
  // The previous opener is restored before the checks, so a failed expectation does not leave the
  // hook installed.
  SetOpenUrlFunction(previous);
  EXPECT_TRUE(opened.EndsWith("help/index3d.html")) << opened << " / "
                                                     << (answerer.MessageBoxes().empty() ? wxString() : answerer.MessageBoxes()[0].text);
  EXPECT_TRUE(host.listener.calls.empty()) << "help is the tab's own command";
}

// In standalone mode a drag over the tab is offered as a copy. Dropping two files sends one
// notification, 7654, and keeps only the first name. In plugin mode the drag is answered with
// move, and a drop sends nothing.
TEST(ThreeDCommands, DroppedFilesByMode) {
  {
    TestFrame host(kStandalone);
    wxDropTarget* target = host.tab->GetDropTarget();
    ASSERT_NE(target, nullptr);
    auto* files = static_cast<wxFileDropTarget*>(target);
    EXPECT_EQ(files->OnDragOver(10, 10, wxDragMove), wxDragCopy);
    wxArrayString names;
    names.Add("/tmp/first.png");
    names.Add("/tmp/second.png");
    EXPECT_TRUE(files->OnDropFiles(10, 10, names));
    ASSERT_EQ(host.listener.calls.size(), 1u);
    EXPECT_EQ(host.listener.calls[0], (Call{9951, 7654, 0}));
    EXPECT_EQ(host.tab->GetDroppedFileName(), "/tmp/first.png");
  }
  {
    TestFrame host(kPlugin);
    auto* files = static_cast<wxFileDropTarget*>(host.tab->GetDropTarget());
    // In plugin mode, merely dragging over the tab already sends 2256, before any drop.
    EXPECT_EQ(files->OnDragOver(10, 10, wxDragMove), wxDragMove);
    ASSERT_EQ(host.listener.calls.size(), 1u);
    EXPECT_EQ(host.listener.calls[0], (Call{9951, 2256, 0}));
    wxArrayString names;
    names.Add("/tmp/first.png");
    EXPECT_TRUE(files->OnDropFiles(10, 10, names));
    EXPECT_EQ(host.listener.calls.size(), 1u) << "the plug-in's 3D tab takes no file";
  }
}

// Without a listener, a save command, a file drop and SetModified must each return without
// notifying anyone, and the drop keeps no file name.
TEST(ThreeDCommands, CommandsWithoutListenerDoNothing) {
  TProcessingContext context;
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "no listener", wxPoint(0, 0), wxSize(1000, 700));
  auto* notebook = new wxNotebook(frame, wxID_ANY);
  auto* tab = new TThreeDPanel(&context, nullptr, kStandalone, false, threedtest::kFourMegapixels, 9951, notebook,
                               frame->GetClientSize());
  notebook->AddPage(tab, "3D Material");
  tab->InitSashAndDropTarget();
  wxCommandEvent save(wxEVT_MENU, 2201);
  tab->GetEventHandler()->ProcessEvent(save);
  wxArrayString names;
  names.Add("/tmp/first.png");
  static_cast<wxFileDropTarget*>(tab->GetDropTarget())->OnDropFiles(1, 1, names);
  EXPECT_TRUE(tab->GetDroppedFileName().empty());
  tab->SetModified(true);
  // Destroy defers the deletion, so the pump lets the frame and the tab actually go before the
  // test ends.
  frame->Destroy();
  guitest::Pump(50);
}

}  // namespace
