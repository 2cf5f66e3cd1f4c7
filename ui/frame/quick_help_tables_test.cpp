/*
 * Checks the two region tables as the quick-help overlay reads them: every row well formed, no id
 * claimed by two rows, the row counts, the one painted-over row, the page bits and shapes of
 * selected rows, the web-site name in one text, and the extra region each tab builds around the
 * other tab's label.
 */
#include "ui/frame/quick_help_tables.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "ui/frame/web_links.h"

namespace {

// Counts the rows before the row whose first id is -1; that ending row is not counted, so a table
// holding only it gives 0.
int RowCount(const THelpRegionTemplate* table) {
  int n = 0;
  while (table[n].firstId != -1) ++n;
  return n;
}

// Walks up to the ending row; null when no row starts at `firstId`, even when some row's range
// contains it.
const THelpRegionTemplate* FindRow(const THelpRegionTemplate* table, int firstId) {
  for (; table->firstId != -1; ++table)
    if (table->firstId == firstId) return table;
  return nullptr;
}

// What the overlay relies on: a text on every row (the first at least), anchors and
// placements in range, groups that are 0 or one map bit, and rows that never overlap in ids.
TEST(QuickHelpTables, RowsAreWellFormed) {
  for (const THelpRegionTemplate* table : {kTextureHelpRegions, kThreeDHelpRegions}) {
    ASSERT_NE(table[0].text, nullptr);
    std::set<int> ids;
    for (const THelpRegionTemplate* row = table; row->firstId != -1; ++row) {
      SCOPED_TRACE(row->firstId);
      EXPECT_NE(row->text, nullptr);
      EXPECT_EQ(std::wstring(row->text).back(), L'\n');
      EXPECT_TRUE(row->anchorKind >= kAnchorTopLeft && row->anchorKind <= kAnchorCentre);
      EXPECT_TRUE(row->placementKind >= kBoxRightBelow && row->placementKind <= kBoxCentred);
      const int group = row->flags & kHelpRegionGroupMask;
      EXPECT_TRUE(group == 0 || group == 1 || group == 2 || group == 4 || group == 8);
      // A row covers firstId through lastId; taking the larger of the two lets a row with a
      // smaller lastId claim its firstId alone, while the row 250 to 255 claims six ids.
      for (int id = row->firstId; id <= std::max(row->firstId, row->lastId); ++id)
        EXPECT_TRUE(ids.insert(id).second) << "id " << id << " in two rows";
    }
  }
  EXPECT_EQ(RowCount(kTextureHelpRegions), 24);
  EXPECT_EQ(RowCount(kThreeDHelpRegions), 29);
}

TEST(QuickHelpTables, OnlyThePreviewIsPaintedOverAndMapRowsCarryTheirPageBit) {
  // Only row 100 of the 3D table may carry the painted-over bit; every other row of both tables
  // must have it clear.
  for (const THelpRegionTemplate* table : {kTextureHelpRegions, kThreeDHelpRegions})
    for (const THelpRegionTemplate* row = table; row->firstId != -1; ++row)
      EXPECT_EQ((row->flags & kHelpRegionPaintedOver) != 0, table == kThreeDHelpRegions && row->firstId == 100)
          << row->firstId;
  EXPECT_EQ(FindRow(kThreeDHelpRegions, 702)->flags, 2);   // normal map area
  EXPECT_EQ(FindRow(kThreeDHelpRegions, 802)->flags, 4);   // displacement
  EXPECT_EQ(FindRow(kThreeDHelpRegions, 930)->flags, 8);   // specular
  EXPECT_EQ(FindRow(kThreeDHelpRegions, 1020)->flags, 1);  // diffuse
  EXPECT_EQ(FindRow(kTextureHelpRegions, 250)->lastId, 255);
  EXPECT_EQ(FindRow(kTextureHelpRegions, 212)->anchorKind, kAnchorCentre);
  EXPECT_EQ(FindRow(kTextureHelpRegions, 291)->placementKind, kBoxRightAbove);
}

TEST(QuickHelpTables, SeedTextNamesTheWebSite) {
  const std::wstring text = FindRow(kTextureHelpRegions, 223)->text;
  EXPECT_NE(text.find(L"online via " + kWebSiteLabel.ToStdWstring() + L".\n"), std::wstring::npos);
}

TEST(QuickHelpTables, ExtraRegionsCoverTheOtherTabsLabel) {
  // Right and bottom are left plus width and top plus height: 300 + 80 = 380 and 2 + 22 = 24, and
  // the region carries no id of its own.
  const THelpRegion texture = TextureTabExtraRegion(wxRect(300, 2, 80, 22));
  EXPECT_EQ(texture.left, 300);
  EXPECT_EQ(texture.top, 2);
  EXPECT_EQ(texture.right, 380);
  EXPECT_EQ(texture.bottom, 24);
  EXPECT_EQ(texture.firstId, -1);
  EXPECT_EQ(texture.anchorKind, kAnchorBottomRight);
  EXPECT_EQ(texture.placementKind, kBoxLeftBelow);
  // An rfind from position 0 that returns 0 means the text starts with the other tab's name.
  EXPECT_EQ(std::wstring(texture.text).rfind(L"3D Material Tab\n", 0), 0u);
  const THelpRegion material = ThreeDTabExtraRegion(wxRect(0, 0, 90, 24));
  EXPECT_EQ(material.anchorKind, kAnchorBottomLeft);
  EXPECT_EQ(material.placementKind, kBoxRightBelow);
  EXPECT_EQ(std::wstring(material.text).rfind(L"Texture Tab\n", 0), 0u);
}

}  // namespace
