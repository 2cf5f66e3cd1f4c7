/*
 * Checks the placement arithmetic directly. It then shows the real menu on a frame, with the next
 * popup answered by a hook that records the items and returns a chosen id. The panel is the
 * button's parent, so it receives the menu event and appends the id to chosen.
 */
#include "ui/frame/main_menu.h"

#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "ui/test_support/gui_test.h"
#include "ui/test_support/modal_hooks.h"

namespace {

TEST(MainMenu, OpensJustAboveTheButton) {
  // Items 25 * 17 / 20 = 21 high, separators 21 * 9 / 17 = 11.
  EXPECT_EQ(MenuItemHeight(25), 21);
  EXPECT_EQ(MenuSeparatorHeight(21), 11);
  // Four items and two separators: 500 - 84 - 22 = 394.
  EXPECT_EQ(MainMenuPosition(wxPoint(40, 500), 0, 0, 25, 4, 2), wxPoint(40, 500 - 4 * 21 - 2 * 11));
  // Border width 1 moves x by 1; border height 2 counts three times, taking 6 pixels.
  EXPECT_EQ(MainMenuPosition(wxPoint(40, 500), 1, 2, 25, 3, 1), wxPoint(41, 500 - 6 - 3 * 21 - 11));
  EXPECT_EQ(MainMenuPosition(wxPoint(40, 500), -1, -1, 25, 1, 0), wxPoint(40, 500 - 21));
}

class MainMenuTest : public testing::Test {
 protected:
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "Quiltora", wxPoint(60, 60), wxSize(600, 500));
    panel = new wxPanel(frame);
    button = new wxButton(panel, 2250, "Menu", wxPoint(20, 400));
    panel->Bind(wxEVT_MENU, [this](wxCommandEvent& event) { chosen.push_back(event.GetId()); });
    frame->Show();
    // Menus are shown only once the button is on screen.
    guitest::WaitUntil([this] { return button->IsShownOnScreen(); });
  }
  void TearDown() override {
    frame->Destroy();
    // Lets the toolkit finish destroying the frame before the next test starts.
    guitest::Pump(20);
  }

  std::vector<guitest::PopupMenuItem> ShowAndChoose(int preferences, int quickHelp, int help,
                                                    int about, int choice) {
    std::vector<guitest::PopupMenuItem> seen;
    guitest::AnswerNextPopupMenu([&](const std::vector<guitest::PopupMenuItem>& items) {
      seen = items;
      return choice;
    });
    ShowMainMenu(button, preferences, quickHelp, help, about);
    // Pumping lets the menu event reach the panel before chosen is checked.
    guitest::Pump(50);
    return seen;
  }

  static std::vector<wxString> Labels(const std::vector<guitest::PopupMenuItem>& items) {
    std::vector<wxString> labels;
    for (const auto& item : items) labels.push_back(item.separator ? "-" : item.label);
    return labels;
  }

  wxFrame* frame = nullptr;
  wxPanel* panel = nullptr;
  wxButton* button = nullptr;
  std::vector<int> chosen;
};

TEST_F(MainMenuTest, ItemsInOrderAndTheChoiceReachesTheButtonsParent) {
  const auto items = ShowAndChoose(2251, 2252, 2253, 2254, 2254);
  EXPECT_EQ(Labels(items), (std::vector<wxString>{"Preferences", "-", "Help", "Quick Help", "-", "About"}));
  EXPECT_EQ(chosen, std::vector<int>{2254});
  ShowAndChoose(2251, 2252, 2253, 2254, 2252);
  EXPECT_EQ(chosen, (std::vector<int>{2254, 2252}));
}

TEST_F(MainMenuTest, NegativeIdsLeaveTheirItemsOut) {
  // wxID_NONE as the answer chooses nothing, so chosen stays empty through both calls.
  EXPECT_EQ(Labels(ShowAndChoose(-1, 2252, 2253, 2254, wxID_NONE)),
            (std::vector<wxString>{"Help", "Quick Help", "-", "About"}));
  EXPECT_EQ(Labels(ShowAndChoose(2251, 2252, 2253, -1, wxID_NONE)),
            (std::vector<wxString>{"Preferences", "-", "Help", "Quick Help"}));
  EXPECT_TRUE(chosen.empty());
}

}  // namespace
