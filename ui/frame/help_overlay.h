// THelpOverlay: the modal quick-help dialog that lies exactly over the top-level window and
// shows its darkened photograph (THelpOverlayPanel). A click ends it, except that the release
// of the click that opened it is ignored; a key ends it once a second has passed, so releasing
// the opening key does not; moving it by its caption moves the window below with it.
#pragma once

#include <cstdint>

#include <wx/dialog.h>

#include "ui/frame/help_regions.h"

class THelpOverlayPanel;

class THelpOverlay : public wxDialog {
 public:
  // The panel covers the client area; `regions` stays the caller's.
  THelpOverlay(int id, wxWindow* parent, const wxPoint& position, const wxSize& size,
               const wxString& title, const THelpRegionArray* regions, const wxBitmap& photograph);

  THelpOverlayPanel* GetPanel() const { return panel; }

 private:
  void OnInitDialog(wxInitDialogEvent& event);
  void OnMove(wxMoveEvent& event);
  void OnKeyUp(wxKeyEvent& event);
  void OnMouseUp(wxMouseEvent& event);
  void ClearIgnoreFlag(wxMouseEvent& event);

  THelpOverlayPanel* panel;
  bool ignoreFlag = true;
  int64_t shownTime;

  wxDECLARE_EVENT_TABLE();
};
