/*
 * Tests the modal-window helpers against real wx windows. Message boxes are answered from a queue,
 * and a real dialog is worked by a driver from inside its own modal loop. A delayed action must
 * run exactly once. Popup menu items are read, and one is chosen with simulated keys. The
 * PopupMenu fixture shows a frame and builds a menu with a disabled item, a separator, a checked
 * item and an item with an accelerator.
 */
#include "ui/test_support/modal_hooks.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "ui/test_support/gui_test.h"

namespace {

TEST(ModalAnswerer, ReadsAndAnswersMessageBoxes) {
  guitest::ModalAnswerer answerer;
  answerer.QueueMessageBoxAnswer(wxID_NO);
  // The queued wxID_NO answers the first box, so wxMessageBox returns wxNO. The second box finds
  // the queue empty, so Enter cancels it and counts it as unanswered.
  EXPECT_EQ(wxMessageBox("Save changes?", "Quiltora", wxYES_NO | wxCANCEL), wxNO);
  EXPECT_EQ(wxMessageBox("Nothing queued", "Quiltora", wxOK | wxICON_ERROR), wxCANCEL);
  ASSERT_EQ(answerer.MessageBoxes().size(), 2u);
  EXPECT_EQ(answerer.MessageBoxes()[0].text, "Save changes?");
  EXPECT_EQ(answerer.MessageBoxes()[1].caption, "Quiltora");
  EXPECT_TRUE(answerer.MessageBoxes()[1].style & wxICON_ERROR);
  EXPECT_EQ(answerer.UnansweredMessageBoxes(), 1);
}

// A dialog of the program runs its own modal loop; the driver clicks its OK button for real.
TEST(ModalAnswerer, DriverWorksADialogFromInsideItsModalLoop) {
  wxDialog dialog(nullptr, wxID_ANY, "Name the texture", wxPoint(100, 100), wxSize(300, 150));
  auto* text = new wxTextCtrl(&dialog, wxID_ANY, "", wxPoint(10, 10), wxSize(200, 30));
  auto* ok = new wxButton(&dialog, wxID_OK, "OK", wxPoint(10, 60), wxSize(80, 34));
  guitest::ModalAnswerer answerer;
  bool wasModal = false;
  answerer.QueueDialogDriver([&](wxDialog* shown) {
    wasModal = shown->IsModal();
    text->SetValue("stone");
    // The click is deferred with RunSoon, so it happens later inside the dialog's modal loop.
    // Pressing the button with wxID_OK ends ShowModal with wxID_OK.
    guitest::RunSoon([ok] {
      wxUIActionSimulator input;
      // (40, 17) is roughly the middle of the 80×34 button.
      input.MouseMove(ok->ClientToScreen(wxPoint(40, 17)));
      input.MouseClick();
    });
  });
  EXPECT_EQ(dialog.ShowModal(), wxID_OK);
  EXPECT_TRUE(wasModal);
  EXPECT_EQ(text->GetValue(), "stone");
  ASSERT_EQ(answerer.DriveDialogTitles().size(), 1u);
  EXPECT_EQ(answerer.DriveDialogTitles()[0], "Name the texture");

  // With no driver queued the dialog is cancelled rather than left open.
  EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
}

TEST(RunSoon, RunsOnceFromTheEventLoop) {
  int runs = 0;
  // Right after the call the counter is still 0, because the action runs only from the event loop.
  guitest::RunSoon([&] { ++runs; }, 20);
  EXPECT_EQ(runs, 0);
  ASSERT_TRUE(guitest::WaitUntil([&] { return runs == 1; }, 2000));
  // Pumping a while longer shows that the one-shot action does not run a second time.
  guitest::Pump(100);
  EXPECT_EQ(runs, 1);
}

class PopupMenu : public testing::Test {
 protected:
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "menu", wxPoint(0, 0), wxSize(300, 300));
    panel = new wxPanel(frame);
    // Records the id of every menu command the panel receives. This is how a test sees which item
    // was activated.
    panel->Bind(wxEVT_MENU, [this](wxCommandEvent& event) { chosen.push_back(event.GetId()); });
    frame->Show();
    ASSERT_TRUE(guitest::WaitUntil([&] { return panel->IsShownOnScreen(); }));
    guitest::Pump(100);
    menu.Append(101, "&Disabled")->Enable(false);
    menu.AppendSeparator();
    menu.AppendCheckItem(102, "&Tile Horizontally")->Check(true);
    menu.Append(103, "&Preferences\tCtrl+P");
  }
  void TearDown() override { frame->Destroy(); }

  wxFrame* frame = nullptr;
  wxPanel* panel = nullptr;
  wxMenu menu;
  std::vector<int> chosen;
};

TEST_F(PopupMenu, ItemsAreReadAndTheChosenOneIsActivated) {
  std::vector<guitest::PopupMenuItem> seen;
  // The answer must be registered before PopupMenu is called, because PopupMenu blocks in its own
  // nested loop. For 103, the disabled 101 and the separator are skipped. 102 counts as one Down
  // and 103 as two, then Return.
  guitest::AnswerNextPopupMenu([&](const std::vector<guitest::PopupMenuItem>& items) {
    seen = items;
    return 103;
  });
  panel->PopupMenu(&menu, wxPoint(20, 20));
  ASSERT_TRUE(guitest::WaitUntil([&] { return !chosen.empty(); }, 3000));
  EXPECT_EQ(chosen, std::vector<int>{103});
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_FALSE(seen[0].enabled);
  EXPECT_TRUE(seen[1].separator);
  EXPECT_TRUE(seen[2].checked);
  // The label comes back without the mnemonic "&" and without the "\tCtrl+P" accelerator.
  EXPECT_EQ(seen[3].label, "Preferences");
}

TEST_F(PopupMenu, NoneClosesTheMenuWithoutACommand) {
  guitest::AnswerNextPopupMenu([](const std::vector<guitest::PopupMenuItem>&) { return wxID_NONE; });
  panel->PopupMenu(&menu, wxPoint(20, 20));
  // wxID_NONE closes the menu with Escape. The pump leaves time for any wrong command to arrive
  // before chosen is checked.
  guitest::Pump(300);
  EXPECT_TRUE(chosen.empty());
}

}  // namespace
