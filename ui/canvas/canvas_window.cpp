/*
 * Implements the scrolled texture canvas. SetBitmap, SetZoom and Refresh rebuild a scaled display
 * bitmap of the borrowed texture with the progress cover painted in, LayoutCanvas turns its size
 * into margins, origin and virtual size, and OnPaint draws it with wrapped tiling strips, outline
 * and selection. Mouse handlers either drag a selection in texture pixels or, for pan gestures on
 * a tiled axis, add display-pixel deltas to the pending shift. The 100 ms refresh timer, or
 * TakeChanged / ApplyShiftToMask if called first, rolls those deltas into the texture and records
 * the texture roll in maskShift for the owner's mask. The same timer steps auto-scrolling toward
 * the last selection point.
 */
#include "ui/canvas/canvas_window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/utils.h>

#include "imaging/bitmap3.h"
#include "ui/canvas/canvas_layout.h"
#include "ui/canvas/canvas_pictures.h"
#include "ui/canvas/canvas_zoom.h"
#include "ui/canvas/sample_mean_colour.h"
#include "ui/frame/bitmap_from_image.h"

namespace {

// Grey of the background gradient painted behind or instead of the display bitmap; it runs from
// this grey at the top to black in the middle and back.
const wxColour kBackgroundGrey(46, 46, 46);

// Left with Shift or Ctrl, right or middle: for button events the button itself, for motion
// the buttons held.
bool IsPanGesture(const wxMouseEvent& event) {
  const bool modified = event.ShiftDown() || event.ControlDown();
  // Button events name their own button through GetButton, while motion events only carry the
  // held-button state, so the two cases are tested apart; a plain left button is never a pan,
  // which leaves it for selection.
  if (event.ButtonDown() || event.ButtonUp() || event.ButtonDClick()) {
    const int button = event.GetButton();
    return (button == wxMOUSE_BTN_LEFT && modified) || button == wxMOUSE_BTN_RIGHT ||
           button == wxMOUSE_BTN_MIDDLE;
  }
  return (event.LeftIsDown() && modified) || event.RightIsDown() || event.MiddleIsDown();
}

// The texture's pixels as a toolkit image, shared when the rows are tight, else copied
// (invalid when the copy cannot be allocated).
wxImage WrapTexture(const TBitmap3U8& texture) {
  const int w = static_cast<int>(texture.GetWidth()), h = static_cast<int>(texture.GetHeight());
  // When rows carry no padding (stride equals width times 3 bytes), the image points straight at
  // the texture's pixels as static data, so it never frees them and must not outlive the texture.
  // Otherwise each row is copied, without its padding, into a fresh uncleared buffer.
  if (texture.GetStride() == texture.GetWidth() * 3)
    return wxImage(w, h, static_cast<unsigned char*>(texture.GetPixels()), true);
  wxImage image(w, h, false);
  if (!image.IsOk()) return image;
  for (int y = 0; y < h; ++y) std::copy_n(texture.Row(y), size_t(w) * 3, image.GetData() + size_t(y) * w * 3);
  return image;
}

}  // namespace

TCanvasWindow::TCanvasWindow(wxWindow* parent, wxWindowID id, TGenericObserver* observer, int mode)
    : listener(observer), refreshTimer(this, kRefreshTimerId), hostMode(mode) {
  // Set before Create and paired with the wxAutoBufferedPaintDC in OnPaint, which paints the
  // background itself instead of relying on an erase step.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Create(parent, id, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL, "panel");
  SetMinSize(wxSize(20, 20));
  // Every scroll computation here (SetZoom, ScrollToUnits, AutoScrollTo, the wheel) converts
  // between view-start units and pixels with this 20-pixel rate.
  SetScrollRate(20, 20);
  coverPattern = MakeCoverPattern();
  crossCursor = MakeCursor(CrossCursorPicture());
  handCursor = MakeCursor(HandCursorPicture());
  // The cross is the normal cursor; HandlePanDrag swaps in the hand while a pan runs, and
  // OnMouseUp restores the cross.
  SetCursor(*crossCursor);

  Bind(wxEVT_PAINT, &TCanvasWindow::OnPaint, this);
  Bind(wxEVT_SIZE, &TCanvasWindow::OnSize, this);
  Bind(wxEVT_TIMER, &TCanvasWindow::OnRefreshTimer, this, kRefreshTimerId);
  // Each of the three buttons shares one down handler and one up handler; HandlePanDrag decides
  // per event whether it is a pan or a selection.
  for (const auto& type : {wxEVT_LEFT_DOWN, wxEVT_MIDDLE_DOWN, wxEVT_RIGHT_DOWN})
    Bind(type, &TCanvasWindow::OnMouseDown, this);
  for (const auto& type : {wxEVT_LEFT_UP, wxEVT_MIDDLE_UP, wxEVT_RIGHT_UP}) Bind(type, &TCanvasWindow::OnMouseUp, this);
  Bind(wxEVT_LEFT_DCLICK, &TCanvasWindow::OnDoubleClick, this);
  Bind(wxEVT_MOTION, &TCanvasWindow::OnMouseMotion, this);
  Bind(wxEVT_MOUSEWHEEL, &TCanvasWindow::OnMouseWheel, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &TCanvasWindow::OnCaptureLost, this);
  Bind(wxEVT_ENTER_WINDOW, &TCanvasWindow::OnMouseEnter, this);
  Bind(wxEVT_LEAVE_WINDOW, [](wxMouseEvent&) {});  // consumed: no automatic scrolling
  // Every 100 ms OnRefreshTimer rolls the pending pan into the texture and steps auto-scrolling,
  // so pans are batched instead of rolling the texture on every motion event.
  refreshTimer.Start(100);
}

TCanvasWindow::~TCanvasWindow() { refreshTimer.Stop(); }

bool TCanvasWindow::SetBitmap(TBitmap3U8* newTexture, bool fit) {
  texture = newTexture;
  bool result = true;
  // Without a texture the display bitmap is dropped, so OnPaint shows only the background
  // gradient.
  if (!texture) {
    displayBitmap.reset();
    wxWindow::Refresh();
  } else {
    // A new texture gets its own maximum zoom, and a zoom kept from the earlier texture is lowered
    // to it before any rebuild scales by it.
    maxZoom = MaxZoomFor(texture->GetWidth(), texture->GetHeight());
    zoom = std::min(zoom, maxZoom);
    if (fit) {
      // The fit is computed as if both axes tiled. The flags are forced on only around SetZoom,
      // whose GetFitZoom reads them, and the user's tiling is put back afterwards.
      const bool wasH = tiledH, wasV = tiledV;
      tiledH = tiledV = true;
      result = SetZoom(kZoomFit, 1.0f);
      tiledH = wasH;
      tiledV = wasV;
    } else {
      result = RebuildDisplay();
      if (result) {
        LayoutCanvas();
        wxWindow::Refresh();
      }
    }
  }
  // A new texture, or none, starts with no pan change to report.
  changed = false;
  return result;
}

void TCanvasWindow::SetTiling(bool horizontal, bool vertical) {
  // Unchanged flags cause no relayout or repaint.
  if (horizontal == tiledH && vertical == tiledV) return;
  tiledH = horizontal;
  tiledV = vertical;
  LayoutCanvas();
  wxWindow::Refresh();
}

int32_t TCanvasWindow::GetFitZoom() const {
  // Without a texture the fit is simply kZoom100.
  if (!texture) return kZoom100;
  const wxSize outer = GetSize();
  // Measured against the window's full size rather than its client area, with the current tiling
  // flags and the texture's maximum.
  return FitZoomFor(texture->GetWidth(), texture->GetHeight(), tiledH, tiledV, outer.x, outer.y, maxZoom);
}

int32_t TCanvasWindow::GetZoomState() const { return ZoomStateBits(zoom, GetFitZoom(), maxZoom); }

bool TCanvasWindow::SetZoom(int32_t code, float power) {
  if (!texture) return true;
  const int32_t fit = GetFitZoom();
  // In standalone mode the zoom steps through NextZoomStandalone, and no texture point is anchored
  // under the pointer.
  if (hostMode == 1) {
    zoom = NextZoomStandalone(code, zoom, fit, maxZoom);
    const bool result = RebuildDisplay();
    LayoutCanvas();
    wxWindow::Refresh();
    return result;
  }
  // The texture point under the pointer (or the client centre) stays there. A window not on
  // the screen yet has no pointer over it.
  const wxSize client = GetClientSize();
  wxPoint pointer = IsShownOnScreen() ? ScreenToClient(wxGetMousePosition()) : wxPoint(-1, -1);
  if (pointer.x < 0 || pointer.y < 0 || pointer.x >= client.x || pointer.y >= client.y)
    pointer = wxPoint(client.x / 2, client.y / 2);
  // Rates read as zero are raised to 1, so the divisions and multiplications below cannot divide
  // by zero or collapse.
  int unitX = 0, unitY = 0;
  GetScrollPixelsPerUnit(&unitX, &unitY);
  unitX = std::max(unitX, 1);
  unitY = std::max(unitY, 1);
  const wxPoint view = GetViewStart();
  // The anchor in texture pixels: the view start in units times pixels per unit gives the scrolled
  // pixel offset, adding the pointer gives the virtual position, and subtracting the origin gives
  // the display coordinate, which ToTexture converts at the old zoom.
  const int32_t ax = ToTexture(int64_t{view.x} * unitX + pointer.x - originX, zoom);
  const int32_t ay = ToTexture(int64_t{view.y} * unitY + pointer.y - originY, zoom);

  zoom = NextZoom(code, power, zoom, fit, maxZoom);
  const bool result = RebuildDisplay();
  LayoutCanvas();
  const wxSize outer = GetSize();
  // The view only scrolls when the new virtual area is larger than the window on some axis;
  // otherwise there is nothing to scroll.
  if (outer.x < virtualW || outer.y < virtualH) {
    // This is the scroll pixel that puts the anchor back under the pointer at the new zoom,
    // clamped to the virtual size and rounded to the nearest unit. With 20-pixel units, 130 pixels
    // gives (130 + 10) / 20 = 7 units, that is 140 pixels.
    const int64_t px = std::clamp<int64_t>(int64_t{ToDisplay(ax, zoom)} + originX - pointer.x, 0, virtualW);
    const int64_t py = std::clamp<int64_t>(int64_t{ToDisplay(ay, zoom)} + originY - pointer.y, 0, virtualH);
    ScrollToUnits(static_cast<int>((px + unitX / 2) / unitX), static_cast<int>((py + unitY / 2) / unitY));
  }
  wxWindow::Refresh();
  return result;
}

bool TCanvasWindow::Refresh(bool repickOutline) {
  if (repickOutline && texture) {
    int r = 0, g = 0, b = 0;
    SampleMeanColour(*texture, r, g, b);
    // The outline grey is chosen against the texture's mean colour. A mean of (20, 20, 20)
    // averages 20, below 128, so the light 208 is used; a mean of 230 gives the dark 32.
    outlineGrey = (r + g + b) / 3 < 128 ? 208 : 32;
  }
  // The display is rebuilt even without re-picking, so progress rows stored by SetProgressRows
  // take effect here.
  const bool result = RebuildDisplay();
  wxWindow::Refresh();
  return result;
}

void TCanvasWindow::ClearSelection() { selection.left = selection.right = kNoSelection; }

// Only stores the rows and reports a difference; nothing is rebuilt until the owner calls Refresh.
bool TCanvasWindow::SetProgressRows(int32_t firstRow, int32_t lastRow) {
  const bool differs = firstRow != progressFirstRow || lastRow != progressLastRow;
  progressFirstRow = firstRow;
  progressLastRow = lastRow;
  return differs;
}

bool TCanvasWindow::ApplyShiftToMask(TBitmap1Core<unsigned char>* mask, bool clear) {
  // Pan movement still waiting for the timer is rolled into the texture first, so maskShift
  // already includes it when the mask rolls.
  ApplyPendingShift();
  bool result = true;
  if ((maskShiftX != 0 || maskShiftY != 0) && mask) {
    // The accumulated texture roll goes through AddRolls with a zero second roll against the
    // mask's own size; a zero result skips Roll entirely.
    const TIntPoint roll = AddRolls({maskShiftX, maskShiftY}, {0, 0}, mask->GetWidth(), mask->GetHeight());
    if (roll.x != 0 || roll.y != 0) result = mask->Roll(roll);
  }
  // Without clear the shift stays, and the next call rolls the mask by the accumulated shift
  // again.
  if (clear) maskShiftX = maskShiftY = 0;
  return result;
}

bool TCanvasWindow::TakeChanged() {
  // The pending pan is applied first, so after a true result the texture the owner reads already
  // shows it.
  ApplyPendingShift();
  const bool was = changed;
  changed = false;
  return was;
}

void TCanvasWindow::LayoutCanvas() {
  const wxSize outer = GetSize();
  // Margins, virtual size and origin all come from LayoutCanvasFor using the window's full size,
  // and the scrollable area is resized to the result.
  const TCanvasLayout layout = LayoutCanvasFor(displayW, displayH, tiledH, tiledV, outer.x, outer.y);
  marginX = layout.marginX;
  marginY = layout.marginY;
  virtualW = layout.virtualW;
  virtualH = layout.virtualH;
  originX = layout.originX;
  originY = layout.originY;
  SetVirtualSize(virtualW, virtualH);
}

bool TCanvasWindow::RebuildDisplay() {
  // No texture, or an empty one, is not a failure; the previous display bitmap stays in place.
  if (!texture) return true;
  const uint32_t w = texture->GetWidth(), h = texture->GetHeight();
  if (w == 0 || h == 0 || !texture->GetPixels()) return true;
  wxImage image = WrapTexture(*texture);
  // Allocation failures return false before displayBitmap is replaced, so the last good display
  // keeps showing.
  if (!image.IsOk()) return false;
  // The image is scaled only away from full size, to at least one pixel per side, so a tiny zoom
  // never asks for a zero-sized image.
  if (zoom != kZoom100)
    image = image.Scale(std::max(ToDisplay(w, zoom), 1), std::max(ToDisplay(h, zoom), 1), wxIMAGE_QUALITY_NORMAL);
  if (!image.IsOk()) return false;
  auto bitmap = std::make_unique<wxBitmap>(BitmapFromImage(image));
  if (!bitmap->IsOk()) return false;

  // The cover follows the selection when there is one and the whole texture otherwise;
  // ProgressCoverRects turns it into display rectangles at the current zoom.
  const TIntRect target = HasSelection() ? selection : WholeRect(w, h);
  const std::vector<TIntRect> cover = ProgressCoverRects(target, progressFirstRow, progressLastRow, zoom);
  if (!cover.empty()) {
    // The memory DC lives only in this block, so the bitmap is deselected before it is stored and
    // drawn.
    wxMemoryDC dc(*bitmap);
    dc.SetBrush(wxBrush(coverPattern));
    dc.SetPen(*wxTRANSPARENT_PEN);
    for (const TIntRect& r : cover) dc.DrawRectangle(r.left, r.top, r.Width(), r.Height());
  }
  displayBitmap = std::move(bitmap);
  // The display size is read from the bitmap actually built; LayoutCanvas and OnPaint rely on it.
  displayW = displayBitmap->GetWidth();
  displayH = displayBitmap->GetHeight();
  return true;
}

void TCanvasWindow::ScrollToUnits(int x, int y) {
  int unitX = 0, unitY = 0;
  GetScrollPixelsPerUnit(&unitX, &unitY);
  unitX = std::max(unitX, 1);
  unitY = std::max(unitY, 1);
  const wxPoint view = GetViewStart();
  const wxSize client = GetClientSize(), virtualSize = GetVirtualSize();
  // Returns -1 for an axis that should stay put, which Scroll leaves unchanged. Otherwise it
  // clamps to the last start that still fills a page: virtual 2000 and client 900 pixels at 20 per
  // unit give 100 units, a page of 45 and a largest start of 55.
  auto limit = [](int value, int current, int total, int page, int unit) {
    if (value == -1 || value == current) return -1;
    const int units = (total + unit - 1) / unit;
    return std::clamp(value, 0, std::max(units - std::max(page / unit, 1), 0));
  };
  const int newX = limit(x, view.x, virtualSize.x, client.x, unitX);
  const int newY = limit(y, view.y, virtualSize.y, client.y, unitY);
  if (newX != -1 || newY != -1) Scroll(newX, newY);
}

bool TCanvasWindow::ShiftTexture(int32_t dx, int32_t dy) {
  if (!texture || texture->GetWidth() == 0 || texture->GetHeight() == 0) return false;
  // The display-pixel shift becomes a texture roll at the current zoom. A shift too small to move
  // a whole texture pixel, or a failed roll, leaves all state untouched and returns false.
  const TIntPoint roll = DisplayShiftToRoll(dx, dy, zoom, texture->GetWidth(), texture->GetHeight());
  if ((roll.x == 0 && roll.y == 0) || !texture->Roll(roll)) return false;
  // The mask follows by what the texture actually moved, whatever the zoom is later.
  const TIntPoint mask = AddRolls({maskShiftX, maskShiftY}, roll, texture->GetWidth(), texture->GetHeight());
  maskShiftX = mask.x;
  maskShiftY = mask.y;
  // The display is rebuilt from the rolled pixels but not repainted; callers decide when to
  // refresh.
  RebuildDisplay();
  return true;
}

void TCanvasWindow::ApplyPendingShift() {
  if (pendingShiftX == 0 && pendingShiftY == 0) return;
  const bool shifted = ShiftTexture(pendingShiftX, pendingShiftY);
  // The pending shift is cleared whether or not the roll happened.
  pendingShiftX = pendingShiftY = 0;
  if (shifted) wxWindow::Refresh();
}

bool TCanvasWindow::AutoScrollTo(int32_t x, int32_t y) {
  int unitX = 0, unitY = 0;
  GetScrollPixelsPerUnit(&unitX, &unitY);
  unitX = std::max(unitX, 1);
  unitY = std::max(unitY, 1);
  // The target display pixel is the margin plus the point at the current zoom, plus 8 pixels past
  // it.
  const int px = marginX + ToDisplay(x, zoom) + 8, py = marginY + ToDisplay(y, zoom) + 8;
  const wxPoint scrolled = CalcScrolledPosition(wxPoint(px, py));
  const wxSize client = GetClientSize();
  const wxPoint view = GetViewStart();
  // For each axis: a target left of or above the client area becomes the first visible unit. A
  // target past the right or bottom scrolls just far enough: position 1000, client 900 and unit 20
  // give 100 / 20 + 1 = 6 units (120 pixels), leaving the target at 880. Otherwise the axis keeps
  // its start.
  auto unitFor = [](int position, int onScreen, int size, int unit, int current) {
    if (onScreen < 0) return position / unit;
    if (onScreen >= size) return (position - size) / unit + 1;
    return current;
  };
  const wxPoint next(unitFor(px, scrolled.x, client.x, unitX, view.x), unitFor(py, scrolled.y, client.y, unitY, view.y));
  // Returns true only when Scroll really moved the view; at the scroll limit the view stays, which
  // ends auto-scrolling in OnRefreshTimer.
  if (next == view) return false;
  Scroll(next);
  return GetViewStart() != view;
}

bool TCanvasWindow::HandlePanDrag(wxMouseEvent& event) {
  // False leaves the event to selection handling. A pan gesture on a texture tiled on neither axis
  // is swallowed with no effect.
  if (!panEnabled || !IsPanGesture(event)) return false;
  if (!tiledH && !tiledV) return true;
  const wxPoint position = event.GetPosition();
  // The first event of a pan, after OnMouseDown reset the last position, only records the start
  // and shows the hand cursor.
  if (lastMouseX == kNoMouse || lastMouseY == kNoMouse) {
    lastMouseX = position.x;
    lastMouseY = position.y;
    SetCursor(*handCursor);
    return true;
  }
  // Only tiled axes move: with horizontal tiling alone, a drag from (400, 300) to (410, 330) adds
  // 10 to pendingShiftX and nothing to Y.
  const int32_t dx = tiledH ? position.x - lastMouseX : 0;
  const int32_t dy = tiledV ? position.y - lastMouseY : 0;
  if (dx == 0 && dy == 0) return true;
  pendingShiftX += dx;
  pendingShiftY += dy;
  lastMouseX = position.x;
  lastMouseY = position.y;
  // Each step that moves sets changed and notifies the listener; the texture itself is rolled
  // later by the timer or by ApplyPendingShift.
  changed = true;
  NotifyListener(kNotifyCanvasPanned);
  return true;
}

TIntPoint TCanvasWindow::TexturePointAt(wxPoint windowPoint) const {
  // Clamped from 0 to the width and height inclusive, so a drag ending past the edge reaches the
  // far edge; for example, the bottom becomes 512 on a 512-high texture.
  const wxPoint p = CalcUnscrolledPosition(windowPoint);
  const int32_t w = static_cast<int32_t>(texture ? texture->GetWidth() : 0);
  const int32_t h = static_cast<int32_t>(texture ? texture->GetHeight() : 0);
  return TIntPoint{std::clamp(ToTexture(p.x - originX, zoom), 0, w), std::clamp(ToTexture(p.y - originY, zoom), 0, h)};
}

void TCanvasWindow::NotifyListener(intptr_t code) {
  // The listener receives this window's id, the code and 0.
  if (listener) listener->Notify(GetId(), code, 0);
}

void TCanvasWindow::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  DoPrepareDC(dc);
  int unitX = 0, unitY = 0;
  GetScrollPixelsPerUnit(&unitX, &unitY);
  const wxSize client = GetClientSize(), virtualSize = GetVirtualSize();
  // The painted area spans the larger of client and virtual size, plus one scroll unit on each
  // axis; the gradient is only needed when the display bitmap does not cover it.
  const int areaW = std::max(client.x, virtualSize.x) + unitX;
  const int areaH = std::max(client.y, virtualSize.y) + unitY;
  if (!displayBitmap || displayW < areaW || displayH < areaH) {
    // Two halves: grey to black down to the middle, then black back to grey.
    dc.GradientFillLinear(wxRect(0, 0, areaW, areaH / 2), kBackgroundGrey, *wxBLACK, wxSOUTH);
    dc.GradientFillLinear(wxRect(0, areaH / 2, areaW, areaH - areaH / 2), *wxBLACK, kBackgroundGrey, wxSOUTH);
  }
  if (!displayBitmap) return;

  dc.DrawBitmap(*displayBitmap, originX, originY);
  const TCanvasLayout layout{marginX, marginY, virtualW, virtualH, originX, originY};
  // Wrapped copies of the opposite edges are blitted from the display bitmap itself, at the places
  // TilingStrips computes from the layout.
  const std::vector<TStripCopy> strips = TilingStrips(displayW, displayH, layout, tiledH, tiledV);
  if (!strips.empty()) {
    wxMemoryDC source;
    source.SelectObjectAsSource(*displayBitmap);
    for (const TStripCopy& s : strips)
      dc.Blit(s.destination.x, s.destination.y, s.size.x, s.size.y, &source, s.source.x, s.source.y);
  }
  if (tiledH || tiledV) {
    // With tiling on, a one-pixel outline in outlineGrey is drawn just outside the texture,
    // between it and the wrapped strips.
    dc.SetPen(wxPen(wxColour(outlineGrey, outlineGrey, outlineGrey), 1, wxPENSTYLE_SOLID));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(originX - 1, originY - 1, displayW + 2, displayH + 2);
  }
  if (HasSelection()) {
    const TIntRect r = SelectionDisplayRect(selection, zoom, displayW, displayH);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // Black solid first, then white dots over it, so the border alternates black and white on any
    // texture.
    for (const wxPen& pen : {wxPen(*wxBLACK, 1, wxPENSTYLE_SOLID), wxPen(*wxWHITE, 1, wxPENSTYLE_DOT)}) {
      dc.SetPen(pen);
      dc.DrawRectangle(originX + r.left, originY + r.top, r.Width(), r.Height());
    }
  }
}

void TCanvasWindow::OnSize(wxSizeEvent& event) {
  const wxSize size = event.GetSize();
  // Zero sizes skip the relayout; Skip lets the scrolled-window base handle the size event too.
  if (size.x != 0 && size.y != 0) {
    LayoutCanvas();
    wxWindow::Refresh();
  }
  event.Skip();
}

void TCanvasWindow::OnRefreshTimer(wxTimerEvent&) {
  // Does the same as ApplyPendingShift, but the repaint is deferred so one tick refreshes at most
  // once.
  bool shifted = false;
  if (pendingShiftX != 0 || pendingShiftY != 0) {
    shifted = ShiftTexture(pendingShiftX, pendingShiftY);
    pendingShiftX = pendingShiftY = 0;
  }
  // Auto-scrolling repeats on every tick while the view still moves, and clears its target once it
  // cannot move.
  if (autoScrollX != -1) {
    if (AutoScrollTo(autoScrollX, autoScrollY)) {
      wxWindow::Refresh();
      return;
    }
    autoScrollX = autoScrollY = -1;
  }
  if (shifted) wxWindow::Refresh();
}

void TCanvasWindow::OnMouseDown(wxMouseEvent& event) {
  // Capturing keeps motion and button-up events arriving when a drag leaves the window.
  if (!HasCapture()) CaptureMouse();
  // Resetting the last pan position makes HandlePanDrag treat this press as the start of a new
  // pan.
  lastMouseX = lastMouseY = kNoMouse;
  if (!HandlePanDrag(event) && selectionEnabled) {
    const TIntPoint p = TexturePointAt(event.GetPosition());
    anchorX = p.x;
    anchorY = p.y;
    // A selection starts as an empty rectangle at the anchor.
    selection = TIntRect{p.x, p.y, p.x, p.y};
    wxWindow::Refresh();
  }
  event.Skip();
}

void TCanvasWindow::OnMouseMotion(wxMouseEvent& event) {
  // While a selection drag runs (anchor set), the selection is the normalized rectangle between
  // anchor and pointer, and the pointer's texture point becomes the timer's auto-scroll target.
  if (anchorX != -1 && anchorY != -1 && selectionEnabled) {
    const TIntPoint p = TexturePointAt(event.GetPosition());
    selection = TIntRect{std::min(p.x, anchorX), std::min(p.y, anchorY), std::max(p.x, anchorX), std::max(p.y, anchorY)};
    autoScrollX = p.x;
    autoScrollY = p.y;
    wxWindow::Refresh();
  } else {
    HandlePanDrag(event);
  }
  event.Skip();
}

void TCanvasWindow::OnMouseUp(wxMouseEvent& event) {
  if (HasCapture()) ReleaseMouse();
  if (anchorX != -1 && anchorY != -1 && selectionEnabled) {
    const TIntPoint p = TexturePointAt(event.GetPosition());
    // Less than 2 texture pixels on either axis clears the selection; for example, anchor x 300
    // released at 301 differs by only 1.
    if (std::abs(p.x - anchorX) < 2 || std::abs(p.y - anchorY) < 2)
      ClearSelection();
    else
      selection = TIntRect{std::min(p.x, anchorX), std::min(p.y, anchorY), std::max(p.x, anchorX), std::max(p.y, anchorY)};
    // Clearing the anchor ends the drag; auto-scroll still brings the release point into view.
    anchorX = anchorY = -1;
    autoScrollX = p.x;
    autoScrollY = p.y;
    wxWindow::Refresh();
  } else {
    // Otherwise the release ends any pan: the last movement is taken, the cross cursor returns,
    // and the start position is reset.
    HandlePanDrag(event);
    SetCursor(*crossCursor);
    lastMouseX = lastMouseY = kNoMouse;
  }
  event.Skip();
}

void TCanvasWindow::OnCaptureLost(wxMouseCaptureLostEvent&) {
  if (HasCapture()) ReleaseMouse();
  lastMouseX = lastMouseY = kNoMouse;
  // Motion and release test both anchors, so clearing anchorX alone ends a selection drag.
  anchorX = -1;
  wxWindow::Refresh();
}

void TCanvasWindow::OnDoubleClick(wxMouseEvent& event) {
  const int32_t fit = GetFitZoom();
  // The toggle threshold lies halfway between fit and maximum. With fit 100 and maximum 300, a
  // zoom above 200 returns to fit and anything else goes to the maximum, which is passed as a zoom
  // code of its own.
  if (zoom > fit + (maxZoom - fit) / 2)
    SetZoom(kZoomFit, 1.0f);
  else
    SetZoom(maxZoom, 1.0f);
  NotifyListener(kNotifyCanvasZoomed);
  event.Skip();
}

void TCanvasWindow::OnMouseWheel(wxMouseEvent& event) {
  // Rotation in notches: 240 with a delta of 120 gives r = 2; the delta is kept at least 1 so the
  // division is never by zero.
  const float r = static_cast<float>(event.GetWheelRotation()) / std::max(event.GetWheelDelta(), 1);
  // A rotation too small to count is ignored, with no notification.
  if (std::fabs(r) <= kFloatEpsilon) return;
  if (hostMode == 1) {
    // In standalone mode the wheel never zooms. Past the fit it moves the view start by client
    // height / 20 scroll units (760 pixels give 38), downward for negative rotation and never
    // above the top.
    if (zoom > GetFitZoom()) {
      const int units = GetClientSize().y / 20;
      Scroll(-1, std::max(GetViewStart().y + (r < 0 ? units : -units), 0));
      wxWindow::Refresh();
    }
    return;
  }
  // Plug-in mode: positive rotation zooms in and negative zooms out, using the notch count as the
  // step's power.
  SetZoom(r > 0 ? kZoomStepIn : kZoomStepOut, std::fabs(r));
  NotifyListener(kNotifyCanvasZoomed);
}

void TCanvasWindow::OnMouseEnter(wxMouseEvent&) {
  // Hovering takes keyboard focus only while the application is active.
  if (wxTheApp && wxTheApp->IsActive()) SetFocus();
}
