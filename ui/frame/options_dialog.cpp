/*
 * Preferences dialog that edits the caller's settings through the pointers it is given. The
 * constructor keeps the pointers, builds three boxed groups whose controls start from the
 * pointed-to values, and places the dialog. OK writes every value back in ApplyChanges before
 * ending, while Cancel ends without writing, so the pointers must stay valid until the dialog
 * ends. Standalone mode shows an 8-bit or floating point preview choice and no help button, and
 * neither saves its position nor warns. Other modes offer a megapixel limit, a relaunch-bound
 * anti-alias box, help and a remembered position.
 */
#include "ui/frame/options_dialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "synthesis/processing_context.h"
#include "ui/frame/dialog_close.h"
#include "ui/frame/host_mode.h"
#include "ui/frame/launch_help.h"
#include "ui/frame/modal_functions.h"
#include "ui/frame/program_icon.h"
#include "ui/frame/window_geometry.h"

namespace {

// Two suffix fields share one id; the event table looks up only the help button and the JPEG
// slider by id.
enum {
  kStraightenChoiceId = 101,
  kPatternChoiceId = 102,
  kYAxisChoiceId = 201,
  kXAxisChoiceId = 202,
  kDiffuseSuffixId = 203,
  kNormalSuffixId = 204,
  kDisplacementOrSpecularSuffixId = 205,
  kPreviewChoiceId = 208,
  kAntiAliasCheckId = 209,
  kJpegId = 301,
  kHelpButtonId = 303,
};

// Name the dialog's position is saved and restored under.
const char* const kPositionName = "Options";

// Preview limit in megapixels <-> its choice index; unknown values mean 4 megapixels.
int PreviewIndexForMegapixels(int megapixels) {
  switch (megapixels) {
    case 1: return 0;
    case 2: return 1;
    case 8: return 3;
    case 16: return 4;
    // E.g. a stored 3 shows as index 2 and is written back as 4 on OK.
    default: return 2;
  }
}

int MegapixelsForPreviewIndex(int index) {
  switch (index) {
    case 0: return 1;
    case 1: return 2;
    case 3: return 8;
    case 4: return 16;
    default: return 4;
  }
}

// A choice at least `minWidth` pixels wide, wider where its longest item needs it at the font in use.
wxChoice* MakeChoice(wxWindow* parent, int id, std::initializer_list<const char*> items, int minWidth = 0) {
  wxArrayString strings;
  for (const char* item : items) strings.Add(item);
  auto* choice = new wxChoice(parent, id, wxDefaultPosition, wxDefaultSize, strings);
  // Height -1 leaves the height to the toolkit.
  choice->SetMinSize(wxSize(std::max(minWidth, choice->GetBestSize().x), -1));
  return choice;
}

// A row of a box's grid: the label centred vertically 4 pixels from the left, the control 2
// pixels from the right.
void AddRow(wxFlexGridSizer* grid, wxWindow* box, const char* label, wxWindow* control) {
  grid->Add(new wxStaticText(box, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
  grid->Add(control, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2);
}

// Formatted as unsigned; slider values stay within 1 to 100.
wxString FormatQuality(int value) { return wxString::Format("%u", static_cast<unsigned>(value)); }

}  // namespace

// OK and Cancel share one handler, which tells them apart by id.
wxBEGIN_EVENT_TABLE(TOptionsDialog, wxDialog)
  EVT_BUTTON(wxID_OK, TOptionsDialog::OnOkCancel)
  EVT_BUTTON(wxID_CANCEL, TOptionsDialog::OnOkCancel)
  EVT_BUTTON(kHelpButtonId, TOptionsDialog::OnHelp)
  EVT_COMMAND_SCROLL(kJpegId, TOptionsDialog::OnJpegSlider)
wxEND_EVENT_TABLE()

TOptionsDialog::TOptionsDialog(wxWindow* parent, int hostMode, TProcessingContext* context,
                               int* jpegQuality, bool* normalAxisDown, bool* normalAxisRight,
                               wxString* mapSuffixes, bool* antiAlias3DPreview,
                               int* patternGridAutoShow, int* straightenAutoShow,
                               int* maxVisualizationAreaMP, bool* normalMapPreviewFloatingPoint)
    : wxDialog(parent, wxID_ANY, "Quiltora Preferences", wxDefaultPosition, wxSize(400, 460)),
      hostMode(hostMode),
      jpegQuality(jpegQuality),
      normalAxisDown(normalAxisDown),
      normalAxisRight(normalAxisRight),
      mapSuffixes(mapSuffixes),
      antiAlias3DPreview(antiAlias3DPreview),
      straightenAutoShow(straightenAutoShow),
      patternGridAutoShow(patternGridAutoShow),
      maxVisualizationAreaMP(maxVisualizationAreaMP),
      normalMapPreviewFloatingPoint(normalMapPreviewFloatingPoint),
      antiAliasAtStart(*antiAlias3DPreview),
      context(context) {
  // The parent's font is set before the layout is built, so the choices' best sizes are measured
  // at that font.
  SetIcon(GetMainAppIcon());
  if (parent) SetFont(parent->GetFont());
  Bind(wxEVT_CLOSE_WINDOW, OnCloseDialogCancel);
  BuildLayout();
  // Standalone mode never reads a saved position and is always centred; other modes are centred
  // only when no position was restored.
  if (hostMode == kStandaloneHostMode || !RestoreDialogPosition(kPositionName, this))
    CentreOverWindow(this, nullptr);
}

void TOptionsDialog::BuildLayout() {
  const bool standalone = hostMode == kStandaloneHostMode;
  auto* main = new wxBoxSizer(wxVERTICAL);
  main->AddSpacer(15);

  auto* textureBox = new wxStaticBoxSizer(wxVERTICAL, this, "Texture Options");
  wxWindow* box = textureBox->GetStaticBox();
  // Two columns, label and control, 6 pixels apart each way.
  auto* textureGrid = new wxFlexGridSizer(2, 6, 6);
  straightenChoice = MakeChoice(box, kStraightenChoiceId,
                                {"Don't Show Automatically", "Always (On Every Seed Add)"});
  // The stored value is used as the index, so it must be 0 or 1 here and 0 to 2 for the pattern
  // choice.
  straightenChoice->SetSelection(*straightenAutoShow);
  AddRow(textureGrid, box, "Show Straighten Seed:", straightenChoice);
  patternChoice = MakeChoice(box, kPatternChoiceId,
                             {"Don't Show Automatically", "Only If Pattern Not Detected",
                              "Always (Add and Straighten)"});
  patternChoice->SetSelection(*patternGridAutoShow);
  AddRow(textureGrid, box, "Show Seed Pattern:", patternChoice);
  textureBox->AddSpacer(3);
  textureBox->Add(textureGrid, 0, wxEXPAND);
  textureBox->AddSpacer(6);
  main->Add(textureBox, 0, wxEXPAND);
  main->AddSpacer(9);

  auto* materialBox = new wxStaticBoxSizer(wxVERTICAL, this, "3D Material Options");
  box = materialBox->GetStaticBox();
  auto* materialGrid = new wxFlexGridSizer(2, 6, 4);
  materialGrid->AddGrowableCol(1);
  yAxisChoice = MakeChoice(box, kYAxisChoiceId, {"Up", "Down"}, 100);
  yAxisChoice->SetSelection(*normalAxisDown ? 1 : 0);
  AddRow(materialGrid, box, "Normal Map Y-Axis:", yAxisChoice);
  xAxisChoice = MakeChoice(box, kXAxisChoiceId, {"Left", "Right"}, 100);
  xAxisChoice->SetSelection(*normalAxisRight ? 1 : 0);
  // Both axis choices take the wider of the two widths so they line up.
  const int axisWidth = std::max(yAxisChoice->GetMinSize().x, xAxisChoice->GetMinSize().x);
  for (wxChoice* axis : {yAxisChoice, xAxisChoice}) axis->SetMinSize(wxSize(axisWidth, -1));
  AddRow(materialGrid, box, "Normal Map X-Axis:", xAxisChoice);

  auto* suffixLabel = new wxBoxSizer(wxVERTICAL);  // 3 pixels below the row's top
  suffixLabel->AddSpacer(3);
  suffixLabel->Add(new wxStaticText(box, wxID_ANY, "3D Map Save Suffixes:"), 0, wxLEFT, 4);
  materialGrid->Add(suffixLabel);
  auto* suffixGrid = new wxFlexGridSizer(2, 2, 4);
  suffixGrid->AddGrowableCol(0);
  // Fields appear as Normal, Displacement, Specular, Diffuse, while mapSuffixes holds them at 1,
  // 2, 3 and 0. ApplyChanges writes back with the same mapping, so reordering the rows means
  // changing both.
  const struct {
    int id;
    int suffix;  // index into mapSuffixes
    const char* label;
  } suffixRows[4] = {{kNormalSuffixId, 1, "Normal Map"},
                     {kDisplacementOrSpecularSuffixId, 2, "Displacement Map"},
                     {kDisplacementOrSpecularSuffixId, 3, "Specular Map"},
                     {kDiffuseSuffixId, 0, "DiffuseMap"}};
  for (int i = 0; i < 4; ++i) {
    // mapSuffixes must hold at least four strings.
    suffixFields[i] = new wxTextCtrl(box, suffixRows[i].id, mapSuffixes[suffixRows[i].suffix]);
    suffixGrid->Add(suffixFields[i], 0, wxEXPAND);
    // GTK's group frame has no inner margin: text on the right keeps the 4 pixels that row
    // labels keep on the left.
    suffixGrid->Add(new wxStaticText(box, wxID_ANY, suffixRows[i].label), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  }
  materialGrid->Add(suffixGrid, 0, wxEXPAND | wxRIGHT, 2);

  if (standalone) {
    previewChoice = MakeChoice(box, kPreviewChoiceId,
                               {"8-bit Values (Faster)", "Floating Point (Better Quality)"});
    previewChoice->SetSelection(*normalMapPreviewFloatingPoint ? 1 : 0);
    AddRow(materialGrid, box, "Normal Map Preview:", previewChoice);
  } else {
    previewChoice = MakeChoice(box, kPreviewChoiceId,
                               {"1 Megapixel", "2 Megapixels", "4 Megapixels", "8 Megapixels",
                                "16 Megapixels"});
    previewChoice->SetSelection(PreviewIndexForMegapixels(*maxVisualizationAreaMP));
    AddRow(materialGrid, box, "Preview Resolution:", previewChoice);
    // Created only outside standalone mode, and ApplyChanges reads it only then.
    antiAliasCheck = new wxCheckBox(box, kAntiAliasCheckId, " (needs relaunch)");
    antiAliasCheck->SetValue(*antiAlias3DPreview);
    AddRow(materialGrid, box, "Anti-alias 3D Preview:", antiAliasCheck);
  }
  materialBox->AddSpacer(3);
  materialBox->Add(materialGrid, 0, wxEXPAND);
  materialBox->AddSpacer(7);
  main->Add(materialBox, 0, wxEXPAND);
  main->AddSpacer(9);

  auto* commonBox = new wxStaticBoxSizer(wxVERTICAL, this, "Common Options");
  box = commonBox->GetStaticBox();
  // Three columns: label, slider, and the number.
  auto* commonGrid = new wxFlexGridSizer(3, 6, 0);
  commonGrid->AddGrowableCol(1);
  // Quality runs from 1 to 100; arrows move it by 1, page keys by 10.
  jpegSlider = new wxSlider(box, kJpegId, *jpegQuality, 1, 100, wxDefaultPosition, wxDefaultSize,
                            wxSL_HORIZONTAL | wxSL_BOTH);
  jpegSlider->SetLineSize(1);
  jpegSlider->SetPageSize(10);
  // Created with 100, the widest value, and held at that width so the label does not resize as the
  // slider moves.
  jpegLabel = new wxStaticText(box, kJpegId, "100", wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT);
  jpegLabel->SetMinSize(jpegLabel->GetSize());
  jpegLabel->SetLabel(FormatQuality(*jpegQuality));
  commonGrid->Add(new wxStaticText(box, wxID_ANY, "JPEG Quality:"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
  commonGrid->Add(jpegSlider, 0, wxEXPAND);
  commonGrid->Add(jpegLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);  // text: as the suffix labels
  commonBox->AddSpacer(2);
  commonBox->Add(commonGrid, 0, wxEXPAND);
  commonBox->AddSpacer(3);
  main->Add(commonBox, 0, wxEXPAND);
  main->AddSpacer(9);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  if (!standalone)  // exact fit: GTK's padding would hide the "?" in 28 pixels
    buttons->Add(new wxButton(this, kHelpButtonId, "?", wxDefaultPosition, wxSize(28, -1), wxBU_EXACTFIT));
  buttons->AddStretchSpacer();
  buttons->Add(new wxButton(this, wxID_OK, "OK"));
  buttons->AddSpacer(6);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
  main->Add(buttons, 0, wxEXPAND);
  main->AddSpacer(15);

  auto* outer = new wxBoxSizer(wxHORIZONTAL);
  outer->AddSpacer(12);
  outer->Add(main, 1, wxEXPAND);
  outer->AddSpacer(12);
  SetSizer(outer);
  GrowToContent();
  // GTK knows the static boxes' label sizes only once they are shown.
  Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
    if (event.IsShown()) GrowToContent();
    // Skip lets the show event go on to its default handling.
    event.Skip();
  });
}

// Only grows: each axis is raised to the sizer's minimum, which also becomes the smallest client
// size. E.g. a client of 400 by 430 with a minimum of 380 by 470 becomes 400 by 470.
void TOptionsDialog::GrowToContent() {
  const wxSize needed = GetSizer()->GetMinSize();
  const wxSize client = GetClientSize();
  if (needed.x > client.x || needed.y > client.y) {
    SetMinClientSize(needed);
    SetClientSize(wxSize(std::max(client.x, needed.x), std::max(client.y, needed.y)));
  }
  Layout();
}

// Writes every control back through its pointer; the suffix fields use the same mapping as
// suffixRows.
void TOptionsDialog::ApplyChanges() {
  const bool standalone = hostMode == kStandaloneHostMode;
  *straightenAutoShow = straightenChoice->GetSelection();
  *patternGridAutoShow = patternChoice->GetSelection();
  *normalAxisDown = yAxisChoice->GetSelection() == 1;
  *normalAxisRight = xAxisChoice->GetSelection() == 1;
  mapSuffixes[0] = suffixFields[3]->GetValue();
  mapSuffixes[1] = suffixFields[0]->GetValue();
  mapSuffixes[2] = suffixFields[1]->GetValue();
  mapSuffixes[3] = suffixFields[2]->GetValue();
  if (standalone) {
    *normalMapPreviewFloatingPoint = previewChoice->GetSelection() == 1;
  } else {
    *maxVisualizationAreaMP = MegapixelsForPreviewIndex(previewChoice->GetSelection());
    *antiAlias3DPreview = antiAliasCheck->GetValue();
  }
  *jpegQuality = jpegSlider->GetValue();
  // Standalone mode only writes the values: no saved position and no relaunch notice.
  if (standalone) return;
  SaveDialogPosition(kPositionName, this);
  // Compared with the value when the dialog opened, so turning it off and on again gives no
  // notice. The box goes through ShowMessageBox so tests can intercept it.
  if (*antiAlias3DPreview != antiAliasAtStart)
    ShowMessageBox(
        "The change you made to the Anti-Alias 3D Preview setting will only work after Quiltora "
        "is relaunched.\nPlease close and relaunch Quiltora.",
        "Changes require Quiltora relaunch", wxOK | wxICON_NONE, nullptr);
}

void TOptionsDialog::OnOkCancel(wxCommandEvent& event) {
  // Values are written before the dialog ends; the button's id becomes the modal result.
  if (event.GetId() == wxID_OK) ApplyChanges();
  EndModal(event.GetId());
}

void TOptionsDialog::OnHelp(wxCommandEvent&) {
  // Without a context the base folder is null, and LaunchHelp then looks in the current folder.
  LaunchHelp(this, "indexpref.html", context ? context->baseFolder : nullptr);
}

void TOptionsDialog::OnJpegSlider(wxScrollEvent&) {
  // Runs on every scroll event so the number follows the slider.
  jpegLabel->SetLabel(FormatQuality(jpegSlider->GetValue()));
}
