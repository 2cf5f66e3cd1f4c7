#include "app/main_frame.h"

#include <gtest/gtest.h>
#include <wx/accel.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/fileconf.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include "app/main_app.h"
#include "ui/frame/settings_store.h"
#include "ui/main_panel/main_panel.h"
#include "ui/main_panel/main_panel_test_host.h"
#include "ui/material3d/three_d_panel.h"
#include "ui/test_support/gui_test.h"
#include "ui/test_support/modal_hooks.h"
#include "ui/texture/plug_panel.h"

namespace {

using main_panel_test::ModalScript;

// The frame as the program opens it on a first start, shown; destroyed without questions.
class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartFrameGeometry(wxGetDisplaySize(), passedPosition, passedSize);
    frame = new TMainFrame("Quiltora", passedPosition, passedSize);
    frame->Show();
    ASSERT_TRUE(guitest::WaitUntil([&] { return frame->GetPanel()->IsShownOnScreen(); }));
    guitest::Pump(100);
  }
  void TearDown() override {
    if (frame) {
      ModalScript script;
      script.answers.assign(4, wxNO);
      frame->Close(true);
      guitest::WaitUntil([&] { return !wxTheApp->IsScheduledForDestruction(frame); });
      guitest::Pump(50);
    }
  }
  void Menu(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    frame->GetEventHandler()->ProcessEvent(event);
  }
  TMainPanel* Panel() const { return frame->GetPanel(); }
  wxMenuBar* Bar() const { return frame->GetMenuBar(); }

  wxPoint passedPosition;
  wxSize passedSize;
  TMainFrame* frame = nullptr;
};

TEST_F(FrameTest, FirstStartOpensAtLeastTheDefaultGeometryWithMenusAndShortcuts) {
  wxPoint position;
  wxSize size;
  DefaultFrameGeometry(wxGetDisplaySize(), position, size);
  EnforceMinimumFrameSize(size);
  EXPECT_EQ(passedPosition, position);
  EXPECT_EQ(passedSize, size);
  EXPECT_GE(frame->GetSize().x, size.x);
  EXPECT_GE(frame->GetSize().y, size.y);
  EXPECT_EQ(frame->GetName(), "Quiltora Top Level Window");
  EXPECT_TRUE(frame->GetTitle().StartsWith("Quiltora ("));
  EXPECT_EQ(Bar()->GetMenuCount(), 5u);

  struct Item {
    int id;
    const char* accel;  // empty: none
  };
  const Item items[] = {{1000, "Ctrl+N"}, {1100, ""},       {1200, ""},        {1250, "Ctrl+G"}, {1251, "Ctrl+Shift+G"},
                        {1400, "Ctrl+S"}, {1401, ""},       {1404, ""},        {1410, "Ctrl+3"}, {1411, "Ctrl+O"},
                        {2000, "Ctrl+Z"}, {2100, "Ctrl+Y"}, {1500, "Ctrl+C"},  {1504, ""},       {3100, "Ctrl++"},
                        {3200, "Ctrl+-"}, {3000, "Ctrl+1"}, {3300, "Ctrl+F"},  {3400, "Ctrl+L"}, {3404, ""},
                        {4000, "Ctrl+A"}, {4100, "Ctrl+V"}, {4101, ""},        {4200, ""},       {4400, ""},
                        {4500, ""},       {5009, "F1"},     {5000, "Shift+F1"}, {5100, ""},      {5200, ""},
                        {5400, ""},       {5014, ""}};
  for (const Item& item : items) {
    wxMenuItem* menuItem = Bar()->FindItem(item.id);
    ASSERT_NE(menuItem, nullptr) << item.id;
    wxAcceleratorEntry* accel = menuItem->GetAccel();
    EXPECT_EQ(accel ? accel->ToRawString() : wxString(), wxString(item.accel)) << item.id;
    delete accel;
  }
  for (int id : {3401, 3402, 3403}) EXPECT_TRUE(Bar()->FindItem(id)->IsCheckable()) << id;
  EXPECT_NE(Bar()->FindItem(wxID_EXIT), nullptr);
  EXPECT_EQ(Bar()->FindItem(4200)->GetItemLabelText(), "Find Seeds Online...");
  guitest::SaveScreenshot(frame, "main_frame_texture_tab");
  Menu(3401);  // a 3D-tab command shows that tab
  EXPECT_EQ(Panel()->GetNotebook()->GetSelection(), 1);
  guitest::Pump(300);
  guitest::SaveScreenshot(frame, "main_frame_3d_tab");
}

TEST_F(FrameTest, MenuItemsFollowTheStateButChildControlsAreNotRuled) {
  frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  // No seed at start.
  EXPECT_FALSE(Bar()->IsEnabled(1250));
  EXPECT_FALSE(Bar()->IsEnabled(4500));
  EXPECT_TRUE(Bar()->IsEnabled(1000));
  EXPECT_FALSE(Bar()->IsEnabled(2100));  // follows the disabled Redo button

  // The 3D tab's Save button has the Redo item's id; its update-UI event rises to the frame.
  Panel()->SelectTab(1);
  guitest::Pump(100);
  wxWindow* save = Panel()->GetMaterialTab()->FindWindow(2100);
  ASSERT_NE(save, nullptr);
  save->Enable(true);
  frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_TRUE(save->IsEnabled());
  EXPECT_FALSE(Bar()->IsEnabled(2100));

  // Render items: checked as the check boxes are, flipped through the menu.
  const bool relief = Panel()->GetMaterialTab()->GetRenderChecks().relief;
  frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_EQ(Bar()->IsChecked(3401), relief);
  Menu(3401);
  EXPECT_EQ(Panel()->GetMaterialTab()->GetRenderChecks().relief, !relief);
  frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_EQ(Bar()->IsChecked(3401), !relief);

  // Clipboard items follow the clipboard's bitmap.
  ASSERT_TRUE(wxTheClipboard->Open());
  wxTheClipboard->SetData(new wxTextDataObject("text"));
  wxTheClipboard->Close();
  frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_FALSE(Bar()->IsEnabled(1200));
  EXPECT_FALSE(Bar()->IsEnabled(4100));
}

TEST_F(FrameTest, OptionsAndNewTextureThroughTheMenu) {
  guitest::ModalAnswerer answerer;
  wxString optionsTitle;
  answerer.QueueDialogDriver([&](wxDialog* dialog) {
    optionsTitle = dialog->GetTitle();
    dialog->EndModal(wxID_CANCEL);
  });
  Menu(1411);
  EXPECT_FALSE(optionsTitle.empty());

  Panel()->SelectTab(1);
  answerer.QueueDialogDriver([&](wxDialog* dialog) {
    static_cast<wxTextCtrl*>(dialog->FindWindow(201))->ChangeValue("32");
    static_cast<wxTextCtrl*>(dialog->FindWindow(202))->ChangeValue("16384");
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    dialog->GetEventHandler()->ProcessEvent(ok);
  });
  Menu(1000);
  EXPECT_EQ(Panel()->GetNotebook()->GetSelection(), 0);
  const TBitmap3U8* texture = Panel()->GetTexturePair()->image;
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetWidth(), 32u);
  EXPECT_EQ(texture->GetHeight(), 16384u);
  EXPECT_EQ(frame->GetTitle(), "Quiltora (32x16384)");
  wxFileConfig* config = GetConfig(kUserConfigId);
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->ReadLong("LastCanvasWidth", 0), 32);
  EXPECT_EQ(config->ReadLong("LastCanvasHeight", 0), 16384);
  EXPECT_TRUE(Panel()->GetTextureFilePath().empty());
}

TEST_F(FrameTest, PastingATooSmallBitmapKeepsTheTexture) {
  const uint32_t width = Panel()->GetTexturePair()->image->GetWidth();
  ASSERT_TRUE(wxTheClipboard->Open());
  wxTheClipboard->SetData(new wxBitmapDataObject(wxBitmap(20, 20, 24)));
  wxTheClipboard->Close();
  ModalScript script;
  Menu(1200);
  ASSERT_EQ(script.boxes.size(), 1u);
  EXPECT_EQ(script.boxes[0].caption, "Texture Size Too Small");
  EXPECT_EQ(Panel()->GetTexturePair()->image->GetWidth(), width);
}

TEST_F(FrameTest, CloseWithUnsavedWorkAndCancelKeepsTheFrameAndWritesNoGeometry) {
  Panel()->GetTextureTab()->SetModified(true);
  {
    ModalScript script;
    script.answers = {wxCANCEL};
    EXPECT_FALSE(frame->Close(false));
    EXPECT_EQ(script.boxes.size(), 1u);
  }
  EXPECT_FALSE(wxTheApp->IsScheduledForDestruction(frame));
  EXPECT_FALSE(GetConfig(kUserConfigId)->HasEntry("WindowPosX"));

  // Answering No closes it; the geometry and the panel's keys land in one settings file.
  const wxString file = GetUserDataFolder(kStandaloneApplicationKey, false) + "/QuiltoraApp2 Preferences";
  {
    ModalScript script;
    script.answers = {wxNO};
    EXPECT_TRUE(frame->Close(false));
  }
  frame = nullptr;
  guitest::Pump(100);
  EXPECT_EQ(GetConfig(kUserConfigId), nullptr);
  wxFileConfig written(wxEmptyString, wxEmptyString, file);
  EXPECT_TRUE(written.HasEntry("WindowPosX"));
  EXPECT_TRUE(written.HasEntry("WindowHeight"));
  EXPECT_TRUE(written.HasEntry("ActiveTab"));
}

}  // namespace
