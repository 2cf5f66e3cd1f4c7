/*
 * Builds and shows the quick-help overlay for a tab. It finds the named top-level ancestor and the
 * window whose client corner is the picture origin, then copies the top-level client area into a
 * bitmap, optionally under a gradient strip. The caller's extra regions, shifted down by the
 * strip, come first. Template rows then become regions in picture coordinates, with marked
 * controls painted over. FindTabLabelRect finds a notebook label by hit-testing pixels, so callers
 * can build extra regions from it.
 */
#include "ui/frame/show_help_overlay.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/notebook.h>

#include "ui/frame/help_overlay.h"
#include "ui/frame/help_overlay_geometry.h"
#include "ui/frame/system_metrics.h"

namespace {

// Screen rectangle of a control, from its position in its parent's client area.
wxRect ScreenRect(wxWindow* control) {
  wxWindow* parent = control->GetParent();
  // Without a parent, the control's own screen position is used instead.
  const wxPoint position = parent ? parent->ClientToScreen(control->GetPosition()) : control->GetScreenPosition();
  return wxRect(position, control->GetSize());
}

// The control's own picture of itself where it gives one, else a gradient over it.
void PaintOver(wxBitmap& picture, const wxRect& rect, wxWindow* control) {
  wxMemoryDC dc(picture);
  auto* photographed = dynamic_cast<THelpPhotograph*>(control);
  wxImage photograph;
  if (photographed != nullptr && photographed->PhotographForHelp(photograph) && photograph.IsOk()) {
    dc.SetClippingRegion(rect);
    // The photograph has the display's pixels; drawn at its scale, it covers the control.
    dc.DrawBitmap(wxBitmap(photograph, -1, control->GetContentScaleFactor()), rect.GetPosition());
    return;
  }
  dc.GradientFillLinear(rect, *wxBLACK, wxColour(112, 112, 112), wxSOUTH);
}

// Appends one region per shown template row whose first control exists under `tab`.
void AddTemplateRegions(const THelpRegionTemplate* templates, int groupMask, wxWindow* tab,
                        const wxPoint& origin, wxBitmap& picture, THelpRegionArray& regions) {
  // Text carries forward: a row with null text reuses the latest non-null text above it, even from
  // rows that were skipped.
  const wchar_t* text = nullptr;
  // A row with firstId -1 ends the table.
  for (const THelpRegionTemplate* row = templates; row->firstId != -1; ++row) {
    if (row->text) text = row->text;
    if (!HelpRowShown(row->flags, groupMask)) continue;
    wxWindow* first = tab->FindWindow(row->firstId);
    if (!first) continue;
    wxRect rect = ScreenRect(first);
    // Every id from firstId to lastId that exists widens the rectangle; missing ids are skipped,
    // so the first control alone can define it.
    for (int32_t id = row->firstId + 1; id <= row->lastId; ++id)
      if (wxWindow* control = tab->FindWindow(id)) rect.Union(ScreenRect(control));
    // Origin already sits d pixels above the origin window's client corner, so regions land below
    // the strip.
    rect.Offset(-origin.x, -origin.y);
    if (row->flags & kHelpRegionPaintedOver) PaintOver(picture, rect, first);
    // wxRect's right and bottom are inclusive, so adding 1 makes them exclusive: x 200 with width
    // 120 gives right 320.
    regions.Append(THelpRegion{rect.GetLeft(), rect.GetTop(), rect.GetRight() + 1, rect.GetBottom() + 1,
                               row->firstId, row->lastId, text, row->anchorKind, row->placementKind,
                               row->flags & kHelpRegionGroupMask});
  }
}

}  // namespace

wxWindow* FindHelpOverlayOrigin(wxWindow* tab, const wxString& topLevelName, wxWindow** topLevel) {
  wxWindow* below = nullptr;
  for (wxWindow* window = tab->GetParent(); window; below = window, window = window->GetParent()) {
    if (window->GetName() != topLevelName) continue;
    if (topLevel) *topLevel = window;
    // When the tab's parent is itself the named window, below is still null, so the named window
    // is returned.
    return below ? below : window;
  }
  return nullptr;
}

wxRect FindTabLabelRect(wxNotebook* notebook, int page, wxWindow* origin) {
  const wxSize size = notebook->GetSize();
  wxRect label;
  // Rows from the top; the label ends at the first row without it after rows with it.
  for (int y = 0; y < size.y; ++y) {
    int left = -1, right = -1;
    for (int x = 0; x < size.x; ++x) {
      // HitTest gives the page whose label is under the point; the notebook is scanned pixel by
      // pixel, costing width times height calls.
      if (notebook->HitTest(wxPoint(x, y)) != page) continue;
      if (left < 0) left = x;
      right = x;
    }
    if (left < 0) {
      // Only the first run of rows holding the label is kept; the first empty row after it ends
      // the scan.
      if (!label.IsEmpty()) break;
      continue;
    }
    const wxRect row(left, y, right - left + 1, 1);
    label = label.IsEmpty() ? row : label.Union(row);
  }
  if (label.IsEmpty()) return label;
  const wxPoint corner = notebook->GetScreenPosition() + label.GetPosition();
  // The label is relative to the notebook; it goes through screen coordinates into the origin's
  // client area.
  return wxRect(origin->ScreenToClient(corner), label.GetSize());
}

bool ShowHelpOverlay(int id, const wxString& title, const THelpRegionTemplate* templates,
                     int groupMask, wxWindow* tab, const wxString& topLevelName,
                     bool menuBarStrip, const THelpRegionArray* extraRegions) {
  wxWindow* topLevel = nullptr;
  wxWindow* originWindow = FindHelpOverlayOrigin(tab, topLevelName, &topLevel);
  if (!originWindow) return false;
  // The window is raised and repainted at once, so the blit below copies its current pixels.
  topLevel->Raise();
  topLevel->Refresh();
  topLevel->Update();

  const int menuBar = GetSystemMetric(wxSYS_MENU_Y, topLevel);
  // A negative metric means no menu height, so no strip is added.
  const int d = menuBarStrip && menuBar >= 0 ? menuBar : 0;
  wxPoint origin = originWindow->ClientToScreen(wxPoint(0, 0));
  origin.y -= d;

  const wxSize client = topLevel->GetClientSize();
  wxBitmap picture;
  if (!picture.Create(client.x, client.y + d)) return false;
  {
    wxMemoryDC target(picture);
    wxClientDC source(topLevel);
    // The client area goes below the strip, at picture y = d.
    target.Blit(0, d, client.x, client.y, &source, 0, 0);
    if (d > 0) {
      const wxColour background = tab->GetBackgroundColour();
      // The strip fades from a third of the background down to the background: (240,240,240)
      // starts at (80,80,80).
      const wxColour top(background.Red() / 3, background.Green() / 3, background.Blue() / 3);
      target.GradientFillLinear(wxRect(0, 0, client.x, d), top, background, wxSOUTH);
    }
  }

  // The caller's extra regions are copied, so an array it reuses is never shifted twice.
  THelpRegionArray regions(kHelpRegionGrowStep);
  for (uint64_t i = 0; extraRegions && i < extraRegions->count; ++i) {
    THelpRegion region = extraRegions->data[i];
    region.top += d;
    region.bottom += d;
    regions.Append(region);
  }
  AddTemplateRegions(templates, groupMask, tab, origin, picture, regions);

  wxPoint position = topLevel->GetPosition();
  // A coordinate of -1 would read as wxDefaultCoord and let the overlay be placed anywhere, so -2
  // is used.
  if (position.x == -1) position.x = -2;
  if (position.y == -1) position.y = -2;
  THelpOverlay overlay(id, topLevel, position, topLevel->GetSize(), title, &regions, picture);
  // This blocks until the overlay closes; regions and picture stay alive for that time.
  overlay.ShowModal();
  return true;
}
