/*
 * Turns mouse drags over a scaled picture of a seed image into a repeat cell in image pixels, and
 * draws that cell's grid over the picture. The free functions hold the arithmetic: CellFromDrag
 * maps a drag in view pixels to image pixels, CellViewSize maps the cell back for painting, and
 * CellNeedsHint decides whether the hint box shows. TGridSelectWindow rebuilds its scaled bitmap
 * and centring offsets on each size event. A button press stores the drag's start in dragX and
 * dragY, where -1 means no drag, and motion and release then recompute cell from that start and
 * repaint.
 */
#include "ui/seeds/grid_select_window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <wx/dcbuffer.h>

#include "imaging/bitmap3.h"
#include "imaging/image_types.h"
#include "imaging/utilities.h"
#include "ui/canvas/canvas_pictures.h"
#include "ui/seeds/image_view_drawing.h"
#include "ui/canvas/sample_mean_colour.h"

namespace {

const wxString kGridHint = wxT("If this image has a pattern, click here to select its grid...");

// Extent of a drag on one axis: one pixel less than the distance inside the view.
int DragExtent(int distance, int viewSize) { return distance > 0 && distance < viewSize ? distance - 1 : distance; }

}  // namespace

// The start point stays one edge and the extent grows toward the current point. Example: w 512
// over vw 256 gives kx 2; a drag from 10 to 30 has dx 20 and ex 19, so left is 20 and right is 58.
TGridRect CellFromDrag(int sx, int sy, int x, int y, int vw, int vh, uint32_t w, uint32_t h) {
  const float kx = static_cast<float>(w) / static_cast<float>(vw);
  const float ky = static_cast<float>(h) / static_cast<float>(vh);
  const int dx = std::abs(x - sx);
  const int dy = std::abs(y - sy);
  const int ex = DragExtent(dx, vw);
  const int ey = DragExtent(dy, vh);
  TGridRect cell;
  cell.left = kx * static_cast<float>(x < sx ? sx - ex : sx);
  cell.right = kx * static_cast<float>(x < sx ? sx : sx + ex);
  cell.top = ky * static_cast<float>(y < sy ? sy - ey : sy);
  cell.bottom = ky * static_cast<float>(y < sy ? sy : sy + ey);
  // A drag spanning the whole view on an axis marks that axis as not repeating, giving 0 .. size +
  // 1, which CellNeedsHint then reports because the width exceeds the image.
  if (dx != 0 && dx >= vw) {
    cell.left = 0;
    cell.right = static_cast<float>(w) + 1;
  }
  if (dy != 0 && dy >= vh) {
    cell.top = 0;
    cell.bottom = static_cast<float>(h) + 1;
  }
  return cell;
}

void CellViewSize(const TGridRect& cell, int vw, int vh, uint32_t w, uint32_t h, float& cw, float& ch) {
  // Example: vw 256 over w 512 with a cell 32 image pixels wide gives cw 16, just enough for
  // OnPaint's 16-pixel test to draw grid lines.
  const auto thousandths = [](float pixels) { return std::round(pixels * 1000.0f) / 1000.0f; };
  cw = thousandths(static_cast<float>(vw) / static_cast<float>(w) * (cell.right - cell.left));
  ch = thousandths(static_cast<float>(vh) / static_cast<float>(h) * (cell.bottom - cell.top));
}

// A default all-zero cell and a non-repeating axis both return true. Example: w 512 with a cell
// from 0 to 513 rounds to 513, which is more than 512.
bool CellNeedsHint(const TGridRect& cell, uint32_t w, uint32_t h) {
  const float width = cell.right - cell.left;
  const float height = cell.bottom - cell.top;
  return width <= kFloatEpsilon || height <= kFloatEpsilon || static_cast<float>(w) < RoundAwayFromZero(width) ||
         static_cast<float>(h) < RoundAwayFromZero(height);
}

wxBEGIN_EVENT_TABLE(TGridSelectWindow, wxPanel)
  EVT_PAINT(TGridSelectWindow::OnPaint)
  EVT_SIZE(TGridSelectWindow::OnSize)
  EVT_LEFT_DOWN(TGridSelectWindow::OnMouseDown)
  EVT_MOTION(TGridSelectWindow::OnMouseMotion)
  EVT_LEFT_UP(TGridSelectWindow::OnMouseUp)
  EVT_MOUSE_CAPTURE_LOST(TGridSelectWindow::OnCaptureLost)
wxEND_EVENT_TABLE()

TGridSelectWindow::TGridSelectWindow(TBitmap3U8* image_, const TGridRect& cell_, TGenericObserver* listener_,
                                     wxWindow* parent, wxWindowID id, int side)
    : cell(cell_), listener(listener_), image(image_) {
  // The paint background style is set before the two-step Create, and OnPaint fills the whole
  // client with its gradient every time.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Create(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL, wxT("panel"));
  SetMinSize(wxSize(side, side));
  // The window owns the released cursor and deletes it in the destructor; when none is made, the
  // default cursor stays.
  cursor = MakeCursor(CrossCursorPicture()).release();
  if (cursor != nullptr) SetCursor(*cursor);
  int r = 0, g = 0, b = 0;
  SampleMeanColour(*image, r, g, b);
  // A dark image (mean below 128) gets light grid lines (208) and a light one gets dark lines
  // (32). Example: a mean of (40, 50, 60) gives 50, so the lines are 208.
  gridGrey = (r + g + b) / 3 < 128 ? 208 : 32;
  showHint = CellNeedsHint(cell, image->GetWidth(), image->GetHeight());
}

TGridSelectWindow::~TGridSelectWindow() {
  delete viewBitmap;
  delete cursor;
}

// Gives (0, 0) before the first RebuildView or after scaling failed; SetCellFromDrag treats that
// as no view.
wxSize TGridSelectWindow::GetViewSize() const {
  return viewBitmap != nullptr && viewBitmap->IsOk() ? viewBitmap->GetSize() : wxSize(0, 0);
}

// Keeps an 8-pixel margin on each side and centres the fitted picture in what remains. On failure
// viewBitmap stays set but not Ok, which GetViewSize and OnPaint check.
bool TGridSelectWindow::RebuildView() {
  const wxSize client = GetClientSize();
  const int availableW = client.x - 16;
  const int availableH = client.y - 16;
  const wxSize view = FitImageToBox(image->GetWidth(), image->GetHeight(), availableW, availableH);
  offsetX = (availableW - view.x) / 2 + 8;
  offsetY = (availableH - view.y) / 2 + 8;
  delete viewBitmap;
  viewBitmap = new wxBitmap(MakeScaledBitmap(*image, view.x, view.y));
  return viewBitmap->IsOk();
}

void TGridSelectWindow::SetCellFromDrag(int x, int y) {
  const wxSize view = GetViewSize();
  // Leaving the cell as it is without a view keeps CellFromDrag from dividing by a zero view size.
  if (view.x <= 0 || view.y <= 0) return;
  cell = CellFromDrag(dragX, dragY, x, y, view.x, view.y, image->GetWidth(), image->GetHeight());
}

// The +1 upper bound lets a drag reach past the last view pixel, so its distance can equal the
// view size.
wxPoint TGridSelectWindow::ClampToView(wxPoint point) const {
  const wxSize view = GetViewSize();
  return wxPoint(std::clamp(point.x - offsetX, 0, view.x + 1), std::clamp(point.y - offsetY, 0, view.y + 1));
}

// Capturing the mouse keeps motion and release coming when the pointer leaves the window. The
// first point collapses the cell to the press point and hides the hint.
void TGridSelectWindow::OnMouseDown(wxMouseEvent& event) {
  event.Skip();
  if (!HasCapture()) CaptureMouse();
  showHint = false;
  const wxPoint point = ClampToView(event.GetPosition());
  dragX = point.x;
  dragY = point.y;
  SetCellFromDrag(point.x, point.y);
  Refresh();
}

void TGridSelectWindow::OnMouseMotion(wxMouseEvent& event) {
  event.Skip();
  // Motion with no press in this window (dragX is -1) changes nothing.
  if (dragX == -1) return;
  const wxPoint point = ClampToView(event.GetPosition());
  SetCellFromDrag(point.x, point.y);
  Refresh();
}

void TGridSelectWindow::OnMouseUp(wxMouseEvent& event) {
  event.Skip();
  // A dialog opened by a click elsewhere receives that click's release without holding the
  // capture: release only what is held.
  if (HasCapture()) ReleaseMouse();
  // A release with no matching press has no start point, so it only drops the capture.
  if (dragX == -1) return;
  const wxPoint point = ClampToView(event.GetPosition());
  SetCellFromDrag(point.x, point.y);
  // Resetting the start ends the drag, so later motion is ignored until the next press.
  dragX = dragY = -1;
  Refresh();
}

void TGridSelectWindow::OnCaptureLost(wxMouseCaptureLostEvent&) {
  // The capture is gone already: releasing it here would make the toolkit assert.
  dragX = dragY = -1;
}

void TGridSelectWindow::OnSize(wxSizeEvent& event) {
  // The scaled picture and offsets depend on the client size, so they are rebuilt before the
  // repaint; Skip lets default size handling go on.
  RebuildView();
  Refresh();
  event.Skip();
}

void TGridSelectWindow::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxSize client = GetClientSize();
  FillVerticalGradient(dc, wxRect(client), *wxBLACK, wxColour(54, 54, 54));
  if (viewBitmap == nullptr || !viewBitmap->IsOk()) return;
  dc.DrawBitmap(*viewBitmap, offsetX, offsetY);

  const int vw = viewBitmap->GetWidth();
  const int vh = viewBitmap->GetHeight();
  // View pixels per image pixel on each axis, used to place the cell's image coordinates on the
  // picture.
  const float sx = static_cast<float>(vw) / static_cast<float>(image->GetWidth());
  const float sy = static_cast<float>(vh) / static_cast<float>(image->GetHeight());
  float cw, ch;
  CellViewSize(cell, vw, vh, image->GetWidth(), image->GetHeight(), cw, ch);
  if (cw >= 1 || ch >= 1) {
    dc.SetPen(wxPen(wxColour(gridGrey, gridGrey, gridGrey), 1, wxPENSTYLE_SOLID));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    const float x0 = sx * cell.left;
    const float y0 = sy * cell.top;
    // Grid lines are drawn only when cells are at least 16 view pixels apart on that axis; below
    // that only the cell outline shows.
    if (ch >= 16) {
      // The phase puts lines on cell boundaries: y0 40 with ch 16 gives py 8, so lines fall at
      // offsets 8, 24, 40 and so on. The k == 0 test makes at least one pass.
      const float py = std::fmod(y0, ch);
      for (int k = 0; k == 0 || static_cast<float>(k) * ch < static_cast<float>(vh); ++k) {
        const int y = static_cast<int>(std::floor(static_cast<float>(offsetY) + py + static_cast<float>(k) * ch));
        if (y >= offsetY && y <= offsetY + vh)
          dc.DrawLine(std::max(0, offsetX - 4), y, std::min(client.x, offsetX + vw + 4), y);
      }
    }
    if (cw >= 16) {
      const float px = std::fmod(x0, cw);
      for (int k = 0; k == 0 || static_cast<float>(k) * cw < static_cast<float>(vw); ++k) {
        const int x = static_cast<int>(std::floor(static_cast<float>(offsetX) + px + static_cast<float>(k) * cw));
        if (x >= offsetX && x <= offsetX + vw)
          dc.DrawLine(x, std::max(0, offsetY - 4), x, std::min(client.y, offsetY + vh + 4));
      }
    }
    // Corners are floored to whole view pixels, and the +1 in the rectangle's size takes in the
    // right and bottom edge pixels.
    const int left = static_cast<int>(std::floor(x0));
    const int right = static_cast<int>(std::floor(x0 + cw));
    const int top = static_cast<int>(std::floor(y0));
    const int bottom = static_cast<int>(std::floor(y0 + ch));
    DrawRectangleTwice(dc, wxRect(offsetX + left, offsetY + top, right - left + 1, bottom - top + 1));
  }
  // The hint is drawn last so it lies over the picture and the grid.
  if (showHint) DrawHintBox(dc, client, kGridHint);
}
