/*
 * Shared drawing helpers for the seed windows. They size an image to fit a box, copy an 8-bit
 * image into a scaled toolkit bitmap, fill gradients, draw outlines twice and draw a centred hint
 * box.
 */
#include "ui/seeds/image_view_drawing.h"

#include <algorithm>
#include <vector>

#include <wx/dc.h>
#include <wx/image.h>

#include "imaging/bitmap3.h"
#include "ui/frame/bitmap_from_image.h"

wxSize FitImageToBox(uint32_t w, uint32_t h, int boxWidth, int boxHeight) {
  if (w == 0 || h == 0) return wxSize(2, 2);
  int64_t th = boxHeight;
  // 64-bit products keep th * w from overflowing. For example, 100 x 400 in a 400 x 200 box gives
  // 50 x 200; 1000 x 10 first gives 20000 wide, so the width is capped at 400 and the height
  // becomes 4.
  int64_t tw = th * w / h;
  if (tw > boxWidth) {
    tw = boxWidth;
    th = tw * h / w;
  }
  if (tw < 3) tw = 2;
  if (th < 3) th = 2;
  return wxSize(static_cast<int>(tw), static_cast<int>(th));
}

wxBitmap MakeScaledBitmap(const TBitmap3& image, int width, int height) {
  const int w = static_cast<int>(image.GetWidth());
  const int h = static_cast<int>(image.GetHeight());
  auto* pixels = static_cast<unsigned char*>(image.GetPixels());
  if (image.GetType() != kPixelU8 || pixels == nullptr || w <= 0 || h <= 0) return wxBitmap();
  // wxImage wants tight rows: a padded image is copied row by row, a tight one is wrapped.
  std::vector<unsigned char> tight;
  const size_t rowBytes = static_cast<size_t>(w) * 3;
  if (image.GetStride() != rowBytes) {
    tight.resize(rowBytes * h);
    for (int y = 0; y < h; ++y)
      std::copy_n(static_cast<unsigned char*>(image.PixelPtr(0, y)), rowBytes, tight.data() + rowBytes * y);
    pixels = tight.data();
  }
  // Wraps the pixels without taking ownership, so `tight` or the source must outlive it; Scale
  // makes an owned copy before either goes away.
  const wxImage wrapped(w, h, pixels, true);
  return BitmapFromImage(wrapped.Scale(width, height, wxIMAGE_QUALITY_NORMAL));
}

void FillVerticalGradient(wxDC& dc, const wxRect& rect, const wxColour& top, const wxColour& bottom) {
  dc.GradientFillLinear(rect, top, bottom, wxSOUTH);
}

namespace {

template <class Draw>
void DrawTwice(wxDC& dc, Draw draw) {
  // The dotted white pen goes over the solid black line, so the gaps show black and the outline
  // stays visible on any background; the white pen stays set on the dc afterwards.
  dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_SOLID));
  draw();
  dc.SetPen(wxPen(*wxWHITE, 1, wxPENSTYLE_DOT));
  draw();
}

}  // namespace

void DrawRectangleTwice(wxDC& dc, const wxRect& rect) {
  DrawTwice(dc, [&] { dc.DrawRectangle(rect); });
}

void DrawLinesTwice(wxDC& dc, int count, const wxPoint* points) {
  DrawTwice(dc, [&] { dc.DrawLines(count, points); });
}

void DrawHintBox(wxDC& dc, const wxSize& clientSize, const wxString& text) {
  const wxSize extent = dc.GetTextExtent(text);
  const wxPoint at((clientSize.x - extent.x) / 2, (clientSize.y - extent.y) / 2);
  dc.SetPen(wxPen(wxColour(208, 208, 208), 1, wxPENSTYLE_SOLID));
  dc.SetBrush(wxBrush(wxColour(128, 128, 128)));
  dc.DrawRectangle(at.x - 6, at.y - 6, extent.x + 12, extent.y + 12);
  dc.SetTextForeground(*wxWHITE);
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  dc.DrawText(text, at);
}
