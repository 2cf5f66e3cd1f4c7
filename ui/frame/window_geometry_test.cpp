/*
 * Tests the geometry helpers on one 1280 x 1024 display whose work area is the whole screen, as
 * one case asserts. A fixture empties the kPluginApplicationKey per-user configuration before and
 * after each test. Host mode 0 makes the functions under test read and write that same
 * configuration. The expected rectangles follow from the clamping arithmetic traced in the cases.
 */
#include "ui/frame/window_geometry.h"

#include <ostream>

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/fileconf.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "ui/frame/settings_store.h"

namespace {

// Each test starts with an empty per-user object and leaves none behind.
class WindowGeometry : public testing::Test {
 protected:
  void SetUp() override {
    config = CreateConfig(kPluginApplicationKey, kUserConfigId);
    ASSERT_NE(config, nullptr);
    // Keys left from another test would change the results, so every entry is removed first.
    config->DeleteAll();
  }
  void TearDown() override {
    config->DeleteAll();
    DeleteConfigObjects();
  }
  wxFileConfig* config = nullptr;
};

TEST_F(WindowGeometry, LoadNeedsAllFourKeysAndACornerOnADisplay) {
  wxPoint position;
  wxSize size;
  config->Write("WindowPosX", 40);
  config->Write("WindowPosY", 30);
  config->Write("WindowWidth", 900);
  EXPECT_FALSE(LoadWindowGeometry(position, size, 0));  // no WindowHeight
  config->Write("WindowHeight", 700);
  ASSERT_TRUE(LoadWindowGeometry(position, size, 0));
  EXPECT_EQ(position, wxPoint(40, 30));
  EXPECT_EQ(size, wxSize(900, 700));
  config->Write("WindowPosX", 5000);  // beyond the 1280 x 1024 screen
  EXPECT_FALSE(LoadWindowGeometry(position, size, 0));
}

// A restored window lies inside the work area (here the whole 1280 x 1024 screen): shrunk and
// moved as needed. Numbers no window can have count as not stored.
TEST_F(WindowGeometry, LoadFitsTheWindowIntoTheWorkAreaOfItsDisplay) {
  const wxRect area = wxDisplay(0u).GetClientArea();
  // The expected rectangles below hold only for this exact work area; on another screen the test
  // stops here.
  ASSERT_EQ(area, wxRect(0, 0, 1280, 1024));
  struct Case {
    const char* what;
    long x, y, width, height;
    bool loaded;
    wxRect expected;
  };
  // "huge" is past the 32767 limit and reads as missing. "largest window" is within the limit and
  // shrinks to 1280 x 1024. "sticking out right" moves to 1280 - 900 = 380. "overflowing" fails on
  // its out-of-range x, and zero or negative sizes fail the size check.
  const Case cases[] = {
      {"inside", 40, 30, 900, 700, true, {40, 30, 900, 700}},
      {"huge", 0, 0, 100000, 100000, false, {}},
      {"largest window", 0, 0, 32767, 32767, true, {0, 0, 1280, 1024}},
      {"corner near the far end", 1270, 1015, 5000, 5000, true, {0, 0, 1280, 1024}},
      {"sticking out right", 1000, 100, 900, 700, true, {380, 100, 900, 700}},
      {"overflowing", 2147483647, 0, 2147483647, 900, false, {}},
      {"zero width", 10, 10, 0, 700, false, {}},
      {"negative height", 10, 10, 900, -700, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All four keys are rewritten for each case, so nothing carries over from the one before.
    config->Write("WindowPosX", c.x);
    config->Write("WindowPosY", c.y);
    config->Write("WindowWidth", c.width);
    config->Write("WindowHeight", c.height);
    wxPoint position;
    wxSize size;
    // ASSERT ends the whole test at the first mismatch, so the remaining cases do not run.
    ASSERT_EQ(LoadWindowGeometry(position, size, 0), c.loaded);
    if (c.loaded) {
      EXPECT_EQ(wxRect(position, size), c.expected);
    }
  }
}

TEST_F(WindowGeometry, SaveWritesTheFourKeysThatLoadReads) {
  ASSERT_TRUE(SaveWindowGeometry(wxPoint(12, 34), wxSize(990, 600), 0));
  EXPECT_EQ(config->ReadLong("WindowPosX", -1), 12);
  EXPECT_EQ(config->ReadLong("WindowHeight", -1), 600);
  wxPoint position;
  wxSize size;
  ASSERT_TRUE(LoadWindowGeometry(position, size, 0));
  EXPECT_EQ(position, wxPoint(12, 34));
  EXPECT_EQ(size, wxSize(990, 600));
}

// One stored dialog rectangle, and whether RestoreDialogGeometry should apply it.
struct StoredGeometry {
  const char* what;
  long left, top, width, height;
  bool applied;
};

std::ostream& operator<<(std::ostream& out, const StoredGeometry& g) { return out << g.what; }

class DialogGeometry : public WindowGeometry, public testing::WithParamInterface<StoredGeometry> {};

TEST_P(DialogGeometry, IsAppliedOnlyWhenSizedAndOnADisplay) {
  const StoredGeometry& g = GetParam();
  config->Write("__LastPatternGridLeft", g.left);
  config->Write("__LastPatternGridTop", g.top);
  config->Write("__LastPatternGridWidth", g.width);
  config->Write("__LastPatternGridHeight", g.height);
  // This starting rectangle is what a refused restore must leave unchanged.
  wxDialog dialog(nullptr, wxID_ANY, "grid", wxPoint(10, 20), wxSize(300, 200));
  EXPECT_EQ(RestoreDialogGeometry("PatternGrid", &dialog), g.applied) << g.what;
  if (g.applied) {
    // The applied case lies fully inside the area, so fitting changes nothing and the stored
    // values come back exactly.
    EXPECT_EQ(dialog.GetPosition(), wxPoint(g.left, g.top)) << g.what;
    EXPECT_EQ(dialog.GetSize(), wxSize(g.width, g.height)) << g.what;
  } else {
    EXPECT_EQ(dialog.GetPosition(), wxPoint(10, 20)) << g.what;
    EXPECT_EQ(dialog.GetSize(), wxSize(300, 200)) << g.what;
  }
}

// The last argument names each test after its case. "OffEveryDisplay" puts the corner at x 3000,
// right of the 1280-wide screen. "BeyondAnyWindow" has a width past the coordinate limit and
// counts as not stored.
INSTANTIATE_TEST_SUITE_P(
    StoredValues, DialogGeometry,
    testing::Values(StoredGeometry{"Stored", 100, 80, 420, 360, true},
                    StoredGeometry{"ZeroWidth", 100, 80, 0, 360, false},
                    StoredGeometry{"NegativeWidth", 100, 80, -420, 360, false},
                    StoredGeometry{"NegativeHeight", 100, 80, 420, -1, false},
                    StoredGeometry{"OffEveryDisplay", 3000, 80, 420, 360, false},
                    StoredGeometry{"BeyondAnyWindow", 100, 80, 4294967716, 360, false}),
    [](const testing::TestParamInfo<StoredGeometry>& info) { return info.param.what; });

TEST_F(WindowGeometry, NothingStoredLeavesTheDialogAlone) {
  wxDialog dialog(nullptr, wxID_ANY, "grid", wxPoint(10, 20), wxSize(300, 200));
  // Geometry reads zeros and fails the size check, while position reads kNoStoredPosition and
  // counts as missing.
  EXPECT_FALSE(RestoreDialogGeometry("Straighten", &dialog));
  EXPECT_FALSE(RestoreDialogPosition("Options", &dialog));
  EXPECT_EQ(dialog.GetPosition(), wxPoint(10, 20));
}

TEST_F(WindowGeometry, PositionOnlyRoundTripKeepsTheSize) {
  wxDialog saved(nullptr, wxID_ANY, "options", wxPoint(222, 111), wxSize(400, 460));
  SaveDialogPosition("Options", &saved);
  // No size is stored, which is why the restore below keeps the second dialog's own 380 x 300.
  EXPECT_FALSE(config->HasEntry("__LastOptionsWidth"));
  wxDialog restored(nullptr, wxID_ANY, "options", wxPoint(0, 0), wxSize(380, 300));
  ASSERT_TRUE(RestoreDialogPosition("Options", &restored));
  EXPECT_EQ(restored.GetPosition(), wxPoint(222, 111));
  EXPECT_EQ(restored.GetSize(), wxSize(380, 300));

  config->Write("__LastOptionsLeft", static_cast<long>(kNoStoredPosition));  // counts as missing
  restored.Move(5, 5);
  EXPECT_FALSE(RestoreDialogPosition("Options", &restored));
  EXPECT_EQ(restored.GetPosition(), wxPoint(5, 5));
}

TEST_F(WindowGeometry, RestoredDialogsLieInsideTheWorkArea) {
  config->Write("__LastPatternGridLeft", 1270);
  config->Write("__LastPatternGridTop", 1015);
  config->Write("__LastPatternGridWidth", 5000);
  config->Write("__LastPatternGridHeight", 600);
  wxDialog grid(nullptr, wxID_ANY, "grid", wxPoint(10, 20), wxSize(300, 200));
  ASSERT_TRUE(RestoreDialogGeometry("PatternGrid", &grid));
  // The width shrinks from 5000 to 1280 and the height stays 600. Then x = max(0, min(1270, 1280 -
  // 1280)) = 0 and y = min(1015, 1024 - 600) = 424.
  EXPECT_EQ(grid.GetRect(), wxRect(0, 424, 1280, 600));

  config->Write("__LastOptionsLeft", 1200);
  config->Write("__LastOptionsTop", 1000);
  wxDialog options(nullptr, wxID_ANY, "options", wxPoint(0, 0), wxSize(400, 460));
  ASSERT_TRUE(RestoreDialogPosition("Options", &options));
  // The size of 400 x 460 is kept: x = min(1200, 1280 - 400) = 880 and y = min(1000, 1024 - 460) =
  // 564.
  EXPECT_EQ(options.GetRect(), wxRect(880, 564, 400, 460));
}

TEST_F(WindowGeometry, FullGeometryRoundTrip) {
  wxDialog saved(nullptr, wxID_ANY, "straighten", wxPoint(50, 60), wxSize(640, 480));
  SaveDialogGeometry("Straighten", &saved);
  EXPECT_EQ(config->ReadLong("__LastStraightenWidth", 0), 640);
  wxDialog restored(nullptr, wxID_ANY, "straighten", wxPoint(0, 0), wxSize(200, 100));
  ASSERT_TRUE(RestoreDialogGeometry("Straighten", &restored));
  EXPECT_EQ(restored.GetRect(), wxRect(50, 60, 640, 480));
}

TEST(CentreOverWindow, UsesTheReferenceOuterRectangleAndTruncatesTowardZero) {
  wxFrame frame(nullptr, wxID_ANY, "reference", wxPoint(100, 100), wxSize(101, 80));
  wxDialog narrow(&frame, wxID_ANY, "narrow", wxDefaultPosition, wxSize(50, 30));
  CentreOverWindow(&narrow, nullptr);  // over the parent
  // With the parent at 100,100 and size 101 x 80, x = 100 + (101 - 50) / 2 = 125 (51 / 2 truncates
  // to 25) and y = 100 + 50 / 2 = 125.
  EXPECT_EQ(narrow.GetPosition(), wxPoint(125, 125));

  // Wider than the reference: (101 - 204) / 2 is -51, not -52.
  wxDialog wide(nullptr, wxID_ANY, "wide", wxPoint(0, 0), wxSize(204, 80));
  CentreOverWindow(&wide, &frame);
  EXPECT_EQ(wide.GetPosition(), wxPoint(100 - 51, 100));

  wxDialog orphan(nullptr, wxID_ANY, "orphan", wxPoint(7, 8), wxSize(50, 30));
  CentreOverWindow(&orphan, nullptr);
  // With no window given and no parent, the dialog is not moved.
  EXPECT_EQ(orphan.GetPosition(), wxPoint(7, 8));
}

TEST(CentreOverWindow, AChildReferenceCountsFromItsClientAreaOnScreen) {
  wxFrame frame(nullptr, wxID_ANY, "frame", wxPoint(200, 150), wxSize(400, 300));
  wxPanel panel(&frame, wxID_ANY, wxPoint(30, 20), wxSize(120, 100));
  wxPanel other(&frame, wxID_ANY, wxPoint(200, 150), wxSize(50, 50));  // no sole child to fill
  frame.Show();
  const wxPoint corner = panel.ClientToScreen(wxPoint(0, 0));
  wxDialog dialog(nullptr, wxID_ANY, "dialog", wxDefaultPosition, wxSize(60, 40));
  CentreOverWindow(&dialog, &panel);
  // The offset is (120 - 60) / 2 = 30 and (100 - 40) / 2 = 30, counted from the panel's client
  // corner rather than the frame's position.
  EXPECT_EQ(dialog.GetPosition(), corner + wxPoint(30, 30));
}

TEST(Displays, FindTheDisplayUnderAPoint) {
  const wxRect screen = wxDisplay(0u).GetGeometry();
  EXPECT_NE(FindDisplayAt(0, 0), nullptr);
  // GetRight and GetBottom are the last pixel inside, so that point lies on the display and the
  // one past it does not.
  EXPECT_NE(FindDisplayAt(screen.GetRight(), screen.GetBottom()), nullptr);
  EXPECT_EQ(FindDisplayAt(screen.GetRight() + 1, 0), nullptr);
  EXPECT_FALSE(IsPointOnAnyDisplay(-1, -1));
  EXPECT_TRUE(IsPointOnAnyDisplay(640, 512));
}

TEST(PositionInsideArea, MovesOnlyByWhatSticksOutAndNeverPastTheTopLeft) {
  const wxRect area(0, 0, 1024, 768);
  struct Case { wxRect window; wxPoint expected; };
  // For a window 1000 wide at 77, min(77, 1024 - 1000) = 24. For one 652 tall at 200, min(200, 768
  // - 652) = 116. A 1200 x 900 window gets negative limits that max raises to 0,0.
  const Case cases[] = {
      {{77, 58, 870, 652}, {77, 58}},      // inside: untouched
      {{77, 58, 1000, 652}, {24, 58}},     // grown past the right edge
      {{77, 200, 870, 652}, {77, 116}},    // past the bottom edge
      {{0, 0, 1024, 768}, {0, 0}},         // exactly the area
      {{300, 50, 1200, 900}, {0, 0}},      // larger than the area: its top-left corner
      {{-20, -5, 100, 100}, {0, 0}},       // starting outside the top-left
  };
  for (const Case& c : cases) EXPECT_EQ(PositionInsideArea(c.window, area), c.expected) << c.window.x;
  // For an area starting at x 1280, x = max(1280, min(2100, 2304 - 300)) = 2004, and y stays 10.
  EXPECT_EQ(PositionInsideArea({2100, 10, 300, 200}, {1280, 0, 1024, 768}), wxPoint(2004, 10));
}

}  // namespace
