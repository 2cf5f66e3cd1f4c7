/*
 * Provides the window-free helpers that the overlay panel uses: finding a region by point, placing
 * the anchor and text box, widening the highlight frame and darkening the photograph's RGB bytes.
 */
#include "ui/frame/help_overlay_geometry.h"

#include <algorithm>

bool HelpRowShown(int32_t templateFlags, int32_t groupMask) {
  const int32_t rowMask = templateFlags & kHelpRegionGroupMask;
  // Only the low 16 bits count, so the painted-over bit never decides whether a row is shown; for
  // example, row 8 with mask 1 shares no bit and is hidden.
  return rowMask == 0 || groupMask == 0 || (rowMask & groupMask) != 0;
}

int FindHelpRegion(const THelpRegionArray& regions, const wxPoint& point) {
  for (uint64_t i = 0; i < regions.count; ++i) {
    const THelpRegion& r = regions.data[i];
    if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom)
      return static_cast<int>(i);
  }
  return -1;
}

wxPoint HelpAnchorPoint(const THelpRegion& r) {
  switch (r.anchorKind) {
    case kAnchorTopLeft: return {r.left - 3, r.top - 3};
    case kAnchorTopRight: return {r.right + 3, r.top - 3};
    case kAnchorBottomLeft: return {r.left - 3, r.bottom + 3};
    case kAnchorBottomRight: return {r.right + 3, r.bottom + 3};
    default: return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
}

wxRect HelpTextRect(const THelpRegion& region, const wxSize& textSize) {
  const wxPoint a = HelpAnchorPoint(region);
  const int w = textSize.x, h = textSize.y, m = kHelpTextMargin;
  wxPoint t;
  switch (region.placementKind) {
    case kBoxRightBelow: t = {a.x + m, a.y + m}; break;
    case kBoxLeftBelow: t = {a.x - w - m, a.y + m}; break;
    case kBoxRightAbove: t = {a.x + m, a.y - h - m}; break;
    case kBoxLeftAbove: t = {a.x - w - m, a.y - h - m}; break;
    default: t = {a.x - w / 2 - m, a.y - h / 2 - m}; break;
  }
  // Only the top and left edges are clamped. For example, a top-left anchor at (-3, -3) with
  // left-above placement and a 200 x 90 text gives (-215, -105), which is clamped to (12, 12).
  return wxRect(std::max(t.x, m), std::max(t.y, m), w, h);
}

wxRect HelpHighlightRect(const THelpRegion& r, const wxSize& picture) {
  const int left = std::max(r.left - 2, 0);
  const int top = std::max(r.top - 2, 0);
  const int right = std::min(r.right + 2, picture.x);
  const int bottom = std::min(r.bottom + 2, picture.y);
  // For example, region (1, 0) to (99, 100) widens to (-1, -2) to (101, 102) and is clipped to the
  // whole 100 x 100 picture.
  return wxRect(left, top, right - left, bottom - top);
}

void DarkenImage(wxImage& image) {
  unsigned char* bytes = image.GetData();
  const size_t n = static_cast<size_t>(image.GetWidth()) * image.GetHeight() * 3;
  // The subtraction is done in int before the clamp, so 75 - 76 gives 0 instead of wrapping
  // around.
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>(std::max(bytes[i] - kHelpDarkening, 0));
}
