#pragma once
// The minimum of a splitter holding two panes side by side, as both tabs build theirs: each
// pane gets its sizer's minimum width, so that the splitter keeps both whole also while it
// resizes; the splitter's minimum is both panes and the sash, at the taller pane's minimum
// height; and a splitter made at its owner's size, which may be smaller, is laid out at its
// minimum instead, so that no control waits squeezed below its own minimum for the first
// real size.

#include <wx/gdicmn.h>

class wxSplitterWindow;
class wxWindow;

// The panes' minimum widths (left in x, right in y), once the panes are split.
wxSize FitSplitterToPanes(wxSplitterWindow& splitter, wxWindow& left, wxWindow& right, int sashSize);
