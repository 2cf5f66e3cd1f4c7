// The about dialog: the program's picture, version, a short description and three web links.
#pragma once

#include <wx/dialog.h>

class TQuiltoraAboutDialog : public wxDialog {
 public:
  // A picture that is not Ok is left out. The OK button (5100) ends the modal loop.
  TQuiltoraAboutDialog(wxWindow* parent, const wxBitmap& picture, int hostMode);
};

// Builds the dialog with the embedded picture and runs it modally.
void ShowAboutDialog(wxWindow* parent, int hostMode);
