// The quick-help overlay's arithmetic, free of windows: which region lies under a point,
// where its text box goes, the highlight rectangle and the darkened picture.
#pragma once

#include <wx/gdicmn.h>
#include <wx/image.h>

#include "ui/frame/help_regions.h"

// Distance of the text box from its anchor, and its least distance from the picture's edge.
constexpr int kHelpTextMargin = 12;
// What the darkened picture loses on every byte: 30 % of 255.
constexpr int kHelpDarkening = 76;

// Whether a template row belongs to the shown group: its own mask is 0, the shown mask is 0,
// or the two share a bit.
bool HelpRowShown(int32_t templateFlags, int32_t groupMask);

// Index of the first region containing the point, or -1.
int FindHelpRegion(const THelpRegionArray& regions, const wxPoint& point);

// The point the text box hangs from: a corner 3 pixels outside the region, or its centre.
wxPoint HelpAnchorPoint(const THelpRegion& region);

// Where the text of `textSize` is drawn for the region: beside the anchor as the placement
// says, at least kHelpTextMargin from the top and left edges.
wxRect HelpTextRect(const THelpRegion& region, const wxSize& textSize);

// The region widened by 2 on every side, clipped to the picture.
wxRect HelpHighlightRect(const THelpRegion& region, const wxSize& picture);

// Every byte of the RGB data loses kHelpDarkening, stopping at 0.
void DarkenImage(wxImage& image);
