/*
 * Draws the quick-help overlay. The constructor darkens a copy of the photograph once. Mouse
 * motion picks the region under the pointer and measures its text. Painting draws the darkened
 * picture, then the chosen region's undarkened pixels, its white frame and its gradient text box.
 */
#include "ui/frame/help_overlay_panel.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>

#include "ui/frame/help_overlay_geometry.h"

wxBEGIN_EVENT_TABLE(THelpOverlayPanel, wxPanel)
  EVT_PAINT(THelpOverlayPanel::OnPaint)
  EVT_MOTION(THelpOverlayPanel::OnMotion)
wxEND_EVENT_TABLE()

THelpOverlayPanel::THelpOverlayPanel(wxWindow* overlay, const wxSize& size,
                                     const THelpRegionArray* regions, const wxBitmap& photograph)
    : photograph(photograph), regions(regions) {
  // wxAutoBufferedPaintDC needs this paint background style, and each paint covers the whole area
  // with the darkened bitmap.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Create(overlay, wxID_ANY, wxDefaultPosition, size, wxWANTS_CHARS, "panel");
  SetCursor(wxCursor(wxCURSOR_QUESTION_ARROW));
  wxFont font = GetFont();
  // Makes the text 20 % larger in integer arithmetic; for example, 9 pt becomes 9 * 12 / 10 = 10.
  font.SetPointSize(font.GetPointSize() * 12 / 10);
  SetFont(font);
  wxImage image = photograph.ConvertToImage();
  DarkenImage(image);
  darkened = wxBitmap(image);
}

void THelpOverlayPanel::OnMotion(wxMouseEvent& event) {
  const wxPoint point = event.GetPosition();
  // Skips the lookup and the repaint while the pointer stays in the current region. currentRect
  // uses inclusive corners at right - 1 and bottom - 1, which match the regions' exclusive ends.
  if (currentRegion >= 0 && currentRect.Contains(point)) return;
  const int found = FindHelpRegion(*regions, point);
  if (found < 0) {
    if (currentRegion >= 0) {
      currentRegion = -1;
      Refresh(false);
    }
    return;
  }
  const THelpRegion& region = regions->data[found];
  currentRegion = found;
  currentRect = wxRect(wxPoint(region.left, region.top), wxPoint(region.right - 1, region.bottom - 1));
  currentText = region.text ? wxString(region.text) : wxString();
  wxClientDC dc(this);
  dc.SetFont(GetFont());
  textRect = HelpTextRect(region, dc.GetMultiLineTextExtent(currentText));
  Refresh(false);
}

void THelpOverlayPanel::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  dc.DrawBitmap(darkened, 0, 0);
  if (currentRegion < 0) return;
  const wxRect highlight =
      HelpHighlightRect(regions->data[currentRegion], wxSize(photograph.GetWidth(), photograph.GetHeight()));
  if (!highlight.IsEmpty()) {
    // The clipping in HelpHighlightRect and the IsEmpty check keep this sub-bitmap inside the
    // photograph.
    dc.DrawBitmap(photograph.GetSubBitmap(highlight), highlight.GetPosition());
    dc.SetPen(wxPen(*wxWHITE, 2));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(highlight);
  }
  // Gives the box a margin of kHelpTextMargin around the text on every side.
  const wxRect box = wxRect(textRect).Inflate(kHelpTextMargin, kHelpTextMargin);
  dc.GradientFillLinear(box, wxColour(245, 245, 245), wxColour(168, 168, 168), wxSOUTH);
  dc.SetPen(wxPen(wxColour(32, 32, 32), 1));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(box);
  dc.SetFont(GetFont());
  dc.SetTextForeground(wxColour(32, 32, 32));
  dc.DrawLabel(currentText, textRect, wxALIGN_LEFT | wxALIGN_TOP);
}
