#pragma once
// The new-texture dialog: asks for the width and height of a new, empty texture and keeps
// them within the texture size limits (32 to 16384 pixels a side).

#include <cstdint>

#include <wx/dialog.h>

class wxTextCtrl;

class TNewCanvasDialog : public wxDialog {
 public:
  // `width` and `height` are the proposed size; after OK (5100) they hold the accepted one.
  TNewCanvasDialog(wxWindow* parent, uint32_t width, uint32_t height);

  uint32_t width;
  uint32_t height;

 private:
  void OnButton(wxCommandEvent& event);

  wxTextCtrl* widthField;
  wxTextCtrl* heightField;
};

// A field's text as a size: base-10 digits after optional blanks, 0 when it starts with none,
// saturated at 2^32 - 1 so an overlong number counts as too big rather than wrapping.
uint32_t ParseTextureSide(const wxString& text);
