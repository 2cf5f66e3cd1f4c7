/*
 * Builds a modal dialog with width and height fields filled from the proposed size and checks the
 * typed size when OK is pressed or Return is pressed in either field. ParseTextureSide turns each
 * field's text into a number, and OnButton compares the numbers with kMinTextureSide and
 * kMaxTextureSide. A refused size shows a message box and leaves the dialog open with width and
 * height unchanged; an accepted one is stored in them before EndModal(wxID_OK). Cancel ends
 * without storing anything.
 */
#include "app/new_canvas_dialog.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <string>

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "ui/frame/dialog_close.h"
#include "ui/frame/modal_functions.h"
#include "ui/frame/program_icon.h"
#include "ui/frame/text_field_size.h"
#include "ui/frame/texture_limits.h"

namespace {

// The Return bindings and the tests find the fields by these ids, so any change must be made in
// both places.
constexpr int kWidthField = 201;
constexpr int kHeightField = 202;

}  // namespace

uint32_t ParseTextureSide(const wxString& text) {
  const std::string digits = text.ToStdString();
  const size_t first = digits.find_first_not_of(" \t");
  // strtoull would accept a leading minus and negate the value, so "-40" would saturate and be
  // reported as too big; returning 0 here makes it too small instead. Text with no leading digits
  // also yields 0.
  if (first == std::string::npos || digits[first] == '-') return 0;
  errno = 0;
  const unsigned long long value = std::strtoull(digits.c_str() + first, nullptr, 10);
  // Clamping instead of casting keeps 4294967328 (2^32 + 32) from becoming 32, which would pass as
  // a valid side.
  if (errno == ERANGE || value > std::numeric_limits<uint32_t>::max()) return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(value);
}

TNewCanvasDialog::TNewCanvasDialog(wxWindow* parent, uint32_t width, uint32_t height)
    : wxDialog(parent, wxID_ANY, "New Texture", wxDefaultPosition, wxSize(290, 147),
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "dialog"),
      width(width),
      height(height) {
  SetIcon(GetMainAppIcon());
  wxFont font = GetFont();
  // When the face is not installed SetFaceName fails and the default font stays.
  if (font.SetFaceName("Verdana")) SetFont(font);

  auto* sizeBox = new wxStaticBoxSizer(wxHORIZONTAL, this, "Texture size");
  wxWindow* boxParent = sizeBox->GetStaticBox();
  const auto label = [&](const wxString& text) {
    sizeBox->Add(new wxStaticText(boxParent, wxID_STATIC, text), 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM, 10);
  };
  // Each field shows the largest side whole, at any font size and scale.
  const int digits = static_cast<int>(wxString::Format("%u", kMaxTextureSide).length());
  widthField = new wxTextCtrl(boxParent, kWidthField, wxString::Format("%u", width), wxDefaultPosition,
                              wxDefaultSize, wxTE_PROCESS_ENTER);
  heightField = new wxTextCtrl(boxParent, kHeightField, wxString::Format("%u", height), wxDefaultPosition,
                               wxDefaultSize, wxTE_PROCESS_ENTER);
  // One character more than the largest side's digits, so 16384 fits whole in each field.
  for (wxTextCtrl* field : {widthField, heightField}) field->SetMinSize(TextFieldSize(field, digits + 1));
  sizeBox->AddSpacer(10);
  label("Width:");
  sizeBox->AddSpacer(10);
  // Proportion 1 lets the two fields share whatever width the box has to spare.
  sizeBox->Add(widthField, 1, wxALIGN_CENTER_VERTICAL);
  sizeBox->AddSpacer(15);
  label("x");
  sizeBox->AddSpacer(15);
  label("Height:");
  sizeBox->AddSpacer(10);
  sizeBox->Add(heightField, 1, wxALIGN_CENTER_VERTICAL);
  sizeBox->AddSpacer(10);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  buttons->Add(new wxButton(this, wxID_OK, "OK"));
  buttons->AddSpacer(10);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));

  auto* column = new wxBoxSizer(wxVERTICAL);
  column->AddSpacer(10);
  column->Add(sizeBox, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
  column->AddSpacer(10);
  column->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
  column->AddSpacer(10);
  SetSizer(column);
  // GTK's controls may need more room than the fixed size gives.
  wxSize size = GetSize();
  // IncTo only ever grows the size. The frame's decorations (whole size minus client size) are
  // added so that the client area reaches the sizer's minimum.
  size.IncTo(column->GetMinSize() + (GetSize() - GetClientSize()));
  SetSize(size);
  Layout();
  widthField->SetFocus();

  Bind(wxEVT_BUTTON, &TNewCanvasDialog::OnButton, this, wxID_OK);
  Bind(wxEVT_BUTTON, &TNewCanvasDialog::OnButton, this, wxID_CANCEL);
  // Return carries the field's id, which is never wxID_CANCEL, so it is validated exactly like OK.
  Bind(wxEVT_TEXT_ENTER, &TNewCanvasDialog::OnButton, this, kWidthField);
  Bind(wxEVT_TEXT_ENTER, &TNewCanvasDialog::OnButton, this, kHeightField);
  Bind(wxEVT_CLOSE_WINDOW, OnCloseDialogCancel);
}

void TNewCanvasDialog::OnButton(wxCommandEvent& event) {
  if (event.GetId() == wxID_CANCEL) {
    EndModal(wxID_CANCEL);
    return;
  }
  const uint32_t newWidth = ParseTextureSide(widthField->GetValue());
  const uint32_t newHeight = ParseTextureSide(heightField->GetValue());
  // The small check comes first, so a pair that is both too small and too big reports only "too
  // small".
  if (newWidth < kMinTextureSide || newHeight < kMinTextureSide) {
    ShowMessageBox(TextureTooSmallText(), "Texture size too small", wxOK | wxICON_ERROR, this);
    return;
  }
  if (newWidth > kMaxTextureSide || newHeight > kMaxTextureSide) {
    ShowMessageBox(wxString::Format("Quiltora can only generate texture areas\nup to %ux%u pixels.", kMaxTextureSide,
                                    kMaxTextureSide),
                   "Texture size too big", wxOK | wxICON_ERROR, this);
    return;
  }
  width = newWidth;
  height = newHeight;
  EndModal(wxID_OK);
}
