/*
 * Runs the modal quick-help dialog. The constructor sizes the client area to the photograph, locks
 * that size, fills it with the overlay panel and routes the panel's key and mouse events here. A
 * mouse release or wheel turn ends the loop with wxID_OK, unless it is the first release and no
 * press came before it. A key release ends the loop only once more than 999 ms have passed since
 * construction. Moving the dialog moves the parent window with it.
 */
#include "ui/frame/help_overlay.h"

#include <chrono>

#include "ui/frame/help_overlay_panel.h"
#include "ui/frame/program_icon.h"

namespace {

// A key release this soon after showing belongs to the key that opened the overlay.
constexpr int64_t kKeyIgnoreMilliseconds = 999;

// Uses the steady clock, so a change to the wall clock cannot shorten or stretch the key delay.
int64_t NowMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

wxBEGIN_EVENT_TABLE(THelpOverlay, wxDialog)
  EVT_INIT_DIALOG(THelpOverlay::OnInitDialog)
  EVT_MOVE(THelpOverlay::OnMove)
wxEND_EVENT_TABLE()

THelpOverlay::THelpOverlay(int id, wxWindow* parent, const wxPoint& position, const wxSize& size,
                           const wxString& title, const THelpRegionArray* regions,
                           const wxBitmap& photograph)
    : wxDialog(parent, id, title, position, size,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxWANTS_CHARS,
               "dialog") {
  SetIcon(GetMainAppIcon());
  SetCursor(wxCursor(wxCURSOR_QUESTION_ARROW));
  if (parent) SetFont(parent->GetFont());
  // The client area takes the picture's size, so that it lies over the window's client area
  // (and the menu-bar strip) whatever this dialog's decorations are; then it cannot be resized.
  const wxSize pictureSize(photograph.GetWidth(), photograph.GetHeight());
  if (GetClientSize() != pictureSize) SetClientSize(pictureSize);
  // The minimum and maximum size are both set to the current size, so the resize border cannot
  // change it.
  SetSizeHints(GetSize(), GetSize());
  panel = new THelpOverlayPanel(this, pictureSize, regions, photograph);
  panel->Bind(wxEVT_KEY_UP, &THelpOverlay::OnKeyUp, this);
  for (const auto& type : {wxEVT_LEFT_UP, wxEVT_MIDDLE_UP, wxEVT_RIGHT_UP, wxEVT_MOUSEWHEEL})
    panel->Bind(type, &THelpOverlay::OnMouseUp, this);
  // A press inside the overlay means that the next release belongs to a new click, so the ignore
  // flag is dropped.
  for (const auto& type : {wxEVT_LEFT_DOWN, wxEVT_MIDDLE_DOWN, wxEVT_RIGHT_DOWN})
    panel->Bind(type, &THelpOverlay::ClearIgnoreFlag, this);
  shownTime = NowMilliseconds();
}

void THelpOverlay::OnInitDialog(wxInitDialogEvent& event) {
  SetCursor(wxCursor(wxCURSOR_QUESTION_ARROW));
  panel->SetCursor(wxCursor(wxCURSOR_QUESTION_ARROW));
  event.Skip();
}

void THelpOverlay::OnMove(wxMoveEvent& event) {
  // Keeps the parent lying under the overlay by giving it the same position.
  if (wxWindow* parent = GetParent()) parent->Move(GetPosition());
  event.Skip();
}

void THelpOverlay::OnKeyUp(wxKeyEvent&) {
  if (NowMilliseconds() - shownTime > kKeyIgnoreMilliseconds) EndModal(wxID_OK);
}

void THelpOverlay::OnMouseUp(wxMouseEvent&) {
  if (ignoreFlag) {
    ignoreFlag = false;
    return;
  }
  EndModal(wxID_OK);
}

void THelpOverlay::ClearIgnoreFlag(wxMouseEvent& event) {
  ignoreFlag = false;
  event.Skip();
}
