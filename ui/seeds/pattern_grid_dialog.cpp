/*
 * Builds the modal pattern-grid dialog. It stacks an animated explanation, a grid-selection window
 * on the seed image, the auto-show setting row, and three buttons. The grid window edits its cell
 * directly. Reset copies the detected cell back into it; Use or No Pattern copies the cell, or an
 * all-zero grid, into gridRect. Every way of closing the dialog goes through the overridden
 * EndModal, which reads the auto-show choice and saves the dialog geometry.
 */
#include "ui/seeds/pattern_grid_dialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statline.h>

#include "imaging/bitmap3.h"
#include "imaging/utilities.h"
#include "ui/frame/program_icon.h"
#include "ui/frame/window_geometry.h"
#include "ui/seeds/dialog_animations.h"
#include "ui/seeds/seed_dialog_rows.h"

namespace {

constexpr int kGridWindowId = 210;
constexpr int kNoPatternId = 240;
constexpr int kGridWindowSide = 420;
const wxString kGeometryName = wxT("PatternGrid");

}  // namespace

// Both answer buttons share one handler, which tells them apart by id; Cancel uses the dialog's
// default handling for wxID_CANCEL, which calls the overridden EndModal.
wxBEGIN_EVENT_TABLE(TPatternGridDialog, wxDialog)
  EVT_BUTTON(kSeedDialogResetId, TPatternGridDialog::OnResetGrid)
  EVT_BUTTON(wxID_OK, TPatternGridDialog::OnUseOrNoPattern)
  EVT_BUTTON(kNoPatternId, TPatternGridDialog::OnUseOrNoPattern)
  EVT_CLOSE(TPatternGridDialog::OnCloseDialogCancel)
wxEND_EVENT_TABLE()

TPatternGridDialog::TPatternGridDialog(TBitmap3U8* image, const TGridRect& gridRect_, const TGridRect& detectedRect_,
                                       int autoShow_, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxT("Pattern Grid: Do you see a pattern in this image?"), wxDefaultPosition,
               wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER),
      gridRect(gridRect_),
      autoShow(autoShow_),
      detectedRect(detectedRect_) {
  SetIcon(GetMainAppIcon());
  if (parent != nullptr) SetFont(parent->GetFont());

  auto* column = new wxBoxSizer(wxVERTICAL);
  column->AddSpacer(15);
  wxSizer* top = CreateExplanationRow(
      this,
      wxT("If this image has a pattern that Quiltora has not detected, select the grid that best "
          "covers\n"
          "the repeated elements in the image, so that each grid cell includes one of these "
          "elements.\n"
          "However, if the image does not have regular repeated elements, please make sure to "
          "click\n"
          "the \"Image Has No Pattern\" button at the bottom."),
      kPatternGridAnimation, kPatternGridAnimationSize, animation, animationCtrl);
  column->Add(top, 0, wxEXPAND | wxLEFT | wxRIGHT, 12);
  column->AddSpacer(12);

  gridWindow = new TGridSelectWindow(image, gridRect, this, this, kGridWindowId, kGridWindowSide);
  column->Add(gridWindow, 1, wxEXPAND | wxLEFT | wxRIGHT, 12);
  column->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, 12);
  column->AddSpacer(9);

  const wxString choices[] = {wxT("Don't Show Automatically"), wxT("Only If Pattern Not Detected"),
                              wxT("Always (On Seed Add and Straighten)")};
  wxSizer* settings =
      CreateAutoShowRow(this, wxArrayString(3, choices), autoShow, resetButton, autoShowChoice);
  column->Add(settings, 0, wxEXPAND | wxLEFT | wxRIGHT, 12);
  column->AddSpacer(9);
  column->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, 12);
  column->AddSpacer(15);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  useButton = new wxButton(this, wxID_OK, wxT("Use This Pattern Grid"));
  noPatternButton = new wxButton(this, kNoPatternId, wxT("Image Has No Pattern"));
  buttons->Add(useButton, 2);
  buttons->AddSpacer(6);
  buttons->Add(noPatternButton, 2);
  buttons->AddSpacer(9);
  buttons->Add(new wxButton(this, wxID_CANCEL, wxT("Cancel")), 1);
  column->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT, 12);
  column->AddSpacer(15);
  SetSizerAndFit(column);

  // Nothing was detected when the detected cell is wider and taller than the image.
  const float imageW = static_cast<float>(image->GetWidth());
  const float imageH = static_cast<float>(image->GetHeight());
  // When the detected cell is wider and taller than the image, there is no real grid for Reset to
  // restore, so the button is disabled.
  if (imageW < RoundAwayFromZero(detectedRect.right - detectedRect.left) &&
      imageH < RoundAwayFromZero(detectedRect.bottom - detectedRect.top))
    resetButton->Disable();

  // Falls back to centring when no saved geometry exists under this name.
  if (!RestoreDialogGeometry(kGeometryName, this)) CentreOverWindow(this, nullptr);
  gridWindow->SetFocus();
}

TPatternGridDialog::~TPatternGridDialog() {
  // The animation is stopped before the child controls are destroyed along with the dialog.
  if (animationCtrl != nullptr) animationCtrl->Stop();
}

// Cancel, Escape, the close box and both answers all end here, so the auto-show choice and
// geometry are saved whatever the result.
void TPatternGridDialog::EndModal(int returnCode) {
  autoShow = autoShowChoice->GetSelection();
  SaveDialogGeometry(kGeometryName, this);
  wxDialog::EndModal(returnCode);
}

void TPatternGridDialog::OnResetGrid(wxCommandEvent&) {
  gridWindow->cell = detectedRect;
  gridWindow->showHint = false;
  gridWindow->Refresh();
}

void TPatternGridDialog::OnUseOrNoPattern(wxCommandEvent& event) {
  // Both answers end with wxID_OK; "no pattern" can be told apart only by the all-zero gridRect.
  gridRect = event.GetId() == wxID_OK ? gridWindow->cell : TGridRect{};
  EndModal(wxID_OK);
}

void TPatternGridDialog::OnCloseDialogCancel(wxCloseEvent&) { EndModal(wxID_CANCEL); }
