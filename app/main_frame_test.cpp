#include "app/main_frame.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/accel.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/display.h>
#include <wx/fileconf.h>
#include <wx/glcanvas.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include "app/main_app.h"
#include "ui/canvas/canvas_window.h"
#include "ui/canvas/canvas_zoom.h"
#include "ui/frame/clipboard_watch.h"
#include "ui/frame/modal_functions.h"
#include "ui/frame/press_button.h"
#include "ui/frame/quick_help_tables.h"
#include "ui/frame/settings_store.h"
#include "ui/frame/web_links.h"
#include "ui/main_panel/main_panel.h"
#include "ui/main_panel/main_panel_test_host.h"
#include "ui/material3d/ogre_window.h"
#include "ui/material3d/three_d_panel.h"
#include "ui/test_support/gui_test.h"
#include "ui/test_support/modal_hooks.h"
#include "ui/texture/plug_panel.h"

// Failures show texts as text, not as lists of characters.
void PrintTo(const wxString& text, std::ostream* out) { *out << '"' << text << '"'; }

namespace {

using main_panel_test::ModalScript;

// What the program asks of the outside while one menu command runs: message boxes (answered
// from `script.answers`, else OK), file dialogs (answered from `script.files`, else
// cancelled), the web and help addresses it opens, and the real dialogs it shows (each ended
// like Cancel unless a driver is queued).
struct Outside {
  Outside() {
    previousUrl = SetOpenUrlFunction([this](const wxString& url) {
      urls.push_back(url);
      return true;
    });
  }
  ~Outside() { SetOpenUrlFunction(previousUrl); }
  const std::vector<wxString>& DialogTitles() const { return dialogs.DriveDialogTitles(); }
  bool Quiet() const {
    return script.boxes.empty() && script.dialogTitles.empty() && urls.empty() && DialogTitles().empty();
  }

  ModalScript script;
  guitest::ModalAnswerer dialogs;
  std::vector<wxString> urls;
  TOpenUrlFunction previousUrl;
};

// One row of a menu table: the page made current first, the page expected after the command,
// what to set up and what to check with the outside seen by the command.
struct MenuRow {
  int id;
  int startPage;
  int page;
  std::function<void(Outside&)> prepare;
  std::function<void(Outside&)> check;
};

wxImage ClipboardImage() {
  wxBitmapDataObject data;
  if (!wxTheClipboard->Open()) return wxImage();
  const bool got = wxTheClipboard->IsSupported(wxDF_BITMAP) && wxTheClipboard->GetData(data);
  wxTheClipboard->Close();
  return got ? data.GetBitmap().ConvertToImage() : wxImage();
}

void PutBitmapOnClipboard(const wxImage& image) {
  ASSERT_TRUE(wxTheClipboard->Open());
  wxTheClipboard->SetData(new wxBitmapDataObject(wxBitmap(image)));
  wxTheClipboard->Close();
}

// A picture whose pixels vary across it, so copies and pastes can be compared exactly.
wxImage Gradient(int width, int height) {
  wxImage image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.SetRGB(x, y, (x * 5) & 255, (y * 7) & 255, (x + y) & 255);
  return image;
}

std::vector<uint8_t> ImagePixels(const wxImage& image) {
  return std::vector<uint8_t>(image.GetData(), image.GetData() + size_t(image.GetWidth()) * image.GetHeight() * 3);
}

// The frame as the program opens it on a first start, shown; destroyed without questions.
class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartFrameGeometry(passedPosition, passedSize);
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
  TPlugPanel* TextureTab() const { return frame->GetPanel()->GetTextureTab(); }
  TThreeDPanel* MaterialTab() const { return frame->GetPanel()->GetMaterialTab(); }
  const TBitmap3U8& Texture() const { return *frame->GetPanel()->GetTexturePair()->image; }
  int Page() const { return frame->GetPanel()->GetNotebook()->GetSelection(); }
  // Runs each row: its start page, its set-up, the menu command, then the page and its checks.
  void RunRows(const std::vector<MenuRow>& rows) {
    for (const MenuRow& row : rows) {
      SCOPED_TRACE(testing::Message() << "menu " << row.id << " from page " << row.startPage);
      Panel()->SelectTab(row.startPage);
      ASSERT_EQ(Page(), row.startPage);
      Outside outside;
      if (row.prepare) row.prepare(outside);
      Menu(row.id);
      EXPECT_EQ(Page(), row.page);
      row.check(outside);
    }
  }
  wxMenuBar* Bar() const { return frame->GetMenuBar(); }

  wxPoint passedPosition;
  wxSize passedSize;
  TMainFrame* frame = nullptr;
};

TEST_F(FrameTest, FirstStartOpensAtLeastTheDefaultGeometryWithMenusAndShortcuts) {
  wxPoint position;
  wxSize size;
  const wxRect workArea = wxDisplay().GetClientArea();
  DefaultFrameGeometry(workArea, position, size);
  EnforceMinimumFrameSize(workArea, position, size);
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

  // Clipboard items follow the clipboard's bitmap, once its owner has said what it offers.
  for (const bool bitmap : {true, false}) {
    ASSERT_TRUE(wxTheClipboard->Open());
    if (bitmap)
      wxTheClipboard->SetData(new wxBitmapDataObject(wxBitmap(20, 20, 24)));
    else
      wxTheClipboard->SetData(new wxTextDataObject("text"));
    wxTheClipboard->Close();
    ASSERT_TRUE(guitest::WaitUntil([&] { return ClipboardOffersBitmap() == bitmap; }));
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_EQ(Bar()->IsEnabled(1200), bitmap);
    EXPECT_EQ(Bar()->IsEnabled(4100), bitmap);
  }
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

TEST_F(FrameTest, TextureCommandsShowTheTextureTabFirstAndAct) {
  using Titles = std::vector<wxString>;
  TCanvasWindow* canvas = TextureTab()->GetCanvas();
  const std::string photo = main_panel_test::TestPhoto("gravel_512.png");
  const wxImage pasted = Gradient(96, 64);
  wxFileConfig* config = GetConfig(kUserConfigId);
  ASSERT_NE(config, nullptr);
  int32_t zoom = 0;
  long storedWidth = 0;
  std::vector<uint8_t> before, generated;
  const auto seedCount = [&] { return TextureTab()->seeds.count; };

  const std::vector<MenuRow> rows = {
      // View: fit, the standalone zoom steps (x 11/10, x 9/10), 1:1, the full-screen preview.
      {3300, 1, 0, [&](Outside&) { canvas->SetZoom(kZoom100, 1.0f); },
       [&](Outside&) {
         EXPECT_EQ(canvas->zoom, canvas->GetFitZoom());
         EXPECT_LT(canvas->zoom, kZoom100);
       }},
      {3100, 1, 0, [&](Outside&) { zoom = canvas->zoom; }, [&](Outside&) { EXPECT_EQ(canvas->zoom, zoom * 11 / 10); }},
      {3200, 1, 0, [&](Outside&) { zoom = canvas->zoom; }, [&](Outside&) { EXPECT_EQ(canvas->zoom, zoom * 9 / 10); }},
      {3000, 1, 0, nullptr, [&](Outside&) { EXPECT_EQ(canvas->zoom, kZoom100); }},
      {3400, 1, 0, nullptr,
       [&](Outside& o) { EXPECT_EQ(o.DialogTitles(), Titles{"Press any key or click to return..."}); }},
      // File: loading and pasting keep the page; New texture closed by its close box changes
      // nothing; Save texture always asks for the name.
      {1100, 1, 1, [&](Outside& o) { o.script.files.push_back({photo, 0}); },
       [&](Outside& o) {
         EXPECT_EQ(o.script.dialogTitles, Titles{"Load Texture"});
         EXPECT_EQ(Texture().GetWidth(), 512u);
         EXPECT_EQ(Panel()->GetTextureFilePath(), photo);
       }},
      {1200, 1, 1, [&](Outside&) { PutBitmapOnClipboard(pasted); },
       [&](Outside& o) {
         EXPECT_TRUE(o.script.boxes.empty());
         EXPECT_EQ(main_panel_test::Pixels(Texture()), ImagePixels(pasted));
         EXPECT_TRUE(Panel()->GetTextureFilePath().empty());
       }},
      {1000, 1, 0,
       [&](Outside& o) {
         storedWidth = config->ReadLong("LastCanvasWidth", -1);
         o.dialogs.QueueDialogDriver([](wxDialog* dialog) { dialog->Close(); });
       },
       [&](Outside& o) {
         EXPECT_EQ(o.DialogTitles(), Titles{"New Texture"});
         EXPECT_EQ(main_panel_test::Pixels(Texture()), ImagePixels(pasted));
         EXPECT_EQ(config->ReadLong("LastCanvasWidth", -1), storedWidth);
       }},
      {1400, 1, 0, [&](Outside& o) { o.script.files.push_back({guitest::TemporaryFolder() + "/saved.png", 2}); },
       [&](Outside& o) {
         EXPECT_EQ(o.script.dialogTitles, Titles{"Save Texture"});
         EXPECT_TRUE(Panel()->GetTextureFilePath().EndsWith("/saved.png"));
         EXPECT_EQ(wxImage(Panel()->GetTextureFilePath()).GetSize(), wxSize(96, 64));
       }},
      // Seeds: from a file, the clipboard and the canvas; delete; the seed page on the web.
      {4000, 1, 0, [&](Outside& o) { o.script.files.push_back({photo, 0}); },
       [&](Outside& o) {
         EXPECT_EQ(o.script.dialogTitles, Titles{"Add Seed Image..."});
         EXPECT_EQ(seedCount(), 1u);
       }},
      {4100, 1, 0, [&](Outside&) { PutBitmapOnClipboard(wxImage(photo).GetSubImage(wxRect(0, 0, 160, 120))); },
       [&](Outside&) {
         ASSERT_EQ(seedCount(), 2u);
         EXPECT_EQ(TextureTab()->seeds[1].loaded->GetWidth(), 160u);
       }},
      {4101, 1, 0, nullptr,
       [&](Outside&) {
         ASSERT_EQ(seedCount(), 3u);
         EXPECT_EQ(TextureTab()->seeds[2].loaded->GetWidth(), 96u);
       }},
      {4400, 1, 0, nullptr, [&](Outside&) { EXPECT_EQ(seedCount(), 2u); }},
      {4200, 1, 0, nullptr,
       [&](Outside& o) {
         ASSERT_EQ(o.urls.size(), 1u);
         EXPECT_TRUE(o.urls[0].StartsWith(kWebSiteAddress + "/seedimages.php?")) << o.urls[0];
       }},
      // Generate with every seed, the same command again aborts; then from the current seed
      // only, to the end; Undo and Redo step over that generation.
      {1250, 1, 0, nullptr,
       [&](Outside&) {
         ASSERT_NE(TextureTab()->worker, nullptr);
         EXPECT_EQ(TextureTab()->worker->firstSeed, 0);
         EXPECT_EQ(TextureTab()->worker->seedCount, 2);
       }},
      {1250, 0, 0, nullptr,
       [&](Outside&) {
         EXPECT_EQ(TextureTab()->worker, nullptr);
         EXPECT_FALSE(TextureTab()->IsGenerating());
       }},
      {1251, 1, 0, [&](Outside&) { before = main_panel_test::Pixels(Texture()); },
       [&](Outside&) {
         ASSERT_NE(TextureTab()->worker, nullptr);
         EXPECT_EQ(TextureTab()->worker->firstSeed, TextureTab()->CurrentSeedIndex());
         EXPECT_EQ(TextureTab()->worker->seedCount, 1);
         ASSERT_TRUE(guitest::WaitUntil([&] { return TextureTab()->worker == nullptr; }, 120000));
         generated = main_panel_test::Pixels(Texture());
         EXPECT_NE(generated, before);
       }},
      {2000, 1, 0, nullptr, [&](Outside&) { EXPECT_EQ(main_panel_test::Pixels(Texture()), before); }},
      {2100, 1, 0, nullptr, [&](Outside&) { EXPECT_EQ(main_panel_test::Pixels(Texture()), generated); }},
      {1500, 1, 0, nullptr,
       [&](Outside& o) {
         EXPECT_TRUE(o.script.boxes.empty());
         EXPECT_EQ(ImagePixels(ClipboardImage()), generated);
       }},
      // Delete all seeds empties the list; on an empty list it does nothing; Generate then
      // asks for a seed.
      {4500, 1, 0, nullptr,
       [&](Outside&) {
         EXPECT_EQ(seedCount(), 0u);
         EXPECT_EQ(TextureTab()->CurrentSeedIndex(), -1);
         EXPECT_FALSE(TextureTab()->deleteButton->IsEnabled());
         EXPECT_TRUE(TextureTab()->addButton->IsEnabled());
       }},
      {4500, 1, 0, nullptr,
       [&](Outside& o) {
         EXPECT_EQ(seedCount(), 0u);
         EXPECT_TRUE(o.Quiet());
       }},
      {1250, 1, 0, nullptr,
       [&](Outside& o) {
         ASSERT_EQ(o.script.boxes.size(), 1u);
         EXPECT_EQ(o.script.boxes[0].caption, "No seed image");
         EXPECT_EQ(TextureTab()->worker, nullptr);
       }},
  };
  RunRows(rows);
  guitest::Pump(200);
  guitest::SaveScreenshot(frame, "main_frame_after_texture_menus");
}

TEST_F(FrameTest, MaterialCommandsShowThe3DTabFirstAndAct) {
  using Titles = std::vector<wxString>;
  const wxImage texture = Gradient(96, 64);
  ASSERT_TRUE(Panel()->SetTexture(texture.GetData(), 96, 64, 96 * 3));
  Panel()->SelectTab(1);
  TOgreWindow* preview = MaterialTab()->GetPreview();
  ASSERT_NE(preview, nullptr);
  ASSERT_TRUE(guitest::WaitUntil([&] { return preview->IsReady(); }, 60000));
  TThreeDPanel::TRenderChecks checks{};
  const auto flippedOnly = [&](bool TThreeDPanel::TRenderChecks::*flipped, int id) {
    const TThreeDPanel::TRenderChecks now = MaterialTab()->GetRenderChecks();
    for (bool TThreeDPanel::TRenderChecks::*field :
         {&TThreeDPanel::TRenderChecks::relief, &TThreeDPanel::TRenderChecks::specular,
          &TThreeDPanel::TRenderChecks::diffuse})
      EXPECT_EQ(now.*field, field == flipped ? !(checks.*field) : checks.*field);
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_EQ(Bar()->IsChecked(id), now.*flipped);
  };

  std::vector<MenuRow> rows = {
      {3402, 0, 1, [&](Outside&) { checks = MaterialTab()->GetRenderChecks(); },
       [&](Outside&) { flippedOnly(&TThreeDPanel::TRenderChecks::specular, 3402); }},
      {3403, 0, 1, [&](Outside&) { checks = MaterialTab()->GetRenderChecks(); },
       [&](Outside&) { flippedOnly(&TThreeDPanel::TRenderChecks::diffuse, 3403); }},
      {3404, 0, 1,
       [&](Outside&) {
         wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
         wheel.m_x = wheel.m_y = 50;
         wheel.m_wheelRotation = 120;
         wheel.m_wheelDelta = 120;
         wheel.SetEventObject(preview->GetCanvas());
         preview->GetCanvas()->GetEventHandler()->ProcessEvent(wheel);
         ASSERT_NE(preview->GetCameraPosition(), Ogre::Vector3(0, 0, 2));
       },
       [&](Outside&) { EXPECT_EQ(preview->GetCameraPosition(), Ogre::Vector3(0, 0, 2)); }},
      {1410, 0, 1, nullptr, [&](Outside& o) { EXPECT_EQ(o.script.dialogTitles, Titles{"Save All 3D Material Maps"}); }},
  };
  // Each map item shows its map page first; saving asks for the name, copying puts that map
  // on the clipboard at the texture's size.
  const wxString saveTitles[4] = {"Save Normal Map", "Save Displacement Map", "Save Specular Map", "Save Diffuse Map"};
  const int mapFlags[4] = {2, 4, 8, 1};
  const std::string savedMap = guitest::TemporaryFolder() + "/map.png";
  for (int map = 0; map < 4; ++map) {
    const auto otherPage = [this, map](Outside&) { MaterialTab()->SelectMapPage((map + 1) % 4); };
    rows.push_back({1401 + map, 0, 1,
                    [&, otherPage, map](Outside& o) {
                      otherPage(o);
                      if (map == 3) o.script.files.push_back({savedMap, 2});
                    },
                    [&, map](Outside& o) {
                      EXPECT_EQ(MaterialTab()->GetCurrentMapFlag(), mapFlags[map]);
                      EXPECT_EQ(o.script.dialogTitles, Titles{saveTitles[map]});
                    }});
    rows.push_back({1501 + map, 0, 1, otherPage, [&, map](Outside& o) {
                      EXPECT_EQ(MaterialTab()->GetCurrentMapFlag(), mapFlags[map]);
                      EXPECT_TRUE(o.script.boxes.empty());
                      const wxImage copied = ClipboardImage();
                      ASSERT_EQ(copied.GetSize(), wxSize(96, 64));
                      ASSERT_TRUE(MaterialTab()->PrepareFullResolutionEngine());
                      const TBitmap3U8* expected = MaterialTab()->GetMapBitmap(map);
                      ASSERT_NE(expected, nullptr);
                      EXPECT_EQ(ImagePixels(copied), main_panel_test::Pixels(*expected));
                      MaterialTab()->ReleaseFullResolutionEngine();
                    }});
  }
  RunRows(rows);
  // The saved diffuse map is the texture's colours at its size.
  EXPECT_EQ(wxImage(savedMap).GetSize(), wxSize(96, 64));
  guitest::Pump(200);
  guitest::SaveScreenshot(frame, "main_frame_after_3d_menus");
}

TEST_F(FrameTest, HelpCommandsKeepThePageAndExitClosesOnlyWhenAllowed) {
  using Titles = std::vector<wxString>;
  const auto opened = [](const wxString& url) {
    return [url](Outside& o) { EXPECT_EQ(o.urls, Titles{url}); };
  };
  const auto helpPage = [](const wxString& page) {
    return [page](Outside& o) {
      ASSERT_EQ(o.urls.size(), 1u);
      EXPECT_TRUE(o.urls[0].StartsWith("file:///")) << o.urls[0];
      EXPECT_TRUE(o.urls[0].EndsWith("/help/" + page)) << o.urls[0];
    };
  };
  const auto shown = [](const wxString& title) {
    return [title](Outside& o) { EXPECT_EQ(o.DialogTitles(), Titles{title}); };
  };
  const std::vector<MenuRow> rows = {
      {5009, 0, 0, nullptr, helpPage("index.html")},
      {5009, 1, 1, nullptr, helpPage("index3d.html")},
      {5000, 0, 0, nullptr, shown(kTextureHelpTitle)},
      {5000, 1, 1, nullptr, shown(kThreeDHelpTitle)},
      {5100, 1, 1, nullptr, opened("https://www.quiltora.com/support.php?version=2.0.43&plat=linux")},
      {5200, 0, 0, nullptr, opened("https://www.quiltora.com/appupdate.php?version=2.0.43&plat=linux")},
      {5400, 1, 1, nullptr, opened("https://www.quiltora.com")},
      {5014, 0, 0, nullptr, shown("About Quiltora")},
      // Exit is a close that may be refused: Cancel keeps the frame.
      {5006, 1, 1,
       [&](Outside& o) {
         TextureTab()->SetModified(true);
         o.script.answers = {wxCANCEL};
       },
       [&](Outside& o) {
         EXPECT_EQ(o.script.boxes.size(), 1u);
         EXPECT_FALSE(wxTheApp->IsScheduledForDestruction(frame));
       }},
  };
  RunRows(rows);
  Outside outside;
  outside.script.answers = {wxNO};
  Menu(5006);
  EXPECT_EQ(outside.script.boxes.size(), 1u);
  EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(frame));
  frame = nullptr;
  guitest::Pump(100);
}

TEST_F(FrameTest, WithoutAPanelNoMenuCommandActs) {
  Panel()->Destroy();
  ASSERT_EQ(frame->GetPanel(), nullptr);
  PutBitmapOnClipboard(Gradient(64, 64));
  {
    Outside outside;
    for (int id : {1000, 1100, 1200, 1250, 1251, 1400, 1401, 1402, 1403, 1404, 1410, 1411, 5006, 2000, 2100, 1500,
                   1501, 1502, 1503, 1504, 3100, 3200, 3000, 3300, 3400, 3401, 3402, 3403, 3404, 4000, 4100, 4101,
                   4200, 4400, 4500, 5009, 5000, 5100, 5200, 5400, 5014}) {
      Menu(id);
    }
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(outside.Quiet());
    EXPECT_FALSE(wxTheApp->IsScheduledForDestruction(frame));
  }
  // The close box still closes it, with its geometry written.
  EXPECT_TRUE(frame->Close(false));
  EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(frame));
  frame = nullptr;
  guitest::Pump(100);
  ASSERT_NE(GetConfig(kUserConfigId), nullptr);
  EXPECT_TRUE(GetConfig(kUserConfigId)->HasEntry("WindowWidth"));
  DeleteConfigObjects();
}

// Starts the settings with only the frame's geometry stored, or none.
void StoreFrameGeometry(const wxRect* geometry) {
  wxFileConfig* config = CreateConfig(kStandaloneApplicationKey, kUserConfigId);
  config->DeleteAll();
  if (geometry != nullptr) {
    config->Write("WindowPosX", long(geometry->x));
    config->Write("WindowPosY", long(geometry->y));
    config->Write("WindowWidth", long(geometry->width));
    config->Write("WindowHeight", long(geometry->height));
  }
}

// The frame at the geometry the program starts with, shown; null when it does not show.
TMainFrame* OpenAtStartGeometry() {
  wxPoint position;
  wxSize size;
  StartFrameGeometry(position, size);
  auto* frame = new TMainFrame("Quiltora", position, size);
  frame->Show();
  const bool shown = guitest::WaitUntil([&] { return frame->GetPanel()->IsShownOnScreen(); });
  guitest::Pump(100);
  return shown ? frame : nullptr;
}

// Closes the frame, answering No to any question, and waits until it is gone.
void CloseAnsweringNo(TMainFrame* frame) {
  ModalScript script;
  script.answers.assign(4, wxNO);
  frame->Close(true);
  guitest::WaitUntil([&] { return !wxTheApp->IsScheduledForDestruction(frame); });
}

// A stored geometry too large for the screen opens inside it (shrunk and moved), and that is
// what the frame writes back; numbers no window can have give the default geometry.
TEST(FramePlacement, AStoredGeometryLargerThanTheScreenOpensInsideIt) {
  struct Case {
    const char* what;
    wxRect stored;
  };
  const Case cases[] = {{"oversized", {1270, 1015, 5000, 5000}}, {"beyond any window", {0, 0, 100000, 100000}}};
  const wxRect screen = wxDisplay(0u).GetClientArea();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StoreFrameGeometry(&c.stored);
    TMainFrame* frame = OpenAtStartGeometry();
    ASSERT_NE(frame, nullptr);
    const wxRect opened = frame->GetRect();
    EXPECT_TRUE(screen.Contains(opened)) << opened.x << "," << opened.y << " " << opened.width << "x" << opened.height;
    if (c.stored.width == 5000) {
      EXPECT_EQ(opened, screen);
      guitest::SaveScreenshot(frame, "frame_restored_from_an_oversized_geometry");
    }
    CloseAnsweringNo(frame);
    // The panel wrote the geometry and deleted the settings object; the file holds what opened.
    wxFileConfig* config = CreateConfig(kStandaloneApplicationKey, kUserConfigId);
    EXPECT_EQ(wxRect(config->ReadLong("WindowPosX", -1), config->ReadLong("WindowPosY", -1),
                     config->ReadLong("WindowWidth", -1), config->ReadLong("WindowHeight", -1)),
              opened);
    config->DeleteAll();
    DeleteConfigObjects();
  }
}

TEST(FramePlacement, AFrameGrownToTheTabsMinimumStaysOnItsDisplay) {
  // Opened near the display's right edge, the frame grows to the tabs' minimum width and moves
  // left just enough to stay on the display.
  auto* frame = new TMainFrame("Quiltora", wxPoint(1000, 100), wxSize(819, 599));
  frame->Show();
  ASSERT_TRUE(guitest::WaitUntil([&] { return frame->GetPanel()->IsShownOnScreen(); }));
  guitest::Pump(100);
  const wxRect screen = wxDisplay(0u).GetGeometry();
  EXPECT_GT(frame->GetMinSize().x, 819);
  EXPECT_GE(frame->GetSize().x, frame->GetMinSize().x);
  EXPECT_TRUE(screen.Contains(frame->GetRect()));
  EXPECT_EQ(frame->GetRect().GetRight(), screen.GetRight());
  EXPECT_EQ(frame->GetPosition().y, 100);
  CloseAnsweringNo(frame);
}

// The first window, with no stored geometry and with one stored on a 1600 x 1000 screen at the
// scale of 1, opens within the work area at the display's scale, and so does its minimum. Where
// the work area is smaller than the tabs need (that screen at twice the scale has 800 x 500
// logical pixels), the panel scrolls the notebook, which keeps its own minimum: scrolled to its
// end, it shows Generate and Save.
TEST(FirstWindow, FitsTheWorkAreaWithEveryControlInReach) {
  const wxRect workArea = wxDisplay().GetClientArea();
  const char* scale = std::getenv("GDK_SCALE");
  const wxRect savedAtScale1(120, 75, 1360, 850);
  for (const bool stored : {false, true}) {
    SCOPED_TRACE(stored ? "stored at the scale of 1" : "first start");
    StoreFrameGeometry(stored ? &savedAtScale1 : nullptr);
    TMainFrame* frame = OpenAtStartGeometry();
    ASSERT_NE(frame, nullptr);
    if (scale != nullptr) {
      EXPECT_EQ(frame->GetContentScaleFactor(), std::atof(scale));
    }
    const wxRect opened = frame->GetRect();
    EXPECT_TRUE(workArea.Contains(opened)) << opened.x << "," << opened.y << " " << opened.width << "x"
                                           << opened.height;
    EXPECT_LE(frame->GetMinSize().x, workArea.width);
    EXPECT_LE(frame->GetMinSize().y, workArea.height);

    TMainPanel* panel = frame->GetPanel();
    const wxWindow* notebook = panel->GetNotebook();
    EXPECT_GE(notebook->GetSize().x, notebook->GetMinSize().x);
    EXPECT_GE(notebook->GetSize().y, notebook->GetMinSize().y);
    // Generate at the bottom left, Save at the bottom right.
    const TPlugPanel* tab = panel->GetTextureTab();
    const std::pair<const wxWindow*, int> controls[] = {{tab->generateButton, 0},
                                                        {tab->saveButton, notebook->GetSize().x}};
    for (const auto& [control, scrollX] : controls) {
      panel->Scroll(scrollX, notebook->GetSize().y);
      guitest::Pump(100);
      const wxRect view(panel->GetScreenPosition(), panel->GetClientSize());
      EXPECT_TRUE(view.Contains(control->GetScreenRect())) << control->GetLabel();
    }
    if (stored) guitest::SaveScreenshot(frame, std::string("first_window_at_scale_") + (scale ? scale : "1"));
    CloseAnsweringNo(frame);
    CreateConfig(kStandaloneApplicationKey, kUserConfigId)->DeleteAll();
    DeleteConfigObjects();
  }
}

}  // namespace
