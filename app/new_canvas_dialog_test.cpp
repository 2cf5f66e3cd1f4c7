/*
 * Runs TNewCanvasDialog modally under guitest::ModalAnswerer, which drives the open dialog through
 * the field ids 201 and 202. SetMessageBoxFunction is swapped for a recorder that answers OK, so
 * each refusal's caption and text can be checked. The tests cover the accepted and refused sizes,
 * Return in the height field, the close box, room for every control's text and ParseTextureSide on
 * its own.
 */
#include "app/new_canvas_dialog.h"

#include <gtest/gtest.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "ui/frame/modal_functions.h"
#include "ui/test_support/clipped_controls.h"
#include "ui/test_support/gui_test.h"
#include "ui/test_support/modal_hooks.h"

namespace {

struct SeenBox {
  wxString caption, text;
};

// Runs the dialog with the two field texts, presses OK (or Return in the height field) and
// reports how it ended and which message boxes it showed.
struct DialogRun {
  int result = 0;
  uint32_t width = 0, height = 0;
  std::vector<SeenBox> boxes;
};

DialogRun RunDialog(const wxString& widthText, const wxString& heightText, bool returnInHeight = false) {
  DialogRun run;
  const TMessageBoxFunction previous =
      SetMessageBoxFunction([&](const wxString& text, const wxString& caption, long, wxWindow*) {
        run.boxes.push_back({caption, text});
        return wxOK;
      });
  guitest::ModalAnswerer answerer;
  answerer.QueueDialogDriver([&](wxDialog* dialog) {
    // ChangeValue sets the text without sending a text event, leaving the fields as if typed
    // before the click.
    static_cast<wxTextCtrl*>(dialog->FindWindow(201))->ChangeValue(widthText);
    auto* height = static_cast<wxTextCtrl*>(dialog->FindWindow(202));
    height->ChangeValue(heightText);
    if (returnInHeight) {
      wxCommandEvent enter(wxEVT_TEXT_ENTER, 202);
      enter.SetEventObject(height);
      height->GetEventHandler()->ProcessEvent(enter);
    } else {
      wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
      dialog->GetEventHandler()->ProcessEvent(click);
    }
    // After a refusal the dialog is still modal, so this Cancel lets ShowModal return; refused
    // runs therefore report wxID_CANCEL.
    if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);  // refused: the dialog stayed open
  });
  // 1024 x 768 is the proposed size that refused runs must find still stored.
  TNewCanvasDialog dialog(nullptr, 1024, 768);
  run.result = dialog.ShowModal();
  run.width = dialog.width;
  run.height = dialog.height;
  // Restores the previous function so that later tests do not keep writing into this run's vector.
  SetMessageBoxFunction(previous);
  return run;
}

TEST(NewCanvasDialog, AcceptsSizesWithinTheLimitsAndRefusesOthersWithTheirMessage) {
  struct Case {
    const char* width;
    const char* height;
    int result;
    const char* caption;  // empty: no message
  };
  // The bounds themselves (32 and 16384) are accepted; 31 and 16385 fall just outside.
  const Case cases[] = {
      {"32", "32", wxID_OK, ""},
      {"16384", "16384", wxID_OK, ""},
      {"32", "16384", wxID_OK, ""},
      {"31", "100", wxID_CANCEL, "Texture size too small"},
      {"100", "16385", wxID_CANCEL, "Texture size too big"},
      {"4294967328", "100", wxID_CANCEL, "Texture size too big"},  // must not wrap to 32
      {"abc", "100", wxID_CANCEL, "Texture size too small"},
      {"", "100", wxID_CANCEL, "Texture size too small"},
      {"-40", "100", wxID_CANCEL, "Texture size too small"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const DialogRun run = RunDialog(c.width, c.height);
    EXPECT_EQ(run.result, c.result);
    if (c.caption[0] == '\0') {
      EXPECT_TRUE(run.boxes.empty());
      // Comparing formatted numbers with the typed text avoids parsing the case strings a second
      // time.
      EXPECT_EQ(wxString::Format("%u", run.width), wxString(c.width));
      EXPECT_EQ(wxString::Format("%u", run.height), wxString(c.height));
    } else {
      ASSERT_EQ(run.boxes.size(), 1u);
      EXPECT_EQ(run.boxes[0].caption, c.caption);
      EXPECT_EQ(run.width, 1024u);  // nothing stored
    }
  }
  // Separate runs check each refusal's text, since the table checks only captions.
  const DialogRun small = RunDialog("31", "100");
  EXPECT_TRUE(small.boxes[0].text.StartsWith(
      "Quiltora can only generate texture areas with a size of at least 32x32 pixels.\n \n"));
  const DialogRun big = RunDialog("100", "16385");
  EXPECT_EQ(big.boxes[0].text, "Quiltora can only generate texture areas\nup to 16384x16384 pixels.");
}

TEST(NewCanvasDialog, ReturnInTheHeightFieldActsAsOk) {
  const DialogRun run = RunDialog("640", "480", true);
  EXPECT_EQ(run.result, wxID_OK);
  EXPECT_EQ(run.width, 640u);
  EXPECT_EQ(run.height, 480u);
}

TEST(NewCanvasDialog, CloseBoxCancelsAndShowsTheProposedSize) {
  guitest::ModalAnswerer answerer;
  wxString shownWidth;
  answerer.QueueDialogDriver([&](wxDialog* dialog) {
    shownWidth = static_cast<wxTextCtrl*>(dialog->FindWindow(201))->GetValue();
    // The constructor's SetFocus must leave the width field focused once the dialog is shown.
    EXPECT_EQ(wxWindow::FindFocus(), dialog->FindWindow(201));
    guitest::SaveScreenshot(dialog, "new_canvas_dialog");
    dialog->Close();
  });
  TNewCanvasDialog dialog(nullptr, 2048, 512);
  EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
  EXPECT_EQ(shownWidth, "2048");
  EXPECT_EQ(dialog.width, 2048u);
}

// The fields show the largest side whole, and every control has the room its text needs; the
// runs at a large font (CMakeLists.txt) check it where a fixed size would cut the digits.
TEST(NewCanvasDialog, EveryControlHasRoomForItsText) {
  guitest::ModalAnswerer answerer;
  answerer.QueueDialogDriver([&](wxDialog* dialog) {
    guitest::WaitUntil([dialog] { return dialog->IsShownOnScreen(); });
    guitest::Pump(50);
    guitest::SaveScreenshot(dialog, "new_canvas_dialog_room");
    for (const std::string& clipped : guitest::ClippedControls(dialog)) ADD_FAILURE() << clipped;
    dialog->EndModal(wxID_CANCEL);
  });
  // The largest side gives the fields their longest text, so any clipping would show here.
  TNewCanvasDialog dialog(nullptr, 16384, 16384);
  dialog.ShowModal();
}

TEST(NewCanvasDialog, ParsesSidesIntoSixtyFourBitsAndSaturates) {
  EXPECT_EQ(ParseTextureSide("512"), 512u);
  // Leading blanks are skipped and the trailing letters are ignored, as strtoull stops at the
  // first non-digit.
  EXPECT_EQ(ParseTextureSide("  77px"), 77u);
  EXPECT_EQ(ParseTextureSide("4294967328"), 4294967295u);
  EXPECT_EQ(ParseTextureSide("99999999999999999999999"), 4294967295u);
  // No leading digit gives 0, which the dialog refuses as too small.
  EXPECT_EQ(ParseTextureSide("x1"), 0u);
}

}  // namespace
