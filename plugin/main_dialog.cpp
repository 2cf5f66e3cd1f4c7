/*
 * Builds the resizable modal dialog that holds the main panel, and lets the panel's settings save
 * decide whether a close request ends it.
 */
#include "plugin/main_dialog.h"

#include "ui/canvas/canvas_window.h"
#include "ui/frame/program_icon.h"
#include "ui/main_panel/main_panel.h"
#include "ui/texture/plug_panel.h"

wxBEGIN_EVENT_TABLE(TMainDialog, wxDialog)
  EVT_INIT_DIALOG(TMainDialog::OnInitDialog)
  EVT_CLOSE(TMainDialog::OnClose)
  EVT_CHAR_HOOK(TMainDialog::OnCharHook)
wxEND_EVENT_TABLE()

TMainDialog::TMainDialog(TImageMaskPair* texture, wxWindow* parent, const wxPoint& position, const wxSize& size)
    : wxDialog(parent, wxID_ANY, "Quiltora", position, size,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER,
               "Quiltora Top Level Window") {
  SetIcon(GetMainAppIcon());
  wxFont font = GetFont();
  font.SetPointSize(8);
  // The 8-point font is applied only when the Verdana face can be set; otherwise the dialog keeps
  // its default font.
  if (font.SetFaceName("Verdana")) SetFont(font);
  mainPanel = new TMainPanel(texture, this, GetClientSize(), 0);
}

TMainDialog::~TMainDialog() = default;

bool TMainDialog::HasTextureDisplay() const {
  const TPlugPanel* textureTab = mainPanel->GetTextureTab();
  // Also false when the panel has no texture tab.
  return textureTab != nullptr && textureTab->GetCanvas()->displayBitmap != nullptr;
}

// Skipped so the toolkit's default init-dialog handling still runs.
void TMainDialog::OnInitDialog(wxInitDialogEvent& event) { event.Skip(); }

void TMainDialog::OnClose(wxCloseEvent& event) {
  // When saving fails, the close is vetoed and the dialog stays open; when it succeeds, the modal
  // loop ends with Cancel.
  if (mainPanel->SaveSettings(false)) {
    EndModal(wxID_CANCEL);
  } else {
    event.Veto();
  }
}

void TMainDialog::OnCharHook(wxKeyEvent& event) { event.Skip(); }
