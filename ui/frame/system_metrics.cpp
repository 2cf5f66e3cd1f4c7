/*
 * Returns the toolkit's metric when it reports one (zero or above). Otherwise it returns a fixed
 * per-metric fallback, and 0 for any metric without one.
 */
#include "ui/frame/system_metrics.h"

int GetSystemMetric(wxSystemMetric index, const wxWindow* window) {
  const int value = wxSystemSettings::GetMetric(index, window);
  if (value >= 0) return value;
  switch (index) {
    case wxSYS_MENU_Y:
      return kMeasuredMenuBarHeight;
    case wxSYS_EDGE_X:
    case wxSYS_EDGE_Y:
      return kFallbackEdge;
    case wxSYS_VSCROLL_X:
    case wxSYS_HSCROLL_Y:
      return kFallbackScrollBar;
    case wxSYS_BORDER_X:
    case wxSYS_BORDER_Y:
      return kFallbackBorder;
    default:
      return 0;
  }
}
