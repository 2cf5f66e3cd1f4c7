#pragma once
// Saving and restoring where windows are: the top-level window's geometry (keys WindowPosX,
// WindowPosY, WindowWidth, WindowHeight), dialog geometry under "__Last" + name + "Left", "Top",
// "Width", "Height", centring a dialog over a window, and finding the display under a point.
// All of them use the settings store's per-user object and change nothing when it is absent.

#include <memory>

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxDisplay;
class wxWindow;

// The stored default that means "no position" for RestoreDialogPosition.
constexpr int kNoStoredPosition = 2147483646;
// Stored window positions, sizes and sash positions lie within +-this (X11 keeps window
// coordinates in 16 bits); a number beyond it counts as not stored.
constexpr int kMaxWindowCoordinate = 32767;

// Reads the four keys of the configuration the host-mode flag selects (creating it when
// needed); false when one is missing, a size is below 1 or the stored corner lies on no
// display. The result is fitted into the work area of the display under the corner.
bool LoadWindowGeometry(wxPoint& position, wxSize& size, int hostMode);
// Writes the four keys; false at the first write that fails. Nothing is flushed.
bool SaveWindowGeometry(const wxPoint& position, const wxSize& size, int hostMode);

// Applies the stored position and size, fitted into the work area, when both sizes are above 0
// and the corner lies on a display; otherwise changes nothing and returns false.
bool RestoreDialogGeometry(const wxString& name, wxWindow* dialog);
// Moves the dialog to the stored position (size kept) when one is stored and lies on a display,
// then moves it into that display's work area as far as its size allows.
bool RestoreDialogPosition(const wxString& name, wxWindow* dialog);
// Writes Left, Top, Width, Height (outer size).
void SaveDialogGeometry(const wxString& name, wxWindow* dialog);
// Writes Left and Top.
void SaveDialogPosition(const wxString& name, wxWindow* dialog);

// Centres the dialog (size kept) over `window`, or over the dialog's parent when `window` is
// null; nothing happens with neither. A child reference counts from its client area's screen
// corner; divisions truncate toward zero.
void CentreOverWindow(wxWindow* dialog, wxWindow* window);

// The first display, in index order, whose whole rectangle contains the point; null when none.
std::unique_ptr<wxDisplay> FindDisplayAt(int x, int y);
bool IsPointOnAnyDisplay(int x, int y);

// The top-left corner that puts `window` inside `area` as far as its size allows: moved left and
// up by what sticks out past the right and bottom edges, never past the left and top edges.
wxPoint PositionInsideArea(const wxRect& window, const wxRect& area);
// The work area (the display less its panels, in the toolkit's logical pixels at any scale) of
// the display under the point, or of the first display when none is under it.
wxRect WorkAreaAt(const wxPoint& point);
// `window` shrunk to the work area of the display under its top-left corner, then moved inside it.
wxRect FitIntoWorkArea(const wxRect& window);
