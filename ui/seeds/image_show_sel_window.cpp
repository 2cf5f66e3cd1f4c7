/*
 * Edits a seed's mask on screen. ShowSeed borrows the record's scaled image and copies its mask
 * into a buffer the panel owns. RebuildView fits the image into the client area, caches a scaled
 * bitmap that shows excluded pixels darkened, and keeps the scale and offset that map window
 * points back to image pixels. The mouse handlers change only the panel's copy: a left press
 * anchors a drag, motion tracks the rubber band, and the release either fills the mapped rectangle
 * with 0 or flood-fills the region under the press with 255. Each release sets maskModified, and
 * StoreMask later copies the mask into a record and clears that flag.
 */
#include "ui/seeds/image_show_sel_window.h"

#include <algorithm>
#include <cstdlib>

#include <wx/dcbuffer.h>

#include "imaging/bitmap3.h"
#include "synthesis/seed_record.h"
#include "ui/frame/generic_observer.h"
#include "ui/seeds/seed_editor_cursors.h"
#include "ui/seeds/image_view_drawing.h"

// Both presses go to one handler, but only the left release is routed, so a right press never
// starts or ends a drag.
wxBEGIN_EVENT_TABLE(TImageShowSelWindow, wxPanel)
  EVT_PAINT(TImageShowSelWindow::OnPaint)
  EVT_SIZE(TImageShowSelWindow::OnSize)
  EVT_LEFT_DOWN(TImageShowSelWindow::OnButtonDown)
  EVT_RIGHT_DOWN(TImageShowSelWindow::OnButtonDown)
  EVT_MOTION(TImageShowSelWindow::OnMouseMotion)
  EVT_LEFT_UP(TImageShowSelWindow::OnMouseUp)
  EVT_MOUSE_CAPTURE_LOST(TImageShowSelWindow::OnCaptureLost)
wxEND_EVENT_TABLE()

TImageShowSelWindow::TImageShowSelWindow(wxWindow* parent, wxWindowID id, TGenericObserver* listener_)
    : listener(listener_) {
  // Set before Create so background erasing is left to OnPaint, whose auto-buffered DC and
  // full-client gradient paint every pixel.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Create(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL, wxT("panel"));
  // HasSelection compares selection.x with kNoSelection, so a default wxRect at 0 would count as a
  // live selection; the constructor has to clear it.
  ClearSelection();
  // Released from their unique owners, so the destructor has to delete them; motion swaps between
  // the two to show what a click would do.
  addCursor = MakeAddCursor().release();
  removeCursor = MakeRemoveCursor().release();
}

TImageShowSelWindow::~TImageShowSelWindow() {
  delete viewBitmap;
  delete mask;
  delete maskedImage;
  delete addCursor;
  delete removeCursor;
}

bool TImageShowSelWindow::ShowSeed(SeedRecord* record) {
  if (record == nullptr) {
    delete viewBitmap;
    viewBitmap = nullptr;
    delete mask;
    mask = nullptr;
    delete maskedImage;
    maskedImage = nullptr;
    image = nullptr;
    Refresh();
    return true;
  }
  image = record->scaled;
  if (record->mask != nullptr) {
    const TBitmap1U8& source = *record->mask;
    // The panel's mask buffer is reused across seeds and stays separate from the record's, so
    // edits reach the record only through StoreMask.
    if (mask == nullptr) mask = new TBitmap1U8();
    // A copy that cannot get its buffer keeps no pixels: later reads see an empty mask.
    if (mask->CreateReuse(source.GetWidth(), source.GetHeight(), source.GetMaxValue())) mask->CopyPixels(source);
    else mask->Free();
  } else {
    delete mask;
    mask = nullptr;
    delete maskedImage;
    maskedImage = nullptr;
  }
  // A freshly shown mask counts as unedited, so StoreMask right after ShowSeed returns false.
  maskModified = false;
  const bool result = RebuildView();
  Refresh();
  return result;
}

bool TImageShowSelWindow::StoreMask(SeedRecord* record) {
  if (mask == nullptr || !maskModified) return false;
  maskModified = false;
  // An all-usable mask means the same as no mask, so the record's mask is removed; false is
  // returned when the record had none, since nothing changed.
  if (mask->IsUniform(255)) {
    if (record->mask == nullptr) return false;
    delete record->mask;
    record->mask = nullptr;
    delete maskedImage;
    maskedImage = nullptr;
    return true;
  }
  if (record->mask == nullptr) record->mask = new TBitmap1U8();
  if (record->mask->CreateReuse(mask->GetWidth(), mask->GetHeight(), mask->GetMaxValue()))
    record->mask->CopyPixels(*mask);
  return true;
}

bool TImageShowSelWindow::RebuildView() {
  if (image == nullptr) return true;
  const wxSize client = GetClientSize();
  // Leaves an 8-pixel margin on each side, never less than 2 pixels. For example, a 416 x 216
  // client gives a 400 x 200 box, a 200 x 100 image fits at 400 x 200, and then the scale is 0.5
  // and the offset is (8, 8).
  const int availableW = std::max(2, client.x - 16);
  const int availableH = std::max(2, client.y - 16);
  const uint32_t w = image->GetWidth();
  const uint32_t h = image->GetHeight();
  const wxSize view = FitImageToBox(w, h, availableW, availableH);
  scaleX = static_cast<double>(w) / view.x;
  scaleY = static_cast<double>(h) / view.y;
  offsetX = (availableW - view.x) / 2 + 8;
  offsetY = (availableH - view.y) / 2 + 8;
  const TBitmap3U8* source = image;
  // The mask darkens the view only when its size matches the image; if the masked buffer cannot be
  // allocated, the plain image is shown instead.
  if (mask != nullptr && mask->GetWidth() == w && mask->GetHeight() == h) {
    if (maskedImage == nullptr) maskedImage = new TBitmap3U8();
    if (maskedImage->CreateReuse(w, h, static_cast<uint32_t>(image->GetMaxValue()))) {
      maskedImage->CopyAndMask(*image, *mask);
      source = maskedImage;
    }
  }
  // Rebuilt on every call; MakeScaledBitmap can return an invalid bitmap, which OnPaint and
  // ClampToView check with IsOk.
  delete viewBitmap;
  viewBitmap = new wxBitmap(MakeScaledBitmap(*source, view.x, view.y));
  return true;
}

// Truncates toward zero, then clamps to 0..w, so the width itself (one past the last pixel) can be
// returned. With offset 8 and scale 0.5, (10, 11) gives (1, 1.5) and so (1, 1); (0, 0) gives (-4,
// -4) and clamps to (0, 0).
TIntPoint TImageShowSelWindow::ViewToImage(wxPoint point) const {
  if (image == nullptr) return TIntPoint{};
  const int x = static_cast<int>((point.x - offsetX) * scaleX);
  const int y = static_cast<int>((point.y - offsetY) * scaleY);
  return TIntPoint{std::clamp(x, 0, static_cast<int>(image->GetWidth())),
                   std::clamp(y, 0, static_cast<int>(image->GetHeight()))};
}

// Needs a non-null mask; this turns the one-past-the-end value from ViewToImage into the last
// column or row.
TIntPoint TImageShowSelWindow::MaskPixelAt(wxPoint point) const {
  const TIntPoint p = ViewToImage(point);
  return TIntPoint{std::min(p.x, static_cast<int>(mask->GetWidth()) - 1),
                   std::min(p.y, static_cast<int>(mask->GetHeight()) - 1)};
}

// Without a mask or its pixels every point is usable; otherwise only 255 counts as usable.
bool TImageShowSelWindow::IsUsableAt(wxPoint point) const {
  if (mask == nullptr || mask->GetPixels() == nullptr) return true;
  const TIntPoint p = MaskPixelAt(point);
  return mask->At(p.x, p.y) == 255;
}

bool TImageShowSelWindow::EnsureMask() {
  if (mask != nullptr && mask->GetPixels() != nullptr) return true;
  if (image == nullptr) return false;
  if (mask == nullptr) mask = new TBitmap1U8();
  if (!mask->Create(image->GetWidth(), image->GetHeight(), 255)) return false;
  mask->Fill(255);
  return true;
}

// EnsureMask runs first, so a click on a seed with no mask still creates an all-255 mask before
// returning false.
bool TImageShowSelWindow::IncludeRegionAt(wxPoint point) {
  if (!EnsureMask() || IsUsableAt(point)) return false;
  mask->FloodFill(MaskPixelAt(point), 255);
  return true;
}

wxPoint TImageShowSelWindow::ClampToView(wxPoint point) const {
  const int viewW = viewBitmap != nullptr && viewBitmap->IsOk() ? viewBitmap->GetWidth() : 0;
  const int viewH = viewBitmap != nullptr && viewBitmap->IsOk() ? viewBitmap->GetHeight() : 0;
  return wxPoint(std::clamp(point.x, offsetX, offsetX + viewW), std::clamp(point.y, offsetY, offsetY + viewH));
}

void TImageShowSelWindow::OnButtonDown(wxMouseEvent& event) {
  if (image == nullptr) {
    if (listener != nullptr) listener->Notify(GetId(), kNotifySeedViewClicked, 0);
    return;
  }
  // Only the left button starts a drag. The mouse is captured so the release arrives even outside
  // the window, and a zero-size selection marks the drag as live.
  if (event.LeftDown()) {
    if (!HasCapture()) CaptureMouse();
    const wxPoint anchor = ClampToView(event.GetPosition());
    anchorX = anchor.x;
    anchorY = anchor.y;
    selection = wxRect(anchor, wxSize(0, 0));
    Refresh();
  }
  event.Skip();
}

void TImageShowSelWindow::OnMouseMotion(wxMouseEvent& event) {
  event.Skip();
  if (viewBitmap == nullptr) return;
  if (anchorX != -1) {
    const wxPoint point = ClampToView(event.GetPosition());
    if (point != wxPoint(anchorX, anchorY)) {
      // The corners are put in order, then trimmed: an anchor at (50, 50) and the pointer at (90,
      // 90) give a 41-wide rectangle, which becomes 40.
      selection = wxRect(wxPoint(std::min(point.x, anchorX), std::min(point.y, anchorY)),
                         wxPoint(std::max(point.x, anchorX), std::max(point.y, anchorY)));
      // wxRect's two-corner form includes both corners; the selection's right and bottom do not.
      selection.width -= 1;
      selection.height -= 1;
    }
    SetCursor(*removeCursor);
    Refresh();
  } else {
    // Shows the include cursor over an excluded pixel and the exclude cursor over a usable one.
    SetCursor(IsUsableAt(event.GetPosition()) ? *removeCursor : *addCursor);
  }
}

void TImageShowSelWindow::OnMouseUp(wxMouseEvent& event) {
  event.Skip();
  if (HasCapture()) ReleaseMouse();
  if (anchorX == -1) return;
  const wxPoint end = ClampToView(event.GetPosition());
  const wxPoint anchor(anchorX, anchorY);
  // A move under 2 view pixels along either axis counts as a click at the anchor, even when the
  // other axis moved far.
  if (std::abs(end.x - anchor.x) < 2 || std::abs(end.y - anchor.y) < 2) {
    IncludeRegionAt(anchor);
  } else {
    const TIntPoint a = ViewToImage(anchor);
    const TIntPoint e = ViewToImage(end);
    // With 8 view pixels per image pixel, a drag from (17, 17) to (23, 23) maps both ends to (1,
    // 1), so no pixel changes and no mask is created.
    if ((a.x != e.x || a.y != e.y) && EnsureMask()) {
      mask->FillRect(TIntRect{std::min(a.x, e.x), std::min(a.y, e.y), std::max(a.x, e.x), std::max(a.y, e.y)}, 0);
    }
  }
  // Every release that ends a drag marks the mask modified and rebuilds the view, even when no
  // pixel changed.
  anchorX = anchorY = -1;
  ClearSelection();
  maskModified = true;
  RebuildView();
  Refresh();
}

void TImageShowSelWindow::OnCaptureLost(wxMouseCaptureLostEvent&) {
  // The capture is gone already: releasing it here would make the toolkit assert.
  anchorX = anchorY = -1;
  ClearSelection();
  Refresh();
}

// The fit, scale and offset depend on the client size, so they are recomputed here; the event is
// skipped so default size handling still runs.
void TImageShowSelWindow::OnSize(wxSizeEvent& event) {
  RebuildView();
  Refresh();
  event.Skip();
}

void TImageShowSelWindow::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxSize client = GetClientSize();
  FillVerticalGradient(dc, wxRect(client), *wxBLACK, wxColour(54, 54, 54));
  if (viewBitmap != nullptr && viewBitmap->IsOk()) dc.DrawBitmap(*viewBitmap, offsetX, offsetY);
  if (HasSelection()) {
    dc.SetBrush(wxBrush(wxColour(32, 32, 32)));
    DrawRectangleTwice(dc, selection);
  }
}
