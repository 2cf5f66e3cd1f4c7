// TFullScreenDialog: the texture as the canvas displays it, repeated over the whole screen in
// the tiling directions, so the user can judge the seams. Dragging slides the repeated
// pattern; a click (press and release within 10 pixels) or a key pressed and released inside
// the dialog ends it with kFullScreenDone.
#pragma once

#include <cstdint>
#include <memory>

#include <wx/bitmap.h>
#include <wx/cursor.h>
#include <wx/dialog.h>

constexpr int kFullScreenDone = 5100;

class TFullScreenDialog : public wxDialog {
 public:
  // tiling: 0 none, 1 horizontal, 2 vertical, 3 both. The dialog keeps its own reference to
  // the picture, so the canvas may rebuild its display while the dialog is open.
  TFullScreenDialog(const wxBitmap& displayBitmap, int32_t tiling, wxWindow* parent, wxWindowID id = wxID_ANY);
  ~TFullScreenDialog() override;
  // Releases the mouse capture if held, then ends the modal loop.
  void EndModal(int returnCode) override;

  wxBitmap bitmap;
  int32_t tiling = 0;
  bool keyArmed = true;  // cleared by a key press inside the dialog; only then a release ends it
  std::unique_ptr<wxCursor> handCursor;  // only when tiling
  int32_t lastX = -1, lastY = -1;        // last drag step; lastX -1 when no drag runs
  bool pressed = false;                  // a button was pressed inside the dialog
  int32_t pressX = 0, pressY = 0;
  int32_t offsetX = 0, offsetY = 0;      // accumulated drag

 private:
  void OnPaint(wxPaintEvent& event);
  void OnButtonDown(wxMouseEvent& event);
  void OnMouseMotion(wxMouseEvent& event);
  void OnButtonUp(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnKeyUp(wxKeyEvent& event);
};
