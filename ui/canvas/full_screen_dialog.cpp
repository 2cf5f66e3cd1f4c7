#include "ui/canvas/full_screen_dialog.h"

#include <algorithm>
#include <cstdlib>

#include <wx/dcbuffer.h>
#include <wx/display.h>

#include "ui/frame/program_icon.h"
#include "ui/canvas/canvas_pictures.h"
#include "ui/canvas/full_screen_tiles.h"

TFullScreenDialog::TFullScreenDialog(const wxBitmap& displayBitmap, int32_t tilingMode, wxWindow* parent,
                                     wxWindowID id)
    : bitmap(displayBitmap), tiling(tilingMode) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  // Resizable: a window manager gives a fixed-size window no more than its size, which the
  // toolkit makes the display less the decorations it expects.
  Create(parent, id, "Press any key or click to return...", wxDefaultPosition, wxDefaultSize,
         wxWANTS_CHARS | wxRESIZE_BORDER, "dialog");
  SetIcon(GetMainAppIcon());
  SetEscapeId(wxID_NONE);  // Escape is a key like any other: its release ends the dialog
  if (tiling != 0) {
    handCursor = MakeCursor(HandCursorPicture());
    SetCursor(*handCursor);
  }
  Bind(wxEVT_PAINT, &TFullScreenDialog::OnPaint, this);
  for (const auto& type : {wxEVT_LEFT_DOWN, wxEVT_MIDDLE_DOWN, wxEVT_RIGHT_DOWN})
    Bind(type, &TFullScreenDialog::OnButtonDown, this);
  Bind(wxEVT_MOTION, &TFullScreenDialog::OnMouseMotion, this);
  for (const auto& type : {wxEVT_LEFT_UP, wxEVT_MIDDLE_UP, wxEVT_RIGHT_UP, wxEVT_MOUSEWHEEL})
    Bind(type, &TFullScreenDialog::OnButtonUp, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &TFullScreenDialog::OnCaptureLost, this);
  Bind(wxEVT_KEY_DOWN, &TFullScreenDialog::OnKeyDown, this);
  Bind(wxEVT_KEY_UP, &TFullScreenDialog::OnKeyUp, this);
  // Without a window manager the toolkit only stretches the dialog from where it stands: it is
  // put over the display its parent is on first.
  const int display = parent != nullptr ? wxDisplay::GetFromWindow(parent) : wxNOT_FOUND;
  SetSize(wxDisplay(display != wxNOT_FOUND ? unsigned(display) : 0u).GetGeometry());
  ShowFullScreen(true, wxFULLSCREEN_ALL);
  // A dialog without controls takes no keyboard focus by itself, and keys reach only a window
  // that has it: with or without a window manager, none would arrive.
  SetCanFocus(true);
  SetFocus();
}

TFullScreenDialog::~TFullScreenDialog() {
  if (HasCapture()) ReleaseMouse();
}

void TFullScreenDialog::EndModal(int returnCode) {
  if (HasCapture()) ReleaseMouse();
  wxDialog::EndModal(returnCode);
}

void TFullScreenDialog::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxSize client = GetClientSize();
  const int cw = std::max(client.x, 1), ch = std::max(client.y, 1);
  if (tiling != 3) {
    const wxColour grey(46, 46, 46);
    dc.GradientFillLinear(wxRect(0, 0, cw, ch / 2), grey, *wxBLACK, wxSOUTH);
    dc.GradientFillLinear(wxRect(0, ch / 2, cw, ch - ch / 2), *wxBLACK, grey, wxSOUTH);
  }
  if (!bitmap.IsOk()) return;
  const int bw = std::max(bitmap.GetWidth(), 1), bh = std::max(bitmap.GetHeight(), 1);
  const TTileSpan span = FullScreenTiles(cw, ch, bw, bh, tiling, offsetX, offsetY);
  for (int y = span.y0; y < span.yEnd; y += bh)
    for (int x = span.x0; x < span.xEnd; x += bw) dc.DrawBitmap(bitmap, x, y);
}

void TFullScreenDialog::OnButtonDown(wxMouseEvent& event) {
  // A second button pressed during a drag keeps the one capture.
  if (!HasCapture()) CaptureMouse();
  lastX = pressX = event.GetX();
  lastY = pressY = event.GetY();
  pressed = true;
}

void TFullScreenDialog::OnMouseMotion(wxMouseEvent& event) {
  if (lastX == -1) return;
  offsetX += event.GetX() - lastX;
  offsetY += event.GetY() - lastY;
  lastX = event.GetX();
  lastY = event.GetY();
  Refresh();
}

void TFullScreenDialog::OnButtonUp(wxMouseEvent& event) {
  // The wheel and the release of the click that opened the dialog come without a capture.
  if (HasCapture()) ReleaseMouse();
  if (pressed && std::abs(event.GetX() - pressX) < 10 && std::abs(event.GetY() - pressY) < 10)
    EndModal(kFullScreenDone);
  else
    lastX = -1;
}

void TFullScreenDialog::OnCaptureLost(wxMouseCaptureLostEvent&) {
  if (HasCapture()) ReleaseMouse();
}

void TFullScreenDialog::OnKeyDown(wxKeyEvent&) { keyArmed = false; }

void TFullScreenDialog::OnKeyUp(wxKeyEvent&) {
  if (!keyArmed) EndModal(kFullScreenDone);
}
