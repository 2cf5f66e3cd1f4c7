// The frame while another program holds the clipboard, driven with real keys and clicks.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/mstream.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "app/main_app.h"
#include "app/main_frame.h"
#include "app/menu_rules.h"
#include "app/new_canvas_dialog.h"
#include "ui/canvas/canvas_window.h"
#include "ui/canvas/canvas_zoom.h"
#include "ui/frame/clipboard_image.h"
#include "ui/frame/clipboard_watch.h"
#include "ui/main_panel/main_panel.h"
#include "ui/main_panel/main_panel_test_host.h"
#include "ui/test_support/clipboard_owner.h"
#include "ui/test_support/gui_test.h"
#include "ui/test_support/modal_hooks.h"
#include "ui/texture/plug_panel.h"

namespace {

using guitest::ClipboardOwner;
using Answers = ClipboardOwner::Answers;
using main_panel_test::ModalScript;

// The window's answer to a key or a click, with room for a loaded machine: far below the 30 s
// the toolkit waits for a silent clipboard owner.
constexpr int kPromptMs = 10000;

// A PNG of a small photograph, as another program would offer it.
std::vector<unsigned char> PhotoPng() {
  const wxImage photo = wxImage(main_panel_test::TestPhoto("gravel_512.png")).GetSubImage(wxRect(0, 0, 96, 64));
  wxMemoryOutputStream encoded;
  EXPECT_TRUE(photo.SaveFile(encoded, wxBITMAP_TYPE_PNG));
  const auto* start = static_cast<const unsigned char*>(encoded.GetOutputStreamBuffer()->GetBufferStart());
  return std::vector<unsigned char>(start, start + encoded.GetLength());
}

// The display's pixels in `area` (a menu is a window of its own), read from the root window,
// saved in the screenshots folder.
void SaveScreenArea(const wxRect& area, const std::string& name) {
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), area.x, area.y, area.width, area.height);
  if (shot == nullptr) return;
  const std::filesystem::path folder = std::filesystem::path(QUILTORA_BINARY_DIR) / "screenshots";
  std::filesystem::create_directories(folder);
  gdk_pixbuf_save(shot, (folder / (name + ".png")).string().c_str(), "png", nullptr, nullptr);
  g_object_unref(shot);
}

// The program's frame on a first start, with a small texture and one seed, the pointer over its
// canvas and the keyboard focus in it; closed without questions.
class ClipboardFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    wxPoint position;
    wxSize size;
    StartFrameGeometry(position, size);
    frame = new TMainFrame("Quiltora", position, size);
    frame->Show();
    ASSERT_TRUE(guitest::WaitUntil([&] { return Panel()->IsShownOnScreen(); }));
    ASSERT_TRUE(Tab()->AddSeedFiles(wxArrayString(1, main_panel_test::TestPhoto("gravel_512.png"))));
    FocusCanvas();
  }
  void TearDown() override {
    if (Tab()->IsGenerating()) Tab()->GenerateOrAbort(false);
    ModalScript script;
    script.answers.assign(4, wxNO);
    frame->Close(true);
    guitest::WaitUntil([&] { return !wxTheApp->IsScheduledForDestruction(frame); });
  }

  // The pointer over the canvas and the keyboard focus in it, where the tab's shortcuts answer.
  void FocusCanvas() {
    frame->Raise();
    wxWindow* canvas = reinterpret_cast<wxWindow*>(Tab()->GetCanvas());
    wxUIActionSimulator().MouseMove(canvas->GetScreenPosition() + canvas->GetSize() / 2);
    canvas->SetFocus();
    guitest::WaitUntil([&] { return wxWindow::FindFocus() == canvas; }, kPromptMs);
  }
  TMainPanel* Panel() const { return frame->GetPanel(); }
  TPlugPanel* Tab() const { return Panel()->GetTextureTab(); }

  // Opens the File menu with a click on its title and returns whether the clipboard items are
  // enabled; false in `opened` when the menu did not open in time. The screen around it is
  // saved as `screenshot`; Escape closes it.
  bool FileMenuPasteEnabled(bool& opened, const std::string& screenshot) {
    wxMenu* shown = nullptr;
    const auto onOpen = [&](wxMenuEvent& event) {
      shown = event.GetMenu();
      event.Skip();
    };
    frame->Bind(wxEVT_MENU_OPEN, onOpen);
    wxMenuBar* bar = frame->GetMenuBar();
    wxUIActionSimulator input;
    input.MouseMove(bar->GetScreenPosition() + wxPoint(15, bar->GetSize().y / 2));
    input.MouseClick();
    opened = guitest::WaitUntil([&] { return shown == bar->GetMenu(0); }, kPromptMs);
    guitest::Pump(100);
    const bool enabled = bar->IsEnabled(kMenuPasteTexture) && bar->IsEnabled(kMenuAddSeedFromClipboard);
    if (opened) SaveScreenArea(wxRect(frame->GetScreenPosition(), wxSize(420, 460)), screenshot);
    input.Char(WXK_ESCAPE);
    guitest::Pump(100);
    frame->Unbind(wxEVT_MENU_OPEN, onOpen);
    return enabled;
  }

  TMainFrame* frame = nullptr;
};

// With another program on the clipboard that never answers, or answers seconds late: Ctrl+G
// pressed during a generation, Ctrl+N and the File menu answer at once (the toolkit's own
// check once waited for the owner on every menu item), the program uses no processor time
// while nothing runs, and Ctrl+V waits for the owner without spinning: it takes the late
// owner's picture and gives up on the silent one. A program that answers at once enables the
// clipboard items.
TEST_F(ClipboardFrame, KeysAndMenusAnswerAtOnceWhateverHoldsTheClipboard) {
  struct Case {
    const char* what;
    Answers answers;
    int lateMs;
  };
  const Case cases[] = {{"an owner that never answers", Answers::kNever, 0},
                        {"an owner that answers after 3 s", Answers::kLate, 3000}};
  const std::vector<unsigned char> png = PhotoPng();
  wxUIActionSimulator input;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClipboardOwner owner(c.answers, png, c.lateMs);
    ASSERT_TRUE(owner.Owns());

    // A new texture, large enough for the second key to come while it is generated.
    ASSERT_TRUE(Panel()->SetTexture(nullptr, 2048, 2048, 0));
    FocusCanvas();
    input.Char('g', wxMOD_CONTROL);
    ASSERT_TRUE(guitest::WaitUntil([&] { return Tab()->IsGenerating(); }, kPromptMs));
    // The tab takes no Ctrl+G while it generates: the key goes to the File menu's shortcut.
    input.Char('g', wxMOD_CONTROL);
    guitest::Pump(100);
    EXPECT_TRUE(guitest::WaitUntil([&] { return !Tab()->IsGenerating(); }, 120000));

    // Ctrl+N asks whether the generated texture is to be saved (No), then shows its dialog.
    ModalScript script;
    script.answers = {wxNO};
    guitest::ModalAnswerer dialogs;
    wxLongLong pressed = 0, shown = 0;
    dialogs.QueueDialogDriver([&](wxDialog* dialog) {
      shown = wxGetLocalTimeMillis();
      dialog->EndModal(wxID_CANCEL);
    });
    pressed = wxGetLocalTimeMillis();
    input.Char('n', wxMOD_CONTROL);
    EXPECT_TRUE(guitest::WaitUntil([&] { return shown != 0; }, kPromptMs));
    EXPECT_EQ(dialogs.DriveDialogTitles(), std::vector<wxString>{"New Texture"});
    if (shown != 0) {
      EXPECT_LT((shown - pressed).ToLong(), kPromptMs);
    }

    // The late owner's bitmap enables the clipboard items once its answer is in.
    const bool offers = c.answers == Answers::kLate;
    if (offers) {
      EXPECT_TRUE(guitest::WaitUntil([] { return ClipboardOffersBitmap(); }, c.lateMs + kPromptMs));
    }
    bool opened = false;
    EXPECT_EQ(FileMenuPasteEnabled(opened, c.answers == Answers::kNever ? "frame_file_menu_silent_owner"
                                                                         : "frame_file_menu_late_owner"),
              offers);
    EXPECT_TRUE(opened);
    // One question per owner (and perhaps one asked before it came), none per menu item.
    EXPECT_LE(owner.Asked("TARGETS"), 2);

    // Idle once the work the generation left (its maps, its repaints) is done: a second that
    // uses under a quarter of a second of processor time comes, where a spinning check never
    // lets one come.
    const auto processorInASecond = [] {
      const double processor = guitest::ProcessorSeconds();
      const wxLongLong end = wxGetLocalTimeMillis() + 1000;
      guitest::WaitUntil([&] { return wxGetLocalTimeMillis() >= end; }, 2000);
      return guitest::ProcessorSeconds() - processor;
    };
    double used = 0;
    EXPECT_TRUE(guitest::WaitUntil([&] { return (used = processorInASecond()) < 0.25; }, 30000))
        << used << " s of processor time in the last second without work";

    // Ctrl+V: the paste waits for the owner with a busy cursor, the window repainting; Ctrl+1
    // (zoom to 1:1), pressed meanwhile, waits for the paste's end and is acted on then.
    FocusCanvas();
    Tab()->ZoomFit();
    TCanvasWindow* canvas = Tab()->GetCanvas();
    const int32_t fitZoom = canvas->zoom;
    ASSERT_NE(fitZoom, kZoom100);
    const size_t seeds = Tab()->seeds.count;
    bool keyPressed = false, keyWaited = true;
    int looks = 0;
    wxTimer looking;
    looking.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      if (!wxIsBusy()) return;
      if (keyPressed) {
        ++looks;
        keyWaited = keyWaited && canvas->zoom == fitZoom;
        return;
      }
      guitest::SaveScreenshot(frame, c.answers == Answers::kNever ? "frame_paste_waiting_for_silent_owner"
                                                                   : "frame_paste_waiting_for_late_owner");
      input.Char('1', wxMOD_CONTROL);
      keyPressed = true;
    });
    looking.Start(200);
    guitest::CountedEventLoop loop;
    const wxLongLong start = wxGetLocalTimeMillis();
    input.Char('v', wxMOD_CONTROL);
    EXPECT_TRUE(guitest::WaitUntil([&] { return keyPressed && !wxIsBusy() && canvas->zoom == kZoom100; },
                                   kOwnerAnswerMs + 5000));
    const long waited = (wxGetLocalTimeMillis() - start).ToLong();
    looking.Stop();
    EXPECT_GT(looks, 0);
    EXPECT_TRUE(keyWaited);
    EXPECT_EQ(Tab()->seeds.count, seeds + (offers ? 1 : 0));
    EXPECT_LT(loop.rounds, waited) << loop.rounds << " rounds of the event loop in " << waited << " ms";
  }

  ClipboardOwner prompt(Answers::kAtOnce, png);
  ASSERT_TRUE(prompt.Owns());
  ASSERT_TRUE(guitest::WaitUntil([] { return ClipboardOffersBitmap(); }, kPromptMs));
  bool opened = false;
  EXPECT_TRUE(FileMenuPasteEnabled(opened, "frame_file_menu_prompt_owner"));
  EXPECT_TRUE(opened);
}

// Bytes that are no whole PNG, offered by another program as its bitmap and pasted as a seed
// (Ctrl+V) and as the texture (File menu): the refusal a damaged file gets, no toolkit
// assertion, and the seeds and the texture stay as they were.
TEST_F(ClipboardFrame, AnEmptyOrCutBitmapIsRefusedAsADamagedFile) {
  const std::vector<unsigned char> png = PhotoPng();
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
  };
  const Case cases[] = {{"no bytes", {}}, {"half a PNG", std::vector<unsigned char>(png.begin(), png.begin() + png.size() / 2)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClipboardOwner owner(Answers::kAtOnce, c.bytes);
    ASSERT_TRUE(owner.Owns());
    const size_t seeds = Tab()->seeds.count;
    const std::vector<uint8_t> texture = main_panel_test::Pixels(*Panel()->GetTexturePair()->image);
    {
      ModalScript script;
      wxUIActionSimulator().Char('v', wxMOD_CONTROL);
      ASSERT_TRUE(guitest::WaitUntil([&] { return !script.boxes.empty(); }, kOwnerAnswerMs + 5000));
      EXPECT_EQ(script.boxes[0].caption, "Error loading seed image");
      EXPECT_EQ(script.boxes[0].text, "Could not loading image from bitmap\nDamaged or incomplete file");
    }
    {
      ModalScript script;
      wxCommandEvent paste(wxEVT_MENU, kMenuPasteTexture);
      frame->GetEventHandler()->ProcessEvent(paste);
      ASSERT_EQ(script.boxes.size(), 1u);
      EXPECT_EQ(script.boxes[0].caption, "Error Loading Texture");
      EXPECT_EQ(script.boxes[0].text, "Could not load image from clipboard\nDamaged or incomplete file");
    }
    EXPECT_EQ(Tab()->seeds.count, seeds);
    EXPECT_EQ(main_panel_test::Pixels(*Panel()->GetTexturePair()->image), texture);
  }
}

}  // namespace
