// Quick help: ShowHelpOverlay photographs the top-level window, darkens the picture and lays
// it over the window in a modal THelpOverlay that explains the control under the pointer.
// Regions are found from a tab's table of templates (quick_help_tables.h); rows whose
// controls the tab lacks are skipped.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "ui/frame/help_regions.h"

class wxImage;
class wxNotebook;
class wxWindow;

// A control drawn by the graphics hardware, which a copy of the window's pixels cannot be
// trusted to see (rows marked kHelpRegionPaintedOver), gives its picture here for the overlay;
// one that gives none is painted over.
class THelpPhotograph {
 public:
  virtual ~THelpPhotograph() = default;
  virtual bool PhotographForHelp(wxImage& picture) = 0;
};

// The window just below the top-level window named `topLevelName` on the path up from
// `tab`'s parent (the top-level window itself when the first parent is it); its client
// corner is where picture coordinates start (before the menu-bar strip). Null when no
// ancestor has that name; `topLevel` receives the named window.
wxWindow* FindHelpOverlayOrigin(wxWindow* tab, const wxString& topLevelName, wxWindow** topLevel);

// The label of notebook page `page` (found with the notebook's hit test: GTK tabs have no
// fixed width) in the coordinates of `origin`'s client area; empty when the page has no label
// on screen. Tabs use it for their extra region, the other tab's label.
wxRect FindTabLabelRect(wxNotebook* notebook, int page, wxWindow* origin);

// Shows the overlay for `tab` and returns true once it has closed; false when no ancestor
// has that name or the picture cannot be made. With `menuBarStrip` the picture gets a
// gradient strip of the menu bar's height on top and every region moves down by it.
// `extraRegions` (may be null; rectangles in picture coordinates without the strip) come
// first and are not changed. Texts must live until the call returns.
bool ShowHelpOverlay(int id, const wxString& title, const THelpRegionTemplate* templates,
                     int groupMask, wxWindow* tab, const wxString& topLevelName,
                     bool menuBarStrip, const THelpRegionArray* extraRegions);
