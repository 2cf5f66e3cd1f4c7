/*
 * Checks the overlay geometry with worked numbers: text-box placement for each anchor and side,
 * the top-left clamp, the two-pixel highlight and its clipping, first-match region lookup with
 * exclusive ends, group filtering, and the darkening of bytes.
 */
#include "ui/frame/help_overlay_geometry.h"

#include <gtest/gtest.h>

namespace {

THelpRegion Region(int left, int top, int right, int bottom, int anchor = kAnchorTopLeft,
                   int placement = kBoxRightBelow) {
  // Uses ids 1 and -1, empty text and group 0; only the rectangle, anchor and placement matter to
  // these tests.
  return THelpRegion{left, top, right, bottom, 1, -1, L"", anchor, placement, 0};
}

TEST(HelpOverlayGeometry, TextBoxHangsFromTheAnchorOnTheChosenSide) {
  // Region (100, 200) to (180, 240); text 50 x 30.
  struct Case {
    int anchor, placement;
    wxPoint expected;
  } cases[] = {
      {kAnchorTopLeft, kBoxRightBelow, {97 + 12, 197 + 12}},
      {kAnchorTopRight, kBoxLeftBelow, {183 - 50 - 12, 197 + 12}},
      {kAnchorBottomLeft, kBoxRightAbove, {97 + 12, 243 - 30 - 12}},
      {kAnchorBottomRight, kBoxLeftAbove, {183 - 50 - 12, 243 - 30 - 12}},
      {kAnchorCentre, kBoxCentred, {140 - 25 - 12, 220 - 15 - 12}},
  };
  // For example, the top-right anchor is (183, 197), and left-below placement puts the box at 183
  // - 50 - 12 = 121 across and 197 + 12 = 209 down.
  for (const Case& c : cases) {
    const wxRect text = HelpTextRect(Region(100, 200, 180, 240, c.anchor, c.placement), wxSize(50, 30));
    EXPECT_EQ(text, wxRect(c.expected, wxSize(50, 30))) << c.anchor << "/" << c.placement;
  }
}

TEST(HelpOverlayGeometry, TextBoxKeepsTwelvePixelsFromTheTopAndLeftEdges) {
  // Left-above placement from anchor (-3, -3) lands at (-215, -105), and both coordinates clamp to
  // the margin of 12.
  const wxRect text = HelpTextRect(Region(0, 0, 30, 20, kAnchorTopLeft, kBoxLeftAbove), wxSize(200, 90));
  EXPECT_EQ(text, wxRect(12, 12, 200, 90));
}

TEST(HelpOverlayGeometry, HighlightWidensByTwoAndStaysInThePicture) {
  EXPECT_EQ(HelpHighlightRect(Region(10, 20, 50, 60), wxSize(100, 100)), wxRect(8, 18, 44, 44));
  // Widening gives (-1, -2) to (101, 102), which is clipped to the whole 100 x 100 picture.
  EXPECT_EQ(HelpHighlightRect(Region(1, 0, 99, 100), wxSize(100, 100)), wxRect(0, 0, 100, 100));
}

TEST(HelpOverlayGeometry, FirstRegionContainingThePointWinsAndEndsAreExclusive) {
  THelpRegionArray regions(kHelpRegionGrowStep);
  regions.Append(Region(0, 0, 10, 10));
  regions.Append(Region(5, 5, 20, 20));
  EXPECT_EQ(FindHelpRegion(regions, {0, 0}), 0);
  EXPECT_EQ(FindHelpRegion(regions, {7, 7}), 0);
  // x = 10 lies outside region 0 because its right end is exclusive, so region 1 answers.
  EXPECT_EQ(FindHelpRegion(regions, {10, 7}), 1);
  EXPECT_EQ(FindHelpRegion(regions, {19, 19}), 1);
  EXPECT_EQ(FindHelpRegion(regions, {20, 5}), -1);
}

TEST(HelpOverlayGeometry, RowsOfOtherGroupsAreLeftOut) {
  EXPECT_TRUE(HelpRowShown(0, 2));                           // always shown
  EXPECT_TRUE(HelpRowShown(0 | kHelpRegionPaintedOver, 4));  // the flag is no group
  EXPECT_TRUE(HelpRowShown(2, 2));
  EXPECT_FALSE(HelpRowShown(4, 2));
  EXPECT_FALSE(HelpRowShown(8 | kHelpRegionPaintedOver, 1));
  EXPECT_TRUE(HelpRowShown(8, 0));  // no group asked: every row
}

TEST(HelpOverlayGeometry, DarkeningTakesAwaySeventySixAndStopsAtZero) {
  wxImage image(2, 1);
  unsigned char* p = image.GetData();
  // The values sit around the threshold of 76 and at the top: 75 and 76 fall to 0, 77 falls to 1,
  // and 255 falls to 179.
  const unsigned char before[6] = {0, 75, 76, 77, 200, 255};
  std::copy(before, before + 6, p);
  DarkenImage(image);
  const unsigned char expected[6] = {0, 0, 0, 1, 124, 179};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(p[i], expected[i]) << i;
}

}  // namespace
