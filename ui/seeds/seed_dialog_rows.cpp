/*
 * Builds the two horizontal sizer rows the seed dialogs share, with their controls parented to the
 * given dialog. The controls a dialog needs later come back through reference parameters. The
 * fixed ids let the dialogs and their tests find the text, animation, reset and choice controls.
 */
#include "ui/seeds/seed_dialog_rows.h"

#include <wx/animate.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "ui/seeds/dialog_animations.h"

wxSizer* CreateExplanationRow(wxDialog* dialog, const wxString& text, const unsigned char* animationBytes,
                              size_t animationSize, wxAnimation& animation, wxAnimationCtrl*& animationCtrl) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticBitmap(dialog, wxID_ANY, wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_OTHER)), 0,
           wxALIGN_TOP);
  row->AddSpacer(12);
  row->Add(new wxStaticText(dialog, kSeedDialogTextId, text), 0, wxALIGN_CENTER_VERTICAL);
  row->AddSpacer(12);
  // The control starts empty. Its animation is created by the control, so it suits the control's
  // implementation.
  animationCtrl = new wxAnimationCtrl(dialog, kSeedDialogAnimationId, wxNullAnimation);
  animation = animationCtrl->CreateAnimation();
  // Plays only bytes that load; otherwise the control stays blank.
  if (LoadAnimationFromMemory(animation, animationBytes, animationSize)) {
    animationCtrl->SetAnimation(animation);
    animationCtrl->Play();
  }
  row->Add(animationCtrl, 1, wxALIGN_CENTER_VERTICAL);
  return row;
}

wxSizer* CreateAutoShowRow(wxDialog* dialog, const wxArrayString& choices, int selection,
                           wxButton*& resetButton, wxChoice*& autoShowChoice) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  resetButton = new wxButton(dialog, kSeedDialogResetId, wxT("Reset to Detected Settings"));
  row->Add(resetButton, 0, wxALIGN_CENTER_VERTICAL);
  // Pushes the label and the choice to the row's right end.
  row->AddStretchSpacer();
  row->Add(new wxStaticText(dialog, kSeedDialogTextId, wxT("Automatically Show this Dialog:")), 0,
           wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  autoShowChoice =
      new wxChoice(dialog, kSeedDialogAutoShowChoiceId, wxDefaultPosition, wxDefaultSize, choices);
  // The selection is an index into choices.
  autoShowChoice->SetSelection(selection);
  row->Add(autoShowChoice, 0, wxALIGN_CENTER_VERTICAL);
  return row;
}
