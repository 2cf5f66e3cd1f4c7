/*
 * Shows one borrowed 24-bit map in a panel through a single pre-scaled bitmap that is rebuilt only
 * when the image or the zoom changes, and OnPaint draws it at offsetX_/offsetY_ over a gradient.
 * SetZoom turns its anchor into a full-resolution image point before changing zoom_, rebuilds the
 * bitmap, puts the offsets back so that point stays put, then lets ClampOffsets centre each axis
 * that fits or hold a larger one within the margin. Drags only add up deltas in
 * pendingPanX_/pendingPanY_, and the pan timer hands them to ScrollView, so a drag scrolls at most
 * once per tick. GetViewState and SetViewState express zoom and scroll as fixed-point fractions so
 * another viewer can copy a view.
 */
#include "ui/material3d/image_pan_zoom_window.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/cursor.h>
#include <wx/dcbuffer.h>
#include <wx/image.h>

#include "imaging/bitmap3.h"
#include "ui/frame/bitmap_from_image.h"
#include "ui/material3d/preview_cursors.h"

namespace {

// Drag movement builds up between ticks of this period and is applied all at once on each tick.
constexpr int kPanPeriodMs = 100;
constexpr float kZoomInStep = 1.1235955f;  // the inverse of kZoomOutStep
constexpr float kZoomOutStep = 0.89f;

// Clamps in 64 bits before narrowing to int; when low exceeds high the result is low.
int Clamp(int64_t value, int64_t low, int64_t high) {
  return static_cast<int>(std::max(low, std::min(value, high)));
}

// Side of the scaled bitmap; never 0 pixels.
int ScaledSide(uint32_t side, int zoom) {
  // Computed in 64 bits so side times zoom cannot overflow; for example 2048 at zoom 0x10000 gives
  // 2048 * 0x10000 / 0x40000 = 512.
  return static_cast<int>(std::max<uint64_t>(1, static_cast<uint64_t>(side) * static_cast<uint32_t>(zoom) / 0x40000));
}

// Offset that keeps a bitmap larger than the client within the margin past either end.
int LimitScroll(int64_t offset, int client, int extent) {
  // The allowed range is [client - extent - 8, 8]; for a 2048-pixel bitmap in a 528-pixel client
  // that is [-1528, 8].
  return Clamp(offset, client - extent - TImagePanZoomWindow::kMargin, TImagePanZoomWindow::kMargin);
}

bool AnyButtonDown(const wxMouseEvent& event) {
  return event.LeftIsDown() || event.MiddleIsDown() || event.RightIsDown();
}

}  // namespace

// Any mouse button starts a drag, and every button release ends one.
wxBEGIN_EVENT_TABLE(TImagePanZoomWindow, wxPanel)
  EVT_PAINT(TImagePanZoomWindow::OnPaint)
  EVT_SIZE(TImagePanZoomWindow::OnSize)
  EVT_TIMER(TImagePanZoomWindow::kPanTimerId, TImagePanZoomWindow::OnPanTimer)
  EVT_LEFT_DOWN(TImagePanZoomWindow::OnButtonDown)
  EVT_MIDDLE_DOWN(TImagePanZoomWindow::OnButtonDown)
  EVT_RIGHT_DOWN(TImagePanZoomWindow::OnButtonDown)
  EVT_LEFT_UP(TImagePanZoomWindow::OnButtonUp)
  EVT_MIDDLE_UP(TImagePanZoomWindow::OnButtonUp)
  EVT_RIGHT_UP(TImagePanZoomWindow::OnButtonUp)
  EVT_LEFT_DCLICK(TImagePanZoomWindow::OnLeftDClick)
  EVT_MOTION(TImagePanZoomWindow::OnMotion)
  EVT_MOUSEWHEEL(TImagePanZoomWindow::OnMouseWheel)
  EVT_MOUSE_CAPTURE_LOST(TImagePanZoomWindow::OnCaptureLost)
  EVT_ENTER_WINDOW(TImagePanZoomWindow::OnEnterWindow)
  EVT_LEAVE_WINDOW(TImagePanZoomWindow::OnLeaveWindow)
wxEND_EVENT_TABLE()

TImagePanZoomWindow::TImagePanZoomWindow(wxWindowID id, wxWindow* parent)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, "panel"),
      panTimer_(this, kPanTimerId) {
  // OnPaint covers the whole client itself, so no background erase is needed, and
  // wxAutoBufferedPaintDC expects this style.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  openHandCursor_ = CreateOpenHandCursor();
  closedHandCursor_ = CreateClosedHandCursor();
  SetCursor(*openHandCursor_);
  // The timer ticks for the window's whole life, whether or not a drag is on.
  panTimer_.Start(kPanPeriodMs);
}

TImagePanZoomWindow::~TImagePanZoomWindow() {
  // Stopping the timer first means no tick can reach a window that is being torn down.
  panTimer_.Stop();
  delete displayBitmap_;
}

bool TImagePanZoomWindow::SetImage(const TBitmap3U8* image) {
  if (image == nullptr) {
    image_ = nullptr;
    delete displayBitmap_;
    displayBitmap_ = nullptr;
    bitmapWidth_ = bitmapHeight_ = 0;
    Refresh();
    return true;
  }
  image_ = image;
  const bool result = RebuildDisplayBitmap();
  // In fit mode a new map is refitted to the window; otherwise zoom_ is kept and only the offsets
  // are pulled into range for the new bitmap size.
  if (fitMode_) SetZoom(kZoomFit, nullptr, nullptr, 1.0f);
  else ClampOffsets();
  Refresh();
  return result;
}

void TImagePanZoomWindow::SetFitMode() { fitMode_ = true; }

int TImagePanZoomWindow::GetFitZoom() const {
  const wxSize client = GetClientSize();
  // Below 17 pixels the client has no room left after the two 8-pixel margins, so full size is
  // used.
  if (image_ == nullptr || client.x < 17 || client.y < 17) return kFullZoom;
  const int64_t width = image_->GetWidth();
  const int64_t height = image_->GetHeight();
  if (width == 0 || height == 0) return kFullZoom;
  // Fitted width is the smaller of the width available and the width that fills the available
  // height. For 2048 x 1024 in 528 x 400 it is min(512, 2048 * 384 / 1024 = 768) = 512, giving a
  // zoom of 512 * 0x40000 / 2048 = 0x10000; the clamp keeps the zoom between 1 and 100 %.
  const int64_t fitted = std::min<int64_t>(client.x - 16, width * (client.y - 16) / height);
  return Clamp(fitted * kFullZoom / width, 1, kFullZoom);
}

bool TImagePanZoomWindow::RebuildDisplayBitmap() {
  if (image_ == nullptr) return true;
  const int width = static_cast<int>(image_->GetWidth());
  const int height = static_cast<int>(image_->GetHeight());
  // A zero-sized map yields false, and the old bitmap stays in place.
  if (width <= 0 || height <= 0) return false;
  // The toolkit image borrows the pixels (static data: it never frees them); a map with
  // padded rows is first packed tightly, as the toolkit needs.
  std::vector<unsigned char> packed;
  auto* pixels = static_cast<unsigned char*>(image_->GetPixels());
  // Rows padded past 3 bytes per pixel are copied into a tight buffer that lives until this method
  // returns.
  if (image_->GetStride() != static_cast<uint32_t>(width) * 3) {
    packed.resize(static_cast<size_t>(width) * 3 * height);
    for (int y = 0; y < height; ++y)
      std::memcpy(&packed[static_cast<size_t>(y) * width * 3], image_->RowPtr(y), static_cast<size_t>(width) * 3);
    pixels = packed.data();
  }
  wxImage wrapped(width, height, pixels, true);
  if (!wrapped.IsOk()) return false;
  // At 100 % the pixels are used as they are; any other zoom resamples once to ScaledSide in each
  // direction.
  wxImage scaled = zoom_ == kFullZoom
                       ? wrapped
                       : wrapped.Scale(ScaledSide(width, zoom_), ScaledSide(height, zoom_), wxIMAGE_QUALITY_NORMAL);
  if (!scaled.IsOk()) return false;
  auto* bitmap = new wxBitmap(BitmapFromImage(scaled));
  if (!bitmap->IsOk()) {
    delete bitmap;
    return false;
  }
  // The old bitmap is replaced only after the new one has been built, so every failure above keeps
  // the previous picture.
  delete displayBitmap_;
  displayBitmap_ = bitmap;
  bitmapWidth_ = bitmap->GetWidth();
  bitmapHeight_ = bitmap->GetHeight();
  return true;
}

// An axis that fits is centred, e.g. 256 pixels in 400 gives (400 - 256) / 2 = 72; an axis larger
// than the client is held within LimitScroll.
void TImagePanZoomWindow::ClampOffsets() {
  const wxSize client = GetClientSize();
  offsetX_ = bitmapWidth_ > client.x ? LimitScroll(offsetX_, client.x, bitmapWidth_) : (client.x - bitmapWidth_) / 2;
  offsetY_ = bitmapHeight_ > client.y ? LimitScroll(offsetY_, client.y, bitmapHeight_) : (client.y - bitmapHeight_) / 2;
}

// Worked case: the map is at 0x10000 with offset 8 and the anchor is at x 300, so ix = (300 - 8 -
// 8) * 4 = 1136. At full zoom the new offset is 300 - 1136 - 8 = -844, which keeps image column
// 1136 at client x 292, 8 pixels left of the anchor.
bool TImagePanZoomWindow::SetZoom(int code, const int* anchorX, const int* anchorY, float power) {
  if (image_ == nullptr) return true;
  const wxSize client = GetClientSize();
  const int ax = anchorX != nullptr ? *anchorX : client.x / 2;
  const int ay = anchorY != nullptr ? *anchorY : client.y / 2;
  // Image point under the anchor, in full-resolution pixels.
  const int64_t ix = (static_cast<int64_t>(ax - offsetX_ - kMargin) << 18) / zoom_;
  const int64_t iy = (static_cast<int64_t>(ay - offsetY_ - kMargin) << 18) / zoom_;
  const int fit = GetFitZoom();
  // Power is held between 0.1 and 20 steps, so a tiny wheel turn still counts as a tenth of a
  // step.
  const float steps = std::clamp(power, 0.1f, 20.0f);
  if (code == kZoomFit) {
    zoom_ = fit;
  } else if (code == kZoomIn) {
    const float zoomed = std::pow(kZoomInStep, steps) * static_cast<float>(zoom_);
    // Once the result passes just below 0x40000 it snaps to exactly full size; zooming in has no
    // upper bound beyond that snap.
    zoom_ = zoomed > 0x3FFFF ? kFullZoom : static_cast<int>(zoomed);
  } else if (code == kZoomOut) {
    // Zooming out never goes below the fit zoom.
    zoom_ = std::max(fit, static_cast<int>(std::pow(kZoomOutStep, steps) * static_cast<float>(zoom_)));
  } else if (code == kFullZoom) {
    zoom_ = kFullZoom;
  } else if (code >= 0) {
    zoom_ = Clamp(fit + static_cast<int64_t>(kFullZoom - fit) * code / kFullZoom, fit, kFullZoom);
  }
  // Fit mode follows the result, so wheeling all the way back out puts the window into fit mode
  // again.
  fitMode_ = zoom_ == fit;
  const bool result = RebuildDisplayBitmap();
  // The anchor is restored only when the bitmap overflows the client on some axis; ClampOffsets
  // then centres any axis that fits.
  if (bitmapWidth_ > client.x || bitmapHeight_ > client.y) {
    offsetX_ = LimitScroll(ax - ix * zoom_ / kFullZoom - kMargin, client.x, bitmapWidth_);
    offsetY_ = LimitScroll(ay - iy * zoom_ / kFullZoom - kMargin, client.y, bitmapHeight_);
  }
  ClampOffsets();
  Refresh();
  return result;
}

void TImagePanZoomWindow::GetViewState(int& zoomFraction, int& scrollX, int& scrollY) const {
  const int fit = GetFitZoom();
  // Zoom is reported as a fraction of the way from fit to full, and as full when the two are
  // equal.
  zoomFraction = fit == kFullZoom
                     ? kFullZoom
                     : Clamp(static_cast<int64_t>(zoom_ - fit) * kFullZoom / (kFullZoom - fit), 0, kFullZoom);
  const wxSize client = GetClientSize();
  auto fraction = [](int offset, int client, int extent) {
    // c is the offset at the far end of the scroll. When it equals kMargin (client minus extent is
    // 16) the axis has no scroll range and -1 is returned. At the fit zoom a 256-pixel height in a
    // 400-pixel client gives c = 136, so offset 72 reports (72 - 136) * 0x40000 / (8 - 136) =
    // 0x20000.
    const int c = client - extent - kMargin;
    if (c == kMargin) return -1;
    return Clamp(static_cast<int64_t>(offset - c) * kFullZoom / (kMargin - c), 0, kFullZoom);
  };
  scrollX = fraction(offsetX_, client.x, bitmapWidth_);
  scrollY = fraction(offsetY_, client.y, bitmapHeight_);
}

void TImagePanZoomWindow::SetViewState(int zoomFraction, int scrollX, int scrollY) {
  // The zoom is applied before the scroll fractions are checked, so a -1 still changes the zoom.
  SetZoom(zoomFraction, nullptr, nullptr, 1.0f);
  const wxSize client = GetClientSize();
  auto target = [](int fraction, int client, int extent) {
    // This undoes the fraction above: 0 maps to the far end e, full maps to kMargin, and the clamp
    // holds the result between those two ends.
    const int e = client - extent - kMargin;
    return Clamp(static_cast<int64_t>(fraction) * (kMargin - e) / kFullZoom + e, std::min(e, kMargin),
                 std::max(e, kMargin));
  };
  // A -1 on either axis leaves both axes unscrolled.
  if (scrollX == -1 || scrollY == -1) return;
  ScrollView(target(scrollX, client.x, bitmapWidth_) - offsetX_, target(scrollY, client.y, bitmapHeight_) - offsetY_);
}

void TImagePanZoomWindow::ScrollView(int dx, int dy) {
  const wxSize client = GetClientSize();
  // Only an axis larger than the client moves; an axis that fits stays centred.
  if (bitmapWidth_ > client.x) offsetX_ = LimitScroll(static_cast<int64_t>(offsetX_) + dx, client.x, bitmapWidth_);
  if (bitmapHeight_ > client.y) offsetY_ = LimitScroll(static_cast<int64_t>(offsetY_) + dy, client.y, bitmapHeight_);
  Refresh();
}

void TImagePanZoomWindow::DragStep(const wxMouseEvent& event) {
  const wxSize client = GetClientSize();
  // A map that fits on both axes ignores drags, and so does an event with no button held.
  if (bitmapWidth_ <= client.x && bitmapHeight_ <= client.y) return;
  if (!AnyButtonDown(event)) return;
  // The first event of a drag only records the position, so no jump from an earlier drag is
  // counted.
  if (lastX_ != kUnset) {
    pendingPanX_ += event.GetX() - lastX_;
    pendingPanY_ += event.GetY() - lastY_;
  }
  lastX_ = event.GetX();
  lastY_ = event.GetY();
}

void TImagePanZoomWindow::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxSize client = GetClientSize();
  // Black at the top shading to grey 54 at the bottom.
  dc.GradientFillLinear(wxRect(client), wxColour(0, 0, 0), wxColour(54, 54, 54), wxSOUTH);
  if (displayBitmap_ != nullptr) dc.DrawBitmap(*displayBitmap_, offsetX_, offsetY_, false);
}

void TImagePanZoomWindow::OnSize(wxSizeEvent&) {
  // A window grown so far that the current zoom falls below the new fit zoom is refitted even
  // outside fit mode.
  if (fitMode_ || zoom_ < GetFitZoom()) SetZoom(kZoomFit, nullptr, nullptr, 1.0f);
  else ClampOffsets();
  Refresh();
}

void TImagePanZoomWindow::OnPanTimer(wxTimerEvent&) {
  // With nothing pending the tick does nothing and causes no repaint.
  if (pendingPanX_ == 0 && pendingPanY_ == 0) return;
  ScrollView(pendingPanX_, pendingPanY_);
  pendingPanX_ = pendingPanY_ = 0;
  Refresh();
}

void TImagePanZoomWindow::OnButtonDown(wxMouseEvent& event) {
  // Capture keeps motion events coming while the pointer is outside the window.
  if (!HasCapture()) CaptureMouse();
  SetCursor(*closedHandCursor_);
  dragStartX_ = event.GetX();
  dragStartY_ = event.GetY();
  lastX_ = lastY_ = kUnset;
  DragStep(event);
  event.Skip();
}

void TImagePanZoomWindow::OnButtonUp(wxMouseEvent& event) {
  if (HasCapture()) ReleaseMouse();
  // The final step adds movement only if the release event still reports some button down.
  if (IsDragging()) DragStep(event);
  dragStartX_ = dragStartY_ = -1;
  SetCursor(*openHandCursor_);
  event.Skip();
}

void TImagePanZoomWindow::OnMotion(wxMouseEvent& event) {
  if (IsDragging()) DragStep(event);
}

void TImagePanZoomWindow::OnLeftDClick(wxMouseEvent& event) {
  const int fit = GetFitZoom();
  // Above the midpoint between fit and full the map is fitted; otherwise it goes to full size
  // anchored at the click. When fit equals full the full-size branch is taken and the centred map
  // does not move.
  if (zoom_ > fit + (kFullZoom - fit) / 2) {
    SetZoom(kZoomFit, nullptr, nullptr, 1.0f);
  } else {
    const int x = event.GetX();
    const int y = event.GetY();
    SetZoom(kFullZoom, &x, &y, 1.0f);
  }
  event.Skip();
}

void TImagePanZoomWindow::OnMouseWheel(wxMouseEvent& event) {
  // The wheel is ignored during a drag; a zero wheel delta is rejected before the division below.
  if (IsDragging() || event.GetWheelDelta() == 0) return;
  // Rotation over delta counts notches, so 120 over 120 is one full step and -240 is two steps
  // out.
  const float r = static_cast<float>(event.GetWheelRotation()) / static_cast<float>(event.GetWheelDelta());
  // Turns smaller than one float epsilon are dropped.
  if (std::fabs(r) <= 1.1920929e-7f) return;
  const int x = event.GetX();
  const int y = event.GetY();
  if (r > 0) SetZoom(kZoomIn, &x, &y, r);
  else SetZoom(kZoomOut, &x, &y, -r);
}

void TImagePanZoomWindow::OnCaptureLost(wxMouseCaptureLostEvent&) {
  // The toolkit has already taken the capture away; only the drag state remains.
  SetCursor(wxCursor(wxCURSOR_ARROW));
  // With the drag ended, pending deltas are still applied by the next timer tick.
  dragStartX_ = dragStartY_ = -1;
  Refresh();
}

void TImagePanZoomWindow::OnEnterWindow(wxMouseEvent&) {
  // Focus is taken only while the application is active, so it is not pulled away from another
  // application.
  if (wxTheApp != nullptr && wxTheApp->IsActive()) SetFocus();
  SetCursor(*openHandCursor_);
}

void TImagePanZoomWindow::OnLeaveWindow(wxMouseEvent&) {}
