// TOptionsDialog: the modal preferences dialog. It edits values that live elsewhere, through
// the pointers it is given, and writes them back only when OK is pressed; the caller stores
// them in the settings when its window closes. Ends with wxID_OK (5100) or wxID_CANCEL (5101:
// Cancel, Escape, the close box).
//
// Host mode 1 (the standalone program) builds its variant: a normal-map preview choice bound to
// `normalMapPreviewFloatingPoint` in place of the preview resolution, no anti-alias row, no "?"
// button, no relaunch notice, and no remembered position.
#pragma once

#include <wx/dialog.h>

class TProcessingContext;
class wxCheckBox;
class wxChoice;
class wxSlider;
class wxStaticText;
class wxTextCtrl;

class TOptionsDialog : public wxDialog {
 public:
  // `mapSuffixes` holds four strings: diffuse, normal, displacement, specular.
  // `normalMapPreviewFloatingPoint` is used (and needed) only in host mode 1.
  TOptionsDialog(wxWindow* parent, int hostMode, TProcessingContext* context, int* jpegQuality,
                 bool* normalAxisDown, bool* normalAxisRight, wxString* mapSuffixes,
                 bool* antiAlias3DPreview, int* patternGridAutoShow, int* straightenAutoShow,
                 int* maxVisualizationAreaMP, bool* normalMapPreviewFloatingPoint = nullptr);

  // Writes the controls back through the pointers, saves the dialog's position and, when the
  // anti-alias setting changed, tells that it needs a relaunch.
  void ApplyChanges();

 private:
  void BuildLayout();
  // Keeps the initial 400 x 460 unless the controls need more room.
  void GrowToContent();
  void OnOkCancel(wxCommandEvent& event);
  void OnHelp(wxCommandEvent& event);
  void OnJpegSlider(wxScrollEvent& event);

  int hostMode;
  int* jpegQuality;
  bool* normalAxisDown;
  bool* normalAxisRight;
  wxString* mapSuffixes;
  bool* antiAlias3DPreview;
  int* straightenAutoShow;
  int* patternGridAutoShow;
  int* maxVisualizationAreaMP;
  bool* normalMapPreviewFloatingPoint;
  bool antiAliasAtStart;
  wxChoice* straightenChoice = nullptr;
  wxChoice* patternChoice = nullptr;
  wxChoice* yAxisChoice = nullptr;
  wxChoice* xAxisChoice = nullptr;
  wxTextCtrl* suffixFields[4] = {};  // in layout order: normal, displacement, specular, diffuse
  wxChoice* previewChoice = nullptr;
  wxCheckBox* antiAliasCheck = nullptr;
  wxSlider* jpegSlider = nullptr;
  wxStaticText* jpegLabel = nullptr;
  TProcessingContext* context;

  wxDECLARE_EVENT_TABLE();
};
