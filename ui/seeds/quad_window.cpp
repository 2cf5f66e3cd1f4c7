/*
 * Lets the user drag the four corners of a quad over a scaled copy of the image and shows the
 * result warped straight. The free functions compare and hit-test quads, and TQuadViewMapping
 * converts between image and view pixels with clamping. RebuildViews lays out both scaled bitmaps,
 * but it warps the preview only when previewDirty is set. Mouse handlers pick and move the nearest
 * corner under capture and mark the preview dirty on release. UpdateMode then chooses between the
 * original and the preview from the pointer and Shift, notifies the listener and repaints.
 */
#include "ui/seeds/quad_window.h"

#include <algorithm>
#include <cmath>

#include <wx/dcbuffer.h>
#include <wx/utils.h>

#include "imaging/bitmap3.h"
#include "seed_analysis/seed_straighten.h"
#include "ui/frame/generic_observer.h"
#include "ui/canvas/canvas_pictures.h"
#include "ui/seeds/image_view_drawing.h"
#include "ui/canvas/sample_mean_colour.h"

namespace {

// The ratio argument passed to CalcStraightenedSize when sizing the preview.
constexpr float kPreviewMaxRatio = 5.0f;
// Side of each corner handle's square, in view pixels.
constexpr int kHandleSide = 10;
// Drawn over the original view while the quad is still the untouched whole image.
const wxString kCornerHint = wxT("If the image elements are not aligned with the sides, move the 4 corner points to "
                           "straighten...");

}  // namespace

// Corner order is top-left, top-right, bottom-left, bottom-right; OnPaint's outline relies on it.
TQuad WholeImageQuad(uint32_t w, uint32_t h) {
  const auto iw = static_cast<int32_t>(w);
  const auto ih = static_cast<int32_t>(h);
  return TQuad{{{0, 0}, {iw, 0}, {0, ih}, {iw, ih}}};
}

// Exact comparison of all four corners. OnPaint and RebuildViews use it to test for the
// whole-image quad, which needs no warp.
bool SameQuad(const TQuad& a, const TQuad& b) {
  for (int i = 0; i < 4; ++i)
    if (a.corner[i].x != b.corner[i].x || a.corner[i].y != b.corner[i].y) return false;
  return true;
}

// Squared distances in 64 bits avoid overflow. The strict < keeps the earlier corner on a tie, so
// (50, 0) between (0, 0) and (100, 0) picks corner 0.
int NearestCorner(const TQuad& quad, TIntPoint p) {
  int nearest = 0;
  int64_t best = INT64_MAX;
  for (int i = 0; i < 4; ++i) {
    const int64_t dx = quad.corner[i].x - p.x;
    const int64_t dy = quad.corner[i].y - p.y;
    const int64_t distance = dx * dx + dy * dy;
    if (distance < best) {
      best = distance;
      nearest = i;
    }
  }
  return nearest;
}

// Scales by view over image size, then clamps into 0 .. view size before flooring and adding the
// offset. With w 200 and viewW 400, x 50 maps to viewX + 100, and x -10 maps to viewX.
wxPoint TQuadViewMapping::ImageToView(TIntPoint p) const {
  const float x = std::min(std::max(static_cast<float>(viewW) / static_cast<float>(w) * static_cast<float>(p.x), 0.0f),
                           static_cast<float>(viewW));
  const float y = std::min(std::max(static_cast<float>(viewH) / static_cast<float>(h) * static_cast<float>(p.y), 0.0f),
                           static_cast<float>(viewH));
  return wxPoint(static_cast<int>(std::floor(x)) + viewX, static_cast<int>(std::floor(y)) + viewY);
}

// The inverse of ImageToView. Clamping to 0 .. w, not w - 1, lets a drag past the view's edge
// reach the image's edge, where WholeImageQuad places its corners.
TIntPoint TQuadViewMapping::ViewToImage(wxPoint p) const {
  const float x = std::min(
      std::max(static_cast<float>(w) / static_cast<float>(viewW) * static_cast<float>(p.x - viewX), 0.0f),
      static_cast<float>(w));
  const float y = std::min(
      std::max(static_cast<float>(h) / static_cast<float>(viewH) * static_cast<float>(p.y - viewY), 0.0f),
      static_cast<float>(h));
  return TIntPoint{static_cast<int32_t>(std::floor(x)), static_cast<int32_t>(std::floor(y))};
}

wxBEGIN_EVENT_TABLE(TQuadWindow, wxPanel)
  EVT_PAINT(TQuadWindow::OnPaint)
  EVT_SIZE(TQuadWindow::OnSize)
  EVT_LEFT_DOWN(TQuadWindow::OnMouseDown)
  EVT_MOTION(TQuadWindow::OnMouseMotion)
  EVT_LEFT_UP(TQuadWindow::OnMouseUp)
  EVT_MOUSE_CAPTURE_LOST(TQuadWindow::OnCaptureLost)
  EVT_ENTER_WINDOW(TQuadWindow::OnMouseEnter)
  EVT_LEAVE_WINDOW(TQuadWindow::OnMouseLeave)
  EVT_KEY_DOWN(TQuadWindow::OnKeyDown)
  EVT_KEY_UP(TQuadWindow::OnKeyUp)
wxEND_EVENT_TABLE()

TQuadWindow::TQuadWindow(TBitmap3U8* image_, const TQuad& quad_, TGenericObserver* listener_, wxWindow* parent,
                         wxWindowID id, int side)
    : quad(quad_), listener(listener_), image(image_) {
  // Set before Create. OnPaint covers the whole client itself with a buffered DC, so no background
  // needs erasing.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Create(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL, wxT("panel"));
  SetMinSize(wxSize(side, side));
  // Without a cursor the window keeps its default one.
  cursor = MakeCursor(CrossCursorPicture()).release();
  if (cursor != nullptr) SetCursor(*cursor);
  // The buffer starts at 1 x 1. If even that fails, previewBuffer stays null, and RebuildViews
  // then always returns false and builds no views.
  previewBuffer = new TBitmap3U8();
  if (!previewBuffer->Create(1, 1)) {
    delete previewBuffer;
    previewBuffer = nullptr;
  }
  // Only a quad equal to the whole image starts with the corner hint shown.
  untouched = SameQuad(quad, WholeImageQuad(image->GetWidth(), image->GetHeight()));
  int r = 0, g = 0, b = 0;
  SampleMeanColour(*image, r, g, b);
  // Handles contrast with the image's mean brightness: a bright image gets fill 32 with outline
  // 208, a dark one the reverse.
  const bool bright = (r + g + b) / 3 > 127;
  handleFill = bright ? 32 : 208;
  handleOutline = bright ? 208 : 32;
}

TQuadWindow::~TQuadWindow() {
  delete originalView;
  delete previewBuffer;
  delete previewView;
  delete cursor;
}

// Only meaningful after RebuildViews has set the view rectangle.
TQuadViewMapping TQuadWindow::Mapping() const {
  return TQuadViewMapping{viewX, viewY, viewW, viewH, image->GetWidth(), image->GetHeight()};
}

// Clears the hint and warps the new quad straight away, without waiting for the preview to be
// shown.
void TQuadWindow::ResetQuad(const TQuad& newQuad) {
  quad = newQuad;
  previewDirty = true;
  untouched = false;
  RebuildViews();
  Refresh();
}

// Both views fit the client less a 16-pixel margin on each side and are centred. When the preview
// is clean, its aspect comes from the buffer's current size, so a resize only rescales and never
// warps again. For example, available 400 x 300 with a straightened 200 x 100 first gives pw 600.
// That is too wide, so the result is 400 x 200.
bool TQuadWindow::RebuildViews() {
  if (image == nullptr || previewBuffer == nullptr) return false;
  const wxSize client = GetClientSize();
  const int availableW = client.x - 32;
  const int availableH = client.y - 32;
  const wxSize view = FitImageToBox(image->GetWidth(), image->GetHeight(), availableW, availableH);
  viewW = view.x;
  viewH = view.y;
  viewX = (availableW - viewW) / 2 + 16;
  viewY = (availableH - viewH) / 2 + 16;
  delete originalView;
  originalView = new wxBitmap(MakeScaledBitmap(*image, viewW, viewH));

  uint32_t outW = previewBuffer->GetWidth();
  uint32_t outH = previewBuffer->GetHeight();
  if (previewDirty)
    CalcStraightenedSize(outW, outH, kPreviewMaxRatio, quad.corner[0], quad.corner[1], quad.corner[2], quad.corner[3]);
  // Corners dragged onto one point straighten to 0 x 0: fit at least one pixel each way.
  const int64_t ow = std::max<uint32_t>(outW, 1);
  const int64_t oh = std::max<uint32_t>(outH, 1);
  int64_t pw = ow * availableH / oh;
  int64_t ph = availableH;
  if (pw > availableW) {
    pw = availableW;
    ph = oh * availableW / ow;
  }
  // At least 4 x 4, whatever the straightened shape.
  previewW = static_cast<int32_t>(std::max<int64_t>(pw, 4));
  previewH = static_cast<int32_t>(std::max<int64_t>(ph, 4));
  previewX = (availableW - previewW) / 2 + 16;
  previewY = (availableH - previewH) / 2 + 16;

  if (previewDirty) {
    // A busy cursor is shown while the warp runs.
    wxBusyCursor busy;
    previewDirty = false;
    const uint32_t max = static_cast<uint32_t>(image->GetMaxValue());
    // The whole-image quad is copied at full size and not warped; MakeScaledBitmap below scales
    // either buffer to the preview size.
    if (!SameQuad(quad, WholeImageQuad(image->GetWidth(), image->GetHeight()))) {
      if (!previewBuffer->CreateReuse(static_cast<uint32_t>(previewW), static_cast<uint32_t>(previewH), max))
        return false;
      WarpQuadToBitmap(*previewBuffer, true, quad.corner[0], quad.corner[1], quad.corner[2], quad.corner[3], *image);
    } else {
      if (!previewBuffer->CreateReuse(image->GetWidth(), image->GetHeight(), max)) return false;
      previewBuffer->CopyFrom(*image);
    }
  }
  delete previewView;
  previewView = new wxBitmap(MakeScaledBitmap(*previewBuffer, previewW, previewH));
  return true;
}

// Does nothing during a drag. Showing the original, it switches to the preview when Shift is down
// or the pointer is outside. Showing the preview, it switches back whenever the pointer is inside.
// Only the switch to the preview rebuilds, because that is where a dirty preview gets warped. It
// returns whether the mode changed.
bool TQuadWindow::UpdateMode() {
  if (dragCorner != -1) return false;
  const bool shift = wxGetKeyState(WXK_SHIFT);
  if ((shift || !pointerInside) && showOriginal) {
    showOriginal = false;
    if (listener != nullptr) listener->Notify(GetId(), kNotifyQuadShowStraightened, 0);
    RebuildViews();
    Refresh();
    return true;
  }
  if (pointerInside && !showOriginal) {
    showOriginal = true;
    if (listener != nullptr) listener->Notify(GetId(), kNotifyQuadShowUnstraightened, 0);
    Refresh();
    return true;
  }
  return false;
}

void TQuadWindow::OnMouseDown(wxMouseEvent& event) {
  // Skip lets other handlers, including the default ones, still get the event.
  event.Skip();
  // Captures only when not already held, so one ReleaseMouse in OnMouseUp balances it.
  if (!HasCapture()) CaptureMouse();
  untouched = false;
  const TIntPoint p = Mapping().ViewToImage(event.GetPosition());
  // The nearest corner jumps to the press point at once and becomes the one the drag moves.
  dragCorner = NearestCorner(quad, p);
  quad.corner[dragCorner] = p;
  Refresh();
}

void TQuadWindow::OnMouseMotion(wxMouseEvent& event) {
  event.Skip();
  if (dragCorner == -1) {
    // GTK reports the pointer leaving when the capture starts but not coming back when it
    // ends: a motion without a drag means the pointer is inside.
    if (!pointerInside) {
      pointerInside = true;
      UpdateMode();
    }
    return;
  }
  // Only the corner moves during a drag; the warp waits for the release.
  quad.corner[dragCorner] = Mapping().ViewToImage(event.GetPosition());
  Refresh();
}

void TQuadWindow::OnMouseUp(wxMouseEvent& event) {
  event.Skip();
  // A dialog opened by a click elsewhere receives that click's release without holding the
  // capture: release only what is held.
  if (HasCapture()) ReleaseMouse();
  if (dragCorner == -1) return;
  quad.corner[dragCorner] = Mapping().ViewToImage(event.GetPosition());
  dragCorner = -1;
  // The new quad is warped only when the preview is next shown, in RebuildViews.
  previewDirty = true;
  // Recomputed from the release point because leave and enter events around a capture can be
  // missed.
  pointerInside = wxRect(GetClientSize()).Contains(event.GetPosition());
  UpdateMode();
  Refresh();
}

void TQuadWindow::OnCaptureLost(wxMouseCaptureLostEvent&) {
  // The capture is gone already: releasing it here would make the toolkit assert.
  if (dragCorner != -1) {
    previewDirty = true;
    dragCorner = -1;
  }
  UpdateMode();
}

void TQuadWindow::OnMouseEnter(wxMouseEvent& event) {
  event.Skip();
  pointerInside = true;
  UpdateMode();
}

void TQuadWindow::OnMouseLeave(wxMouseEvent& event) {
  event.Skip();
  pointerInside = false;
  UpdateMode();
}

void TQuadWindow::OnKeyDown(wxKeyEvent& event) {
  event.Skip();
  // Either test catches Shift itself being pressed. Only a shown original needs to switch.
  if ((event.ShiftDown() || event.GetKeyCode() == WXK_SHIFT) && showOriginal) UpdateMode();
}

void TQuadWindow::OnKeyUp(wxKeyEvent& event) {
  event.Skip();
  // Escape's release goes to the listener; any other release, Shift's included, re-evaluates the
  // mode.
  if (event.GetKeyCode() == WXK_ESCAPE) {
    if (listener != nullptr) listener->Notify(GetId(), kNotifyQuadEscapeReleased, 0);
  } else {
    UpdateMode();
  }
}

void TQuadWindow::OnSize(wxSizeEvent& event) {
  // Rebuilds at the new size, which warps again only if a warp was already pending.
  event.Skip();
  RebuildViews();
  Refresh();
}

void TQuadWindow::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxSize client = GetClientSize();
  FillVerticalGradient(dc, wxRect(client), *wxBLACK, wxColour(54, 54, 54));
  // The preview carries no handles or hint.
  if (!showOriginal) {
    if (previewView != nullptr && previewView->IsOk()) dc.DrawBitmap(*previewView, previewX, previewY);
    return;
  }
  if (originalView == nullptr || !originalView->IsOk()) return;
  dc.DrawBitmap(*originalView, viewX, viewY);
  const TQuadViewMapping mapping = Mapping();
  wxPoint corners[4];
  for (int i = 0; i < 4; ++i) corners[i] = mapping.ImageToView(quad.corner[i]);
  dc.SetPen(wxPen(wxColour(handleOutline, handleOutline, handleOutline), 1, wxPENSTYLE_SOLID));
  dc.SetBrush(wxBrush(wxColour(handleFill, handleFill, handleFill)));
  for (const wxPoint& corner : corners)
    dc.DrawRectangle(corner.x - kHandleSide / 2, corner.y - kHandleSide / 2, kHandleSide, kHandleSide);
  // Order 0, 1, 3, 2 walks the border, because the corners are stored top-left, top-right,
  // bottom-left, bottom-right.
  const wxPoint outline[5] = {corners[0], corners[1], corners[3], corners[2], corners[0]};
  DrawLinesTwice(dc, 5, outline);
  // The hint is drawn last, over the image and the handles.
  if (untouched) DrawHintBox(dc, client, kCornerHint);
}
