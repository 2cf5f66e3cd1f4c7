/*
 * Checks two things. First, RuleMenuItem's verdict for menu ids against a TMenuState that Idle
 * builds with every flag the tests use set on, with one field changed per test. Second, the start
 * geometry: DefaultFrameGeometry followed by EnforceMinimumFrameSize over a table of work areas.
 */
#include "app/menu_rules.h"

#include <gtest/gtest.h>

#include "app/main_app.h"

namespace {

// Value-initialisation leaves every other field false, so each test switches on just the one
// condition it examines.
TMenuState Idle() {
  TMenuState state{};
  state.undo = state.redo = state.zoomActual = state.zoomIn = state.zoomOut = state.zoomFit = true;
  state.clipboardHasBitmap = true;
  return state;
}

// The ids each sweep goes through; an id's expected value is computed from the id itself in each
// test.
const int kAllIds[] = {1000, 1100, 1200, 1250, 1251, 1400, 1401, 1402, 1403, 1404, 1410, 1411, 2000, 2100,
                       1500, 1501, 1502, 1503, 1504, 3000, 3100, 3200, 3300, 3400, 3404, 4000, 4100, 4101,
                       4200, 4400, 4500, 5000, 5006, 5009, 5014, 5100, 5200, 5400};

TEST(MenuRules, WhileGeneratingOnlyHelpExitFindSeedsAndButtonFollowersStayEnabled) {
  TMenuState state = Idle();
  state.generating = true;
  for (int id : kAllIds) {
    // Under Idle their flags are all true, so these ids keep their value even while generating.
    const bool followsButton = id == 2000 || id == 2100 || (id >= 3000 && id <= 3300 && id % 100 == 0);
    // Every other swept id must turn off, and isCheck must stay false for all of them.
    const bool expected = (id >= 5000 && id <= 5400) || id == 4200 || followsButton;
    EXPECT_FALSE(RuleMenuItem(id, state).isCheck) << id;
    EXPECT_EQ(RuleMenuItem(id, state).value, expected) << id;
  }
}

TEST(MenuRules, NoSeedDisablesGenerateAndDeleteOnly) {
  TMenuState state = Idle();
  state.noSeed = true;
  for (int id : kAllIds) {
    // Exactly four ids go off; the rest keep the true they have under Idle.
    const bool expected = id != 1250 && id != 1251 && id != 4400 && id != 4500;
    EXPECT_EQ(RuleMenuItem(id, state).value, expected) << id;
  }
}

TEST(MenuRules, ButtonFollowersClipboardAndRenderChecks) {
  TMenuState state = Idle();
  state.redo = false;
  state.zoomIn = false;
  // With redo off, 2100 goes off while 2000, still backed by undo, stays on; 3100 goes off with
  // zoomIn.
  EXPECT_FALSE(RuleMenuItem(2100, state).value);
  EXPECT_TRUE(RuleMenuItem(2000, state).value);
  EXPECT_FALSE(RuleMenuItem(3100, state).value);
  // Losing the bitmap turns off 1200 and 4100 but not 4101.
  state.clipboardHasBitmap = false;
  EXPECT_FALSE(RuleMenuItem(1200, state).value);
  EXPECT_FALSE(RuleMenuItem(4100, state).value);
  EXPECT_TRUE(RuleMenuItem(4101, state).value);
  state.renderRelief = true;
  state.renderSpecular = false;
  state.renderDiffuse = true;
  state.generating = true;  // the check items are only ever checked, never disabled
  // Each render flag becomes a check value, unaffected by generating being set.
  EXPECT_TRUE(RuleMenuItem(3401, state).isCheck);
  EXPECT_TRUE(RuleMenuItem(3401, state).value);
  EXPECT_FALSE(RuleMenuItem(3402, state).value);
  EXPECT_TRUE(RuleMenuItem(3403, state).value);
  EXPECT_TRUE(RuleMenuItem(3403, state).isCheck);
}

// Common screen sizes, a work area below a panel, the 1600 x 1000 screen at twice the scale
// (800 x 500 logical pixels) and a second display: the minimum never reaches past the work area.
TEST(StartGeometry, DefaultIs85PercentOfTheWorkAreaCentredThenAtLeast819By599WithinIt) {
  struct Case {
    wxRect workArea;
    wxSize size;
    wxPoint position;
  };
  // For 1024 x 768 the default is 870 x 652 (85 percent, truncated) at ((1024 - 870) / 2, (768 -
  // 652) / 2) = (77, 58). For 850 x 620 the default 722 x 527 at (64, 46) is raised to 819 x 599;
  // that would end at 883, so the frame moves back to x = 850 - 819 = 31, and likewise to y = 21.
  const Case cases[] = {{{0, 0, 1024, 768}, {870, 652}, {77, 58}},   {{0, 0, 800, 600}, {800, 599}, {0, 1}},
                        {{0, 32, 1024, 736}, {870, 625}, {77, 87}},  {{0, 0, 800, 500}, {800, 500}, {0, 0}},
                        {{1280, 0, 1024, 768}, {870, 652}, {1357, 58}}, {{0, 0, 850, 620}, {819, 599}, {31, 21}}};
  for (const Case& c : cases) {
    wxPoint position;
    wxSize size;
    DefaultFrameGeometry(c.workArea, position, size);
    EnforceMinimumFrameSize(c.workArea, position, size);
    EXPECT_EQ(size, c.size) << c.workArea.width << "x" << c.workArea.height;
    EXPECT_EQ(position, c.position) << c.workArea.width << "x" << c.workArea.height;
  }
}

}  // namespace
