// TMainDialog: the plug-in's top-level window around the main panel (plug-in host mode 0).
// Other windows find it by its name "Quiltora Top Level Window".
#pragma once

#include <wx/dialog.h>

#include "imaging/image_mask_pair.h"

class TMainPanel;

class TMainDialog : public wxDialog {
 public:
  TMainDialog(TImageMaskPair* texture, wxWindow* parent, const wxPoint& position, const wxSize& size);
  ~TMainDialog() override;

  TMainPanel* GetMainPanel() const { return mainPanel; }
  // True when the texture tab's canvas holds the display of the texture: false when its
  // pixels could not be allocated, and then the dialog must not be shown.
  bool HasTextureDisplay() const;

 private:
  void OnInitDialog(wxInitDialogEvent& event);
  // Ends the dialog with Cancel (5101) only when the panel's close sequence agrees.
  void OnClose(wxCloseEvent& event);
  // Skipped, so the dialog's own keys run (Escape: Cancel).
  void OnCharHook(wxKeyEvent& event);

  TMainPanel* mainPanel = nullptr;
  wxDECLARE_EVENT_TABLE();
};
