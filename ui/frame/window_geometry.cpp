/*
 * Stores window and dialog rectangles in the per-user configuration and keeps restored ones on
 * screen. A value beyond the coordinate limit reads as absent, so damaged keys are refused like
 * missing ones. A restored rectangle needs a positive size and a corner on some display. It is
 * then shrunk and moved into that display's work area. The main window uses the host mode's
 * configuration, created when needed; dialogs use one only if it already exists.
 */
#include "ui/frame/window_geometry.h"

#include <algorithm>

#include <wx/display.h>
#include <wx/fileconf.h>
#include <wx/window.h>

#include "ui/frame/settings_store.h"

namespace {

// For example, the name PatternGrid and the field Left give the key __LastPatternGridLeft.
wxString DialogKey(const wxString& name, const char* field) { return "__Last" + name + field; }

// A stored window coordinate, or `fallback` (which may lie outside the range).
int ReadCoordinate(const wxFileConfig* config, const wxString& key, int fallback) {
  return int(ReadSettingInRange(config, key, fallback, -kMaxWindowCoordinate, kMaxWindowCoordinate));
}

// False when the key is missing or out of range.
bool ReadCoordinate(const wxFileConfig* config, const char* key, int& value) {
  // The sentinel, -32768, lies one below the accepted range, so no value that passes the range
  // check can equal it.
  constexpr int kMissing = -kMaxWindowCoordinate - 1;
  value = ReadCoordinate(config, key, kMissing);
  return value != kMissing;
}

}  // namespace

// Each output is assigned as its key is read, so a false return may leave position or size partly
// overwritten.
bool LoadWindowGeometry(wxPoint& position, wxSize& size, int hostMode) {
  wxFileConfig* config = GetOrCreateConfig(ApplicationKeyForHostMode(hostMode), kUserConfigId);
  if (config == nullptr) return false;
  if (!ReadCoordinate(config, "WindowPosX", position.x)) return false;
  if (!ReadCoordinate(config, "WindowPosY", position.y)) return false;
  if (!ReadCoordinate(config, "WindowWidth", size.x)) return false;
  if (!ReadCoordinate(config, "WindowHeight", size.y)) return false;
  // Only the corner is checked against the displays; a size larger than the work area is shrunk
  // below rather than refused.
  if (size.x < 1 || size.y < 1 || !IsPointOnAnyDisplay(position.x, position.y)) return false;
  // On a 1280 x 1024 area, a window at 1000,100 with size 900 x 700 keeps its size and moves to x
  // 380, so its right edge meets 1280.
  const wxRect fitted = FitIntoWorkArea(wxRect(position, size));
  position = fitted.GetPosition();
  size = fitted.GetSize();
  return true;
}

bool SaveWindowGeometry(const wxPoint& position, const wxSize& size, int hostMode) {
  wxFileConfig* config = GetOrCreateConfig(ApplicationKeyForHostMode(hostMode), kUserConfigId);
  if (config == nullptr) return false;
  return config->Write("WindowPosX", position.x) && config->Write("WindowPosY", position.y) &&
         config->Write("WindowWidth", size.x) && config->Write("WindowHeight", size.y);
}

bool RestoreDialogGeometry(const wxString& name, wxWindow* dialog) {
  wxFileConfig* config = GetConfig(kUserConfigId);
  if (config == nullptr) return false;
  // Missing keys read as 0, so a missing width or height fails the size check below.
  const int left = ReadCoordinate(config, DialogKey(name, "Left"), 0);
  const int top = ReadCoordinate(config, DialogKey(name, "Top"), 0);
  const int width = ReadCoordinate(config, DialogKey(name, "Width"), 0);
  const int height = ReadCoordinate(config, DialogKey(name, "Height"), 0);
  // A negative size (a damaged file) would be handed to the toolkit as is: only sizes above 0.
  if (width <= 0 || height <= 0 || !IsPointOnAnyDisplay(left, top)) return false;
  // wxSIZE_ALLOW_MINUS_ONE makes a fitted coordinate of -1 be applied as is, rather than meaning
  // "keep the current one".
  dialog->SetSize(FitIntoWorkArea(wxRect(left, top, width, height)), wxSIZE_ALLOW_MINUS_ONE);
  return true;
}

bool RestoreDialogPosition(const wxString& name, wxWindow* dialog) {
  wxFileConfig* config = GetConfig(kUserConfigId);
  if (config == nullptr) return false;
  // An unstored key and a stored kNoStoredPosition both read as this fallback, because the value
  // lies beyond the coordinate limit.
  const int left = ReadCoordinate(config, DialogKey(name, "Left"), kNoStoredPosition);
  const int top = ReadCoordinate(config, DialogKey(name, "Top"), kNoStoredPosition);
  if (left == kNoStoredPosition || top == kNoStoredPosition) return false;
  const auto display = FindDisplayAt(left, top);
  if (!display) return false;
  // The dialog's current size is used even if it exceeds the work area. On a 1280 x 1024 area, a
  // 400 x 460 dialog stored at 1200,1000 lands at 880,564.
  dialog->Move(PositionInsideArea(wxRect(wxPoint(left, top), dialog->GetSize()), display->GetClientArea()),
               wxSIZE_ALLOW_MINUS_ONE);
  return true;
}

void SaveDialogGeometry(const wxString& name, wxWindow* dialog) {
  wxFileConfig* config = GetConfig(kUserConfigId);
  if (config == nullptr) return;
  const wxPoint position = dialog->GetPosition();
  const wxSize size = dialog->GetSize();
  config->Write(DialogKey(name, "Left"), position.x);
  config->Write(DialogKey(name, "Top"), position.y);
  config->Write(DialogKey(name, "Width"), size.x);
  config->Write(DialogKey(name, "Height"), size.y);
}

// No size is written, so a later RestoreDialogGeometry under the same name finds no width or
// height and refuses, unless they were stored before.
void SaveDialogPosition(const wxString& name, wxWindow* dialog) {
  wxFileConfig* config = GetConfig(kUserConfigId);
  if (config == nullptr) return;
  const wxPoint position = dialog->GetPosition();
  config->Write(DialogKey(name, "Left"), position.x);
  config->Write(DialogKey(name, "Top"), position.y);
}

void CentreOverWindow(wxWindow* dialog, wxWindow* window) {
  wxWindow* reference = window != nullptr ? window : dialog->GetParent();
  if (reference == nullptr) return;
  // A top-level window's position is already in screen coordinates, while a child's is relative to
  // its parent, so the child's client origin is converted instead.
  const wxPoint origin =
      reference->IsTopLevel() ? reference->GetPosition() : reference->ClientToScreen(wxPoint(0, 0));
  const wxSize outer = reference->GetSize();
  const wxSize own = dialog->GetSize();
  // -1 is a real coordinate here, not "keep the current one".
  dialog->Move(origin.x + (outer.x - own.x) / 2, origin.y + (outer.y - own.y) / 2,
               wxSIZE_ALLOW_MINUS_ONE);
}

std::unique_ptr<wxDisplay> FindDisplayAt(int x, int y) {
  const unsigned count = wxDisplay::GetCount();
  for (unsigned index = 0; index < count; ++index) {
    // GetGeometry is the whole display, not its work area, so a point on a panel still counts as
    // on the display.
    if (wxDisplay(index).GetGeometry().Contains(x, y)) return std::make_unique<wxDisplay>(index);
  }
  return nullptr;
}

bool IsPointOnAnyDisplay(int x, int y) { return FindDisplayAt(x, y) != nullptr; }

wxPoint PositionInsideArea(const wxRect& window, const wxRect& area) {
  // The inner min moves the window left until its right edge (GetRight() + 1) meets the area's.
  // The outer max then stops it at the area's left edge, which wins when the window is wider. For
  // area 0..1023 and a window at 77 that is 1000 wide: min(77, 24) = 24.
  const int x = std::max(area.x, std::min(window.x, area.GetRight() + 1 - window.width));
  const int y = std::max(area.y, std::min(window.y, area.GetBottom() + 1 - window.height));
  return wxPoint(x, y);
}

wxRect WorkAreaAt(const wxPoint& point) {
  const auto display = FindDisplayAt(point.x, point.y);
  // With no display under the point, the first display's work area is used.
  return display ? display->GetClientArea() : wxDisplay(0u).GetClientArea();
}

wxRect FitIntoWorkArea(const wxRect& window) {
  const wxRect area = WorkAreaAt(window.GetPosition());
  // The size is clamped first, so PositionInsideArea gets a rectangle that fits. For example, 5000
  // x 5000 at 1270,1015 becomes 1280 x 1024 and then moves to 0,0.
  wxRect fitted(window.GetPosition(), wxSize(std::min(window.width, area.width), std::min(window.height, area.height)));
  fitted.SetPosition(PositionInsideArea(fitted, area));
  return fitted;
}
