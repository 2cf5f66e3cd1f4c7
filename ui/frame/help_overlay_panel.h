// THelpOverlayPanel: fills the quick-help overlay. It paints the darkened photograph of the
// window and, for the region under the pointer, the undarkened control in a white frame with
// its explanation in a box beside it.
#pragma once

#include <wx/bitmap.h>
#include <wx/panel.h>

#include "ui/frame/help_regions.h"

class THelpOverlayPanel : public wxPanel {
 public:
  // `regions` stays the caller's and must outlive the panel.
  THelpOverlayPanel(wxWindow* overlay, const wxSize& size, const THelpRegionArray* regions,
                    const wxBitmap& photograph);

  // The region under the pointer (-1 = none) and where its text is drawn.
  int GetCurrentRegion() const { return currentRegion; }
  const wxRect& GetTextRect() const { return textRect; }
  const THelpRegionArray& GetRegions() const { return *regions; }

 private:
  void OnPaint(wxPaintEvent& event);
  void OnMotion(wxMouseEvent& event);

  wxBitmap photograph;
  wxBitmap darkened;
  const THelpRegionArray* regions;
  int currentRegion = -1;
  wxRect currentRect;
  wxRect textRect;
  wxString currentText;

  wxDECLARE_EVENT_TABLE();
};
