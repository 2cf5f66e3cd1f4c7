/*
 * Sets each pane's minimum width from its sizer and the splitter's minimum from both panes. It
 * then grows the splitter to that minimum when its current size is smaller.
 */
#include "ui/frame/splitter_panes.h"

#include <algorithm>

#include <wx/sizer.h>
#include <wx/splitter.h>

wxSize FitSplitterToPanes(wxSplitterWindow& splitter, wxWindow& left, wxWindow& right, int sashSize) {
  const wxSize leftMin = left.GetSizer()->GetMinSize(), rightMin = right.GetSizer()->GetMinSize();
  // A height of -1 leaves the pane's height free, so only its width is held.
  left.SetMinSize(wxSize(leftMin.x, -1));
  right.SetMinSize(wxSize(rightMin.x, -1));
  splitter.SetMinSize(wxSize(leftMin.x + rightMin.x + sashSize, std::max(leftMin.y, rightMin.y)));
  wxSize start = splitter.GetSize();
  // IncTo only grows each dimension, so a splitter that is already larger keeps its size.
  start.IncTo(splitter.GetMinSize());
  splitter.SetSize(start);
  return wxSize(leftMin.x, rightMin.x);
}
