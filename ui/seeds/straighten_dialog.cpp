/*
 * Builds the modal straighten dialog around a quad window and relays that window's notifications
 * to the mode label or to closing. The constructor lays out, top to bottom, an explanation row
 * with its animation, the mode label, the quad window, the auto-show and reset row, and the Apply
 * and Cancel buttons. Apply copies the edited quad out; every other ending leaves `quad` as it was
 * given. Every ending runs through the EndModal override, which reads the auto-show choice and
 * saves the geometry before the dialog closes.
 */
#include "ui/seeds/straighten_dialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "ui/frame/program_icon.h"
#include "ui/frame/window_geometry.h"
#include "ui/seeds/dialog_animations.h"
#include "ui/seeds/seed_dialog_rows.h"

namespace {

// Passed to the quad window as its id and as its side; the tests expect notifications from sender
// 210.
constexpr int kQuadWindowId = 210;
constexpr int kQuadWindowSide = 420;
const wxString kGeometryName = wxT("Straighten");
const wxString kOriginalText = wxT("Original Image:  (Move mouse outside or press Shift to preview results)");
const wxString kPreviewText = wxT("Straightened Preview:  (Move mouse inside to edit)");

}  // namespace

wxBEGIN_EVENT_TABLE(TStraightenDialog, wxDialog)
  EVT_BUTTON(kSeedDialogResetId, TStraightenDialog::OnResetQuad)
  EVT_BUTTON(wxID_OK, TStraightenDialog::OnApply)
  EVT_CLOSE(TStraightenDialog::OnCloseDialogCancel)
wxEND_EVENT_TABLE()

TStraightenDialog::TStraightenDialog(TBitmap3U8* image, const TQuad& quad_, const TQuad& detectedQuad_, int autoShow_,
                                     wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxT("Straighten: Are the image elements aligned with the sides?"),
               wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER),
      quad(quad_),
      autoShow(autoShow_),
      detectedQuad(detectedQuad_) {
  SetIcon(GetMainAppIcon());
  // Takes the parent's font so the layout is sized for the same text; a dialog without a parent
  // keeps the default font.
  if (parent != nullptr) SetFont(parent->GetFont());

  auto* column = new wxBoxSizer(wxVERTICAL);
  column->AddSpacer(15);
  wxSizer* top = CreateExplanationRow(
      this,
      wxT("If the elements in the image are not aligned with the horizontal and vertical "
          "sides,\n"
          "move the 4 corner points below so that the resulting image is straightened.\n"
          "To see the straightened image, move the mouse outside the edit area or press "
          "Shift.\n"
          "Select the largest possible area, so that more pixels are available to Quiltora."),
      kStraightenAnimation, kStraightenAnimationSize, animation, animationCtrl);
  column->Add(top, 0, wxEXPAND | wxLEFT | wxRIGHT, 12);
  column->AddSpacer(12);
  column->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, 12);
  column->AddSpacer(6);
  modeLabel = new wxStaticText(this, kSeedDialogTextId, kOriginalText);
  column->Add(modeLabel, 0, wxEXPAND | wxLEFT | wxRIGHT, 12);
  column->AddSpacer(6);

  // The dialog is both the quad window's observer and its parent, so the window's notifications
  // arrive in Notify below.
  quadWindow = new TQuadWindow(image, quad, this, this, kQuadWindowId, kQuadWindowSide);
  // Proportion 1 gives the quad window all the extra height when the dialog is resized; the other
  // rows keep their fitted heights.
  column->Add(quadWindow, 1, wxEXPAND | wxLEFT | wxRIGHT, 12);
  column->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, 12);
  column->AddSpacer(9);

  const wxString choices[] = {wxT("Don't Show Automatically"), wxT("Always (On Every Seed Add)")};
  wxButton* resetButton = nullptr;
  // Fills resetButton and autoShowChoice through its reference parameters; the choice order makes
  // selection 0 mean never and 1 mean every seed add, matching autoShow.
  wxSizer* settings =
      CreateAutoShowRow(this, wxArrayString(2, choices), autoShow, resetButton, autoShowChoice);
  column->Add(settings, 0, wxEXPAND | wxLEFT | wxRIGHT, 12);
  column->AddSpacer(9);
  column->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, 12);
  column->AddSpacer(15);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer(2);
  buttons->Add(new wxButton(this, wxID_OK, wxT("Apply")), 1);
  buttons->AddSpacer(9);
  buttons->Add(new wxButton(this, wxID_CANCEL, wxT("Cancel")), 1);
  column->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT, 12);
  column->AddSpacer(15);
  // Fits the dialog to its minimum size, so each label gets the room its text needs at the current
  // font.
  SetSizerAndFit(column);

  // Falls back to centring only when RestoreDialogGeometry reports that it placed nothing.
  if (!RestoreDialogGeometry(kGeometryName, this)) CentreOverWindow(this, nullptr);
  // Gives the quad window the keyboard, so a Shift or Escape press reaches it while the dialog is
  // open.
  quadWindow->SetFocus();
}

TStraightenDialog::~TStraightenDialog() {
  // The control may be null if the explanation row made none.
  if (animationCtrl != nullptr) animationCtrl->Stop();
}

void TStraightenDialog::EndModal(int returnCode) {
  // Read before the choice is destroyed, so Apply, Cancel, Escape and the close box all keep the
  // latest selection.
  autoShow = autoShowChoice->GetSelection();
  SaveDialogGeometry(kGeometryName, this);
  wxDialog::EndModal(returnCode);
}

void TStraightenDialog::Notify(intptr_t, intptr_t code, intptr_t) {
  // Codes other than these three are ignored, and the sender id and extra value are unused.
  if (code == kNotifyQuadEscapeReleased)
    EndModal(wxID_CANCEL);
  else if (code == kNotifyQuadShowStraightened)
    modeLabel->SetLabel(kPreviewText);
  else if (code == kNotifyQuadShowUnstraightened)
    modeLabel->SetLabel(kOriginalText);
}

// Resets to the detected quad rather than to the quad the dialog was opened with; that quad stays
// in `quad` until Apply.
void TStraightenDialog::OnResetQuad(wxCommandEvent&) { quadWindow->ResetQuad(detectedQuad); }

void TStraightenDialog::OnApply(wxCommandEvent&) {
  // The only place `quad` changes, so any ending other than Apply returns the quad given to the
  // constructor.
  quad = quadWindow->quad;
  EndModal(wxID_OK);
}

// Routes the close box to the same ending as Cancel instead of letting wxDialog handle the close
// event.
void TStraightenDialog::OnCloseDialogCancel(wxCloseEvent&) { EndModal(wxID_CANCEL); }
