/*
 * Draws a horizontally scrolling strip of seed thumbnails, laid out left to right with gapX
 * between them and around them, and frames the current item with a light gradient. Sizes come once
 * from CalcImageListSizes at construction. Each add, replace or remove calls UpdateStrip to
 * recompute totalW, the virtual size and the scroll rate. ItemLeft, HitTest, ScrollToItem and
 * OnPaint all walk the thumbnails' widths from the left, so positions follow item order. Clicks
 * are hit-tested in unscrolled strip coordinates and reported to the listener.
 */
#include "ui/seeds/image_list_window.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include "ui/frame/system_metrics.h"

#include "imaging/bitmap3.h"
#include "ui/frame/generic_observer.h"
#include "ui/seeds/image_view_drawing.h"

namespace {

const wxString kInvitationWords = wxT("Click to Add Seed Image");

}  // namespace

// Example with b 17: g = 9 + 4 = 13, s stays 90, thumbH 64, maxThumbW 128, stripH 73.
TImageListSizes CalcImageListSizes(int32_t requested, int32_t scrollBarHeight) {
  const int32_t b = scrollBarHeight < 1 ? 18 : scrollBarHeight;
  const int32_t g = (b + 1) / 2 + b / 4;
  int32_t s = requested;
  // The fallback keeps thumbnails from vanishing: s becomes 4b + 2g, so thumbH is 4b. Example: b
  // 15 and request 20 give g 11, s 82 and thumbH 60.
  if (2 * g >= s) s = (2 * b + g) * 2;
  const int32_t thumbH = s - 2 * g;
  // stripH leaves the horizontal scroll bar's height below the thumbnails.
  return TImageListSizes{s, g, thumbH, 2 * thumbH, s - b};
}

wxBEGIN_EVENT_TABLE(TImageListWindow, wxScrolledWindow)
  EVT_PAINT(TImageListWindow::OnPaint)
  EVT_SIZE(TImageListWindow::OnSize)
  EVT_LEFT_DOWN(TImageListWindow::OnButtonDown)
  EVT_RIGHT_DOWN(TImageListWindow::OnButtonDown)
wxEND_EVENT_TABLE()

TImageListWindow::TImageListWindow(wxWindow* parent, wxWindowID id, TGenericObserver* listener_, int requested)
    : listener(listener_) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Create(parent, id, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL, wxT("panel"));
  const TImageListSizes sizes = CalcImageListSizes(requested, GetSystemMetric(wxSYS_HSCROLL_Y, this));
  gapX = gapY = sizes.gap;
  thumbH = sizes.thumbH;
  maxThumbW = sizes.maxThumbW;
  stripH = sizes.stripH;
  SetMinSize(wxSize(sizes.side, sizes.side));
  SetVirtualSize(0, 0);
  SetScrollRate(1, 1);
  SetScrollbars(1, 1, 4, 4, 0, 0);
  Refresh();
}

TImageListWindow::~TImageListWindow() {
  // Only the thumbnails are owned; the images belong to the caller.
  for (uint64_t i = 0; i < items.count; ++i) delete items[i].thumbnail;
  items.Free();
}

wxBitmap* TImageListWindow::MakeThumbnail(const TBitmap3& image) const {
  const wxSize size = FitImageToBox(image.GetWidth(), image.GetHeight(), maxThumbW, thumbH);
  const wxBitmap scaled = MakeScaledBitmap(image, size.x, size.y);
  // When scaling fails, a blank bitmap of the fitted size stands in, so every item keeps a
  // non-null thumbnail whose width ItemLeft, HitTest and OnPaint read.
  return new wxBitmap(scaled.IsOk() ? scaled : wxBitmap(size.x, size.y));
}

int TImageListWindow::AddThumbnail(TBitmap3* image, int index) {
  const int count = GetItemCount();
  if (index < 0 || index > count) index = count;
  const Item item{image, MakeThumbnail(*image)};
  // When the insert fails, the new thumbnail is deleted and the list is left unchanged.
  if (!items.InsertAt(static_cast<uint64_t>(index), item)) {
    delete item.thumbnail;
    return -1;
  }
  UpdateStrip();
  return index;
}

bool TImageListWindow::ReplaceThumbnail(TBitmap3* image, int index, bool scroll) {
  if (index < 0 || index >= GetItemCount()) return false;
  Item& item = items[index];
  delete item.thumbnail;
  item.image = image;
  item.thumbnail = MakeThumbnail(*image);
  // The new image may fit to a different width, so the strip is laid out again.
  UpdateStrip();
  if (scroll) ScrollToItem(index);
  Refresh();
  return true;
}

bool TImageListWindow::Select(int index, bool scroll) {
  if (index >= GetItemCount()) return false;
  // Any negative index clears the selection, and an index at or past the count is refused. No
  // notification is sent.
  current = index < 0 ? -1 : index;
  if (scroll) ScrollToItem(index);
  Refresh();
  return true;
}

bool TImageListWindow::RemoveItem(int index) {
  const int count = GetItemCount();
  if (index < 0 || index >= count) return false;
  delete items[index].thumbnail;
  // Later items move down one slot; copying toward lower addresses is allowed for std::copy when
  // the destination starts before the source.
  std::copy(&items[index + 1], &items[0] + count, &items[index]);
  items.count = count - 1;
  // The selection moves to whichever item now fills the removed slot, or to the new last item, or
  // to -1 when the list is empty, whatever was selected before.
  if (items.count == 0) index = -1;
  else if (index >= GetItemCount()) index = GetItemCount() - 1;
  UpdateStrip();
  current = index;
  ScrollToItem(index);
  Refresh();
  return true;
}

int TImageListWindow::ItemLeft(int index) const {
  int left = gapX;
  // Example with widths 68 and 136 and gap 11: ItemLeft(1) is 90 and ItemLeft(2) is 237, which
  // includes the trailing gap.
  for (int i = 0; i < index; ++i) left += items[i].thumbnail->GetWidth() + gapX;
  return left;
}

void TImageListWindow::UpdateStrip() {
  const int count = GetItemCount();
  totalW = ItemLeft(count);
  SetVirtualSize(totalW, stripH);
  // One scroll unit is an eighth of the average item slot. Example: totalW 171 over 2 items gives
  // 10; the max calls keep the rate at least 1 when the list is empty.
  SetScrollRate(std::max(1, totalW / std::max(1, count) / 8), 1);
}

bool TImageListWindow::ScrollToItem(int index) {
  const int count = GetItemCount();
  if (count == 0 || index < 0) return false;
  index = std::min(index, count - 1);
  const int left = ItemLeft(index);
  const int width = items[index].thumbnail->GetWidth();
  int unitX = 0;
  int unitY = 0;
  GetScrollPixelsPerUnit(&unitX, &unitY);
  unitX = std::max(1, unitX);
  const int windowLeft = CalcScrolledPosition(wxPoint(left, 0)).x;
  const int clientWidth = GetClientSize().x;
  // The view scrolls only when the item is partly off-screen: off the left edge it is brought in
  // with about half a gap before it, and past the right edge its right side plus a gap is brought
  // into view.
  if (windowLeft < 0) Scroll((left - gapX / 2 - 1) / unitX, 0);
  else if (windowLeft + width >= clientWidth) Scroll((left + width + gapX - clientWidth + 1) / unitX, 0);
  return true;
}

int TImageListWindow::HitTest(int x) const {
  const int count = GetItemCount();
  if (count == 0) return -1;
  if (x < 0) return 0;
  int left = gapX;
  for (int i = 0; i < count; ++i) {
    const int width = items[i].thumbnail->GetWidth();
    // Each item claims its thumbnail plus half a gap on either side. Example: 68 wide at 11 with
    // gap 11 ends at 79, so x below 84 is item 0.
    if (x < left + width + gapX / 2) return i;
    left += width + gapX;
  }
  return -1;
}

void TImageListWindow::OnButtonDown(wxMouseEvent& event) {
  // Skip lets the default handling of the press go on.
  event.Skip();
  const int previous = current;
  int index = HitTest(CalcUnscrolledPosition(event.GetPosition()).x);
  if (event.LeftDown() && index >= 0) {
    // A left click on the already current item returns without a notification.
    if (index == current) return;
    current = index;
    ScrollToItem(index);
    Refresh();
  } else {
    // A right click, or a left click past the last item, reports -1 and leaves the selection
    // unchanged.
    index = -1;
  }
  if (listener != nullptr) listener->Notify(GetId(), index, previous);
}

void TImageListWindow::OnSize(wxSizeEvent& event) {
  Refresh();
  event.Skip();
}

void TImageListWindow::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  // DoPrepareDC shifts the origin so drawing uses strip coordinates.
  DoPrepareDC(dc);
  const wxPoint origin = CalcUnscrolledPosition(wxPoint(0, 0));
  const wxSize client = GetClientSize();
  const wxSize virtualSize = GetVirtualSize();
  // The fill area begins at the scrolled origin and spans at least the client and the virtual
  // size, so no unpainted band shows.
  const wxRect visible(origin, wxSize(std::max(client.x, virtualSize.x), std::max(client.y, virtualSize.y)));
  FillVerticalGradient(dc, visible, wxColour(86, 86, 86), *wxBLACK);

  const int count = GetItemCount();
  if (count == 0) {
    dc.SetFont(GetFont());
    const wxSize words = dc.GetTextExtent(kInvitationWords);
    dc.SetTextForeground(*wxWHITE);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // The text is centred on the measured width of the words without the three dots.
    dc.DrawText(kInvitationWords + wxT("..."), visible.width / 2 - words.x / 2, visible.height / 2 - words.y / 2);
    return;
  }
  int left = gapX;
  for (int i = 0; i < count; ++i) {
    const wxBitmap& thumbnail = *items[i].thumbnail;
    const int tw = thumbnail.GetWidth();
    const int th = thumbnail.GetHeight();
    // Thumbnails wholly left of the scrolled origin are skipped; the loop stops once the next item
    // starts past the fill area's right edge.
    if (left + tw >= visible.x) {
      const int top = (visible.height - th) / 2;
      if (i == current) {
        // The frame reaches gapX / 4 + 2 pixels beyond the thumbnail; with gap 11 that is 4 pixels
        // on each side.
        FillVerticalGradient(dc, wxRect(left - gapX / 4 - 2, top - gapX / 4 - 2, tw + gapX / 2 + 4, th + gapX / 2 + 4),
                             wxColour(231, 231, 231), wxColour(171, 171, 171));
      }
      if (thumbnail.IsOk()) dc.DrawBitmap(thumbnail, left, top);
    }
    left += tw + gapX;
    if (left >= visible.GetRight() + 1) break;
  }
}
