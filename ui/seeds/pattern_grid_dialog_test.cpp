/*
 * Checks the pattern-grid dialog in two layers. First come the pure conversions from a mouse drag
 * in view pixels to a cell in image pixels, and the test of when a cell calls for the hint, driven
 * by tables of numbers. Then a fixture loads a chessboard photo and analyses it, so the detected
 * repeat serves as the dialog's starting and reset rectangle. Each GUI test builds a dialog and
 * runs it modally through Run. Run queues a driver that acts inside the shown dialog with
 * simulated clicks, drags and keys, and then ends it, so the test can check the returned code, the
 * rectangle and the stored settings.
 */
#include "ui/seeds/pattern_grid_dialog.h"

#include <cmath>
#include <cstring>
#include <functional>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/fileconf.h>
#include <wx/uiaction.h>

#include "synthesis/seed_record.h"
#include "seed_analysis/seed_repeat.h"
#include "ui/frame/settings_store.h"
#include "ui/test_support/clipped_controls.h"
#include "ui/test_support/gui_test.h"
#include "ui/test_support/modal_hooks.h"
#include "ui/seeds/seed_window_test_support.h"

namespace {

// With 400 x 200 view pixels over 200 x 100 image pixels, one view pixel is 0.5 image pixels. In
// the second case the 40-pixel drag becomes 39 view pixels, so 5 to 24.5 across. Dragged
// backwards, the lost pixel comes off the end point's side: 10 * 0.5 + 0.5 = 5.5. Reaching the
// view's edge gives the image size plus one, 201 or 101.
TEST(CellFromDrag, FollowsTheDragInImagePixels) {
  // A 400 x 200 view of a 200 x 100 image: half an image pixel per view pixel.
  const struct {
    // Drag start (sx, sy) and end (x, y), in view pixels.
    int sx, sy, x, y;
    TGridRect cell;
  } cases[] = {
      {50, 50, 50, 50, {25, 25, 25, 25}},        // a click: a cell of zero size
      {10, 20, 50, 60, {5, 10, 24.5f, 29.5f}},   // one view pixel less than the distance
      {50, 60, 10, 20, {5.5f, 10.5f, 25, 30}},   // dragged up and left
      {0, 10, 401, 10, {0, 5, 201, 5}},          // across the whole width: no repeat across
      {0, 0, 400, 201, {0, 0, 201, 101}},        // exactly the view size counts as whole
      {0, 0, 399, 199, {0, 0, 199, 99}},
  };
  for (const auto& c : cases) {
    // Arguments: start, end, view size 400 x 200, then image size 200 x 100.
    const TGridRect cell = CellFromDrag(c.sx, c.sy, c.x, c.y, 400, 200, 200, 100);
    EXPECT_FLOAT_EQ(cell.left, c.cell.left) << c.sx << "," << c.sy << " -> " << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(cell.top, c.cell.top) << c.sx << "," << c.sy << " -> " << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(cell.right, c.cell.right) << c.sx << "," << c.sy << " -> " << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(cell.bottom, c.cell.bottom) << c.sx << "," << c.sy << " -> " << c.x << "," << c.y;
  }
}

TEST(CellFromDrag, HintShowsForEmptyOrOversizedCells) {
  // A hint is due when a rounded side is zero or wider than the image; this 50 x 50 cell is
  // neither.
  EXPECT_FALSE(CellNeedsHint({10, 10, 60, 60}, 200, 100));
  EXPECT_TRUE(CellNeedsHint({10, 10, 10, 60}, 200, 100)) << "empty across";
  EXPECT_TRUE(CellNeedsHint({0, 0, 201, 50}, 200, 100)) << "the no-repeat extent is wider than the image";
  EXPECT_FALSE(CellNeedsHint({0, 0, 200.4f, 100.4f}, 200, 100)) << "rounded to the image size";
  EXPECT_TRUE(CellNeedsHint({0, 0, 50, 100.5f}, 200, 100)) << "halves round away from zero";
}

// A drag over d view pixels is a cell of d - 1 view pixels each way, whatever the image's shape:
// the grid's 16-pixel rule then treats both axes alike.
TEST(CellFromDrag, ADraggedCellIsWholeViewPixelsForEveryImageShape) {
  int checked = 0;
  for (uint32_t w = 50; w <= 2000; w += 37) {
    for (uint32_t h = 50; h <= 2000; h += 41) {
      // Fits the image into 404 view pixels on its longer side, truncating the shorter one. For
      // example, 87 x 50 gives 404 x 232.
      const int vw = w >= h ? 404 : static_cast<int>(404 * w / h);
      const int vh = w >= h ? static_cast<int>(404 * h / w) : 404;
      for (int d : {2, 16, 17, 18, 33}) {
        // Skips drags that would not fit inside the view.
        if (d >= vw || d >= vh) continue;
        float cw, ch;
        // CellViewSize turns the image-pixel cell back into view pixels, so any rounding lost in
        // the two conversions shows as a mismatch.
        CellViewSize(CellFromDrag(10, 10, 10 + d, 10 + d, vw, vh, w, h), vw, vh, w, h, cw, ch);
        ASSERT_EQ(cw, d - 1) << w << " x " << h << ", drag " << d;
        ASSERT_EQ(ch, d - 1) << w << " x " << h << ", drag " << d;
        ++checked;
      }
    }
  }
  // Guards against the skip above quietly leaving most image shapes unchecked.
  EXPECT_GT(checked, 10000);
}

// Stub host for AnalyseNewSeed: a fixed 512 x 512 texture, with the busy-cursor and rescale calls
// ignored.
class AnalysisHost : public TSeedAnalysisHost {
 public:
  void GetTextureSize(uint32_t& width, uint32_t& height) const override { width = height = 512; }
  void BeginBusyCursor() override {}
  void EndBusyCursor() override {}
  void SetRescalePending() override {}
};

class PatternGridDialogTest : public ::testing::Test {
 protected:
  // Created once for the suite, so StoredKey can read what each dialog writes when it ends.
  static void SetUpTestSuite() { CreateConfig(kPluginApplicationKey, kUserConfigId); }

  void SetUp() override {
    // The photo is released from its unique_ptr into the seed record, and TearDown passes the
    // record to FreeSeedImages.
    seed.loaded = seedtest::LoadTestPhoto("chessboard_200.png").release();
    ASSERT_NE(seed.loaded, nullptr);
    AnalysisHost host;
    ASSERT_TRUE(AnalyseNewSeed(host, seed));
    // The repeat the analysis wrote into the record. Most tests pass it both as the starting
    // rectangle and as the one Reset restores.
    detected = TGridRect{seed.RepeatLeft, seed.RepeatTop, seed.RepeatRight, seed.RepeatBottom};
  }
  void TearDown() override { FreeSeedImages(seed); }

  // -12345 is only the default ReadLong returns for a missing key, so an unwritten key fails the
  // comparisons.
  long StoredKey(const char* key) const { return GetConfig(kUserConfigId)->ReadLong(key, -12345); }

  // Shows the dialog modally, lets `drive` act inside it and returns the result.
  int Run(TPatternGridDialog& dialog, std::function<void(TPatternGridDialog*)> drive) {
    // ShowModal blocks, so the driver must be queued first; it runs once the dialog is shown.
    guitest::ModalAnswerer answerer;
    answerer.QueueDialogDriver([&](wxDialog* shown) {
      // Waits for the grid window's scaled bitmap before driving, so the drivers act on a view
      // that has been built.
      guitest::WaitUntil([&] { return dialog.gridWindow->viewBitmap != nullptr; });
      drive(static_cast<TPatternGridDialog*>(shown));
    });
    return dialog.ShowModal();
  }

  SeedRecord seed;
  TGridRect detected;
};

TEST_F(PatternGridDialogTest, ChessboardRepeatIsDetected) {
  // The board repeats every 50 pixels; its smallest lattice runs diagonally, so the axis-aligned
  // repeat the analysis reports is one full period of 50 each way.
  EXPECT_NEAR(detected.right - detected.left, 50, 0.5);
  EXPECT_NEAR(detected.bottom - detected.top, 50, 0.5);
  EXPECT_EQ(seed.straightened->GetWidth(), 200u);
}

TEST_F(PatternGridDialogTest, DrawsTheDetectedGridAndResetBringsItBack) {
  TPatternGridDialog dialog(seed.straightened, detected, detected, 1, nullptr);
  EXPECT_EQ(dialog.GetTitle(), wxT("Pattern Grid: Do you see a pattern in this image?"));
  EXPECT_TRUE(dialog.resetButton->IsEnabled());
  EXPECT_FALSE(dialog.gridWindow->showHint);
  // The grid window is at least 420 pixels each way before the dialog is shown.
  EXPECT_GE(dialog.gridWindow->GetSize().x, 420);
  EXPECT_GE(dialog.gridWindow->GetSize().y, 420);
  const int result = Run(dialog, [&](TPatternGridDialog* shown) {
    TGridSelectWindow* grid = shown->gridWindow;
    guitest::Pump(100);
    // The picked cell's outline and the grid lines: the picture without any cell differs there.
    const wxImage with = guitest::CaptureClientArea(grid);
    // View pixels per image pixel; 200 is the chessboard's width.
    const float scale = static_cast<float>(grid->GetViewSize().x) / 200.0f;
    // The detected cell's left edge in the grid window's client coordinates.
    const int left = grid->offsetX + static_cast<int>(std::floor(scale * detected.left));
    const int top = grid->offsetY + static_cast<int>(std::floor(scale * detected.top));
    // Paints once with no cell to get a reference picture, then puts the detected cell back for
    // the rest of the test.
    grid->cell = TGridRect{};
    grid->Refresh();
    const wxImage without = guitest::CaptureClientArea(grid);
    grid->cell = detected;
    grid->Refresh();
    int outlined = 0;
    // Compares 38 rows down the cell's left edge, and more than 30 must change colour.
    for (int y = top + 2; y < top + 40; ++y) outlined += with.GetRed(left, y) != without.GetRed(left, y) ? 1 : 0;
    EXPECT_GT(outlined, 30) << "the cell's left edge is drawn";
    guitest::SaveScreenshot(shown, "pattern_grid_chessboard");

    // A drag of 100 x 50 view pixels.
    seedtest::DragWithSimulator(grid, wxPoint(grid->offsetX + 20, grid->offsetY + 20),
                                wxPoint(grid->offsetX + 120, grid->offsetY + 70));
    // One view pixel less than the drag, as CellFromDrag gives, turned into image pixels.
    EXPECT_NEAR(grid->cell.right - grid->cell.left, 99.0f / scale, 0.01f);
    EXPECT_FALSE(grid->HasCapture());
    // Reset must restore the detected rectangle after the drag changed it.
    seedtest::ClickWithSimulator(shown->resetButton, wxPoint(5, 5));
    EXPECT_FLOAT_EQ(grid->cell.left, detected.left);
    EXPECT_FLOAT_EQ(grid->cell.bottom, detected.bottom);
    shown->EndModal(wxID_CANCEL);
  });
  EXPECT_EQ(result, wxID_CANCEL);
}

// A square drag of 17 pixels on a tall seed: grid lines both ways (the cell is 16 view pixels
// each way), not only the vertical ones.
TEST_F(PatternGridDialogTest, ASmallSquareDragDrawsTheGridBothWays) {
  TBitmap3U8 tall;
  // A flat grey 50 x 138 seed, taller than wide, with nothing detected.
  ASSERT_TRUE(tall.Create(50, 138));
  tall.Fill(90, 90, 90);
  TPatternGridDialog dialog(&tall, TGridRect{}, TGridRect{}, 0, nullptr);
  Run(dialog, [&](TPatternGridDialog* shown) {
    TGridSelectWindow* grid = shown->gridWindow;
    // Fixes the line grey, so the scan below knows what colour to look for.
    ASSERT_EQ(grid->gridGrey, 208);
    const wxPoint start(grid->offsetX + 3, grid->offsetY + 3);
    // A 17-pixel drag gives a 16-pixel cell each way, the smallest size the grid draws lines for.
    seedtest::DragWithSimulator(grid, start, start + wxPoint(17, 17));
    guitest::Pump(50);
    const wxImage picture = guitest::CaptureClientArea(grid);
    guitest::SaveScreenshot(shown, "pattern_grid_small_drag");
    // Lines of the grid's grey running most of the way across or down the picture.
    const wxSize view = grid->GetViewSize();
    // Red and blue both 208 picks out the grid's grey from the 90 grey of the image.
    const auto grey = [&](int x, int y) { return picture.GetRed(x, y) == 208 && picture.GetBlue(x, y) == 208; };
    int rows = 0, columns = 0;
    for (int y = grid->offsetY; y < grid->offsetY + view.y; ++y) {
      int count = 0;
      for (int x = grid->offsetX; x < grid->offsetX + view.x; ++x) count += grey(x, y) ? 1 : 0;
      // Counts a row as a grid line when more than three quarters of it is the grid's grey.
      rows += count > view.x * 3 / 4 ? 1 : 0;
    }
    for (int x = grid->offsetX; x < grid->offsetX + view.x; ++x) {
      int count = 0;
      for (int y = grid->offsetY; y < grid->offsetY + view.y; ++y) count += grey(x, y) ? 1 : 0;
      columns += count > view.y * 3 / 4 ? 1 : 0;
    }
    // With 16-pixel cells there is about one line per 16 view pixels; one fewer is allowed for the
    // edges.
    EXPECT_GE(rows, view.y / 16 - 1) << "view " << view.x << " x " << view.y;
    EXPECT_GE(columns, view.x / 16 - 1) << "view " << view.x << " x " << view.y;
    shown->EndModal(wxID_CANCEL);
  });
}

TEST_F(PatternGridDialogTest, EveryEndingGivesItsRectangleAndStoresChoiceAndPlace) {
  const struct {
    const char* name;
    // The auto-show choice set before ending, which dialog.autoShow must hold in every case,
    // cancel included.
    int autoShow;
    int expectedCode;
    bool expectCell;   // gridRect becomes the grid window's cell
    bool expectZero;   // gridRect becomes all zero
    std::function<void(TPatternGridDialog*)> end;
  } cases[] = {
      {"use", 2, wxID_OK, true, false,
       [](TPatternGridDialog* d) { seedtest::ClickWithSimulator(d->useButton, wxPoint(5, 5)); }},
      {"no pattern", 0, wxID_OK, false, true,
       [](TPatternGridDialog* d) { seedtest::ClickWithSimulator(d->noPatternButton, wxPoint(5, 5)); }},
      {"cancel", 1, wxID_CANCEL, false, false,
       [](TPatternGridDialog* d) { seedtest::ClickWithSimulator(d->FindWindow(wxID_CANCEL), wxPoint(5, 5)); }},
      {"escape", 2, wxID_CANCEL, false, false,
       [](TPatternGridDialog*) {
         wxUIActionSimulator keys;
         keys.Char(WXK_ESCAPE);
       }},
      {"close box", 0, wxID_CANCEL, false, false, [](TPatternGridDialog* d) { d->Close(); }},
  };
  // Moves by 10 for each case, so each stored position differs from the one the previous case
  // left.
  int place = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Differs from the detected rectangle, so a cancel that keeps it can be told apart from a
    // reset or a use.
    const TGridRect start{1, 2, 3, 4};
    TPatternGridDialog dialog(seed.straightened, start, detected, 1, nullptr);
    // The stored place must match this position whichever way the dialog ends.
    dialog.SetPosition(wxPoint(place, place + 5));
    TGridRect picked;
    const int result = Run(dialog, [&](TPatternGridDialog* shown) {
      TGridSelectWindow* grid = shown->gridWindow;
      seedtest::DragWithSimulator(grid, wxPoint(grid->offsetX + 10, grid->offsetY + 10),
                                  wxPoint(grid->offsetX + 90, grid->offsetY + 60));
      // Read right after the drag, before the ending can change the cell.
      picked = grid->cell;
      shown->autoShowChoice->SetSelection(c.autoShow);
      c.end(shown);
      guitest::Pump(100);
      // Ends a dialog the action failed to close, so the test fails instead of hanging.
      if (shown->IsModal()) {
        ADD_FAILURE() << "the dialog did not end";
        shown->EndModal(wxID_ABORT);
      }
    });
    EXPECT_EQ(result, c.expectedCode);
    EXPECT_EQ(dialog.autoShow, c.autoShow);
    if (c.expectCell) {
      EXPECT_FLOAT_EQ(dialog.gridRect.left, picked.left);
      EXPECT_FLOAT_EQ(dialog.gridRect.right, picked.right);
      EXPECT_GT(dialog.gridRect.right, dialog.gridRect.left);
    } else if (c.expectZero) {
      EXPECT_EQ(dialog.gridRect.left, 0);
      EXPECT_EQ(dialog.gridRect.top, 0);
      EXPECT_EQ(dialog.gridRect.right, 0);
      EXPECT_EQ(dialog.gridRect.bottom, 0);
    } else {
      EXPECT_EQ(dialog.gridRect.right, start.right) << "a cancelled dialog keeps its rectangle";
    }
    EXPECT_EQ(StoredKey("__LastPatternGridLeft"), place);
    EXPECT_EQ(StoredKey("__LastPatternGridTop"), place + 5);
    EXPECT_EQ(StoredKey("__LastPatternGridWidth"), dialog.GetSize().x);
    EXPECT_EQ(StoredKey("__LastPatternGridHeight"), dialog.GetSize().y);
    place += 10;
  }
  // The next dialog opens where the last one was.
  TPatternGridDialog again(seed.straightened, detected, detected, 0, nullptr);
  EXPECT_EQ(again.GetPosition(), wxPoint(place - 10, place - 5));
}

// Every control has the room its text needs; the runs at a large font (CMakeLists.txt) check it
// where fixed widths would cut the text.
TEST_F(PatternGridDialogTest, EveryControlHasRoomForItsText) {
  TPatternGridDialog dialog(seed.straightened, detected, detected, 1, nullptr);
  Run(dialog, [&](TPatternGridDialog* shown) {
    guitest::Pump(50);
    guitest::SaveScreenshot(shown, "pattern_grid_room");
    // Each clipped control is reported as its own failure.
    for (const std::string& clipped : guitest::ClippedControls(shown)) ADD_FAILURE() << clipped;
    shown->EndModal(wxID_CANCEL);
  });
}

TEST_F(PatternGridDialogTest, ResetIsDisabledWhenNothingWasDetected) {
  // One pixel wider and taller than the 200 x 200 image means no repeat either way, so Reset has
  // nothing to restore and the hint shows.
  const TGridRect none{0, 0, 201, 201};
  TPatternGridDialog dialog(seed.straightened, none, none, 0, nullptr);
  EXPECT_FALSE(dialog.resetButton->IsEnabled());
  EXPECT_TRUE(dialog.gridWindow->showHint);
  // No repeat across (201), but a repeat of 50 down.
  const TGridRect acrossOnly{0, 0, 201, 50};
  TPatternGridDialog partly(seed.straightened, acrossOnly, acrossOnly, 0, nullptr);
  EXPECT_TRUE(partly.resetButton->IsEnabled()) << "a repeat down the image was detected";
}

TEST_F(PatternGridDialogTest, AReleaseWithoutPressOrACaptureLossRaisesNoAssertion) {
  TPatternGridDialog dialog(seed.straightened, detected, detected, 0, nullptr);
  Run(dialog, [&](TPatternGridDialog* shown) {
    TGridSelectWindow* grid = shown->gridWindow;
    // The release of the click that opened the dialog arrives without a press.
    seedtest::SendMouse(grid, wxEVT_LEFT_UP, wxPoint(100, 100));
    EXPECT_EQ(grid->dragX, -1);
    seedtest::SendMouse(grid, wxEVT_LEFT_DOWN, wxPoint(100, 100));
    EXPECT_TRUE(grid->HasCapture());
    // The toolkit releases the capture before reporting its loss, so the handler must not release
    // it a second time.
    grid->ReleaseMouse();  // what the toolkit does before it reports the loss
    wxMouseCaptureLostEvent lost(grid->GetId());
    lost.SetEventObject(grid);
    grid->GetEventHandler()->ProcessEvent(lost);
    // The capture loss ends the drag started by the press.
    EXPECT_EQ(grid->dragX, -1);
    shown->EndModal(wxID_CANCEL);
  });
}

TEST_F(PatternGridDialogTest, TheAnimationPlays) {
  TPatternGridDialog dialog(seed.straightened, detected, detected, 0, nullptr);
  // The animation bytes decoded.
  EXPECT_TRUE(dialog.animation.IsOk());
  Run(dialog, [&](TPatternGridDialog* shown) {
    EXPECT_TRUE(shown->animationCtrl->IsPlaying());
    const wxImage first = guitest::CaptureClientArea(shown->animationCtrl);
    // Polls with a limit of 5000 until the control's picture differs from the first capture.
    const bool changed = guitest::WaitUntil([&] {
      const wxImage now = guitest::CaptureClientArea(shown->animationCtrl);
      // The compared size is width times height times 3 bytes, the RGB data of the first capture.
      return memcmp(now.GetData(), first.GetData(), static_cast<size_t>(first.GetWidth()) * first.GetHeight() * 3) != 0;
    }, 5000);
    EXPECT_TRUE(changed) << "the frames change on screen";
    shown->EndModal(wxID_CANCEL);
  });
}

}  // namespace
