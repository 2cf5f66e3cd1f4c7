/*
 * Drives the seed editor inside a real frame with a 416 x 216 client. Mouse events are sent
 * directly or through the toolkit's input simulator. The tests check the fit and the view-to-image
 * mapping, rectangle exclusion and flood-fill inclusion, write-back through StoreMask, cursors,
 * and how a capture loss is handled. Simulated input arrives asynchronously, so those tests poll
 * with WaitUntil before they check the state.
 */
#include "ui/seeds/image_show_sel_window.h"

#include <gtest/gtest.h>

#include "synthesis/seed_record.h"
#include "ui/frame/generic_observer.h"
#include "ui/test_support/gui_test.h"
#include "ui/test_support/recording_observer.h"
#include "ui/seeds/seed_window_test_support.h"

namespace {

using Call = guitest::RecordingObserver::Call;

// A seed record whose scaled image is a 200 x 100 ramp; the record owns it.
struct TestSeed {
  // The record owns the ramp image; FreeSeedImages releases it along with any mask the test
  // attached.
  TestSeed() { record.scaled = seedtest::MakeRampImage(200, 100).release(); }
  ~TestSeed() { FreeSeedImages(record); }
  SeedRecord record;
};

// Counts pixels equal to 0 in the rectangle; the right and bottom edges are excluded.
int CountZeros(const TBitmap1U8& mask, const TIntRect& rect) {
  int zeros = 0;
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x) zeros += mask.At(x, y) == 0 ? 1 : 0;
  return zeros;
}

class SeedEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Client 416 x 216: the 200 x 100 seed is drawn at 400 x 200 from (8, 8), two view pixels a pixel.
    editor = seedtest::ShowInFrame<TImageShowSelWindow>(frame, wxSize(416, 216), [&](wxWindow* parent) {
      return new TImageShowSelWindow(parent, kSeedViewId, &observer);
    });
  }
  void TearDown() override { frame.reset(); }

  std::unique_ptr<wxFrame> frame;
  guitest::RecordingObserver observer;
  TImageShowSelWindow* editor = nullptr;
};

// The release sends nothing, and no capture is taken without a seed, so exactly two notifications
// arrive, one per press.
TEST_F(SeedEditorTest, WithoutASeedEitherButtonAsksForOne) {
  seedtest::SendMouse(editor, wxEVT_LEFT_DOWN, wxPoint(50, 50));
  seedtest::SendMouse(editor, wxEVT_LEFT_UP, wxPoint(50, 50));
  seedtest::SendMouse(editor, wxEVT_RIGHT_DOWN, wxPoint(60, 50));
  ASSERT_EQ(observer.calls.size(), 2u);
  EXPECT_FALSE(editor->HasCapture());
  EXPECT_EQ(observer.calls[0], (Call{kSeedViewId, 0, 0}));
  EXPECT_EQ(observer.calls[1], (Call{kSeedViewId, 0, 0}));
}

TEST_F(SeedEditorTest, FitsTheSeedAndMapsViewToImage) {
  TestSeed seed;
  ASSERT_TRUE(editor->ShowSeed(&seed.record));
  EXPECT_FALSE(editor->maskModified);
  EXPECT_EQ(editor->offsetX, 8);
  EXPECT_EQ(editor->offsetY, 8);
  EXPECT_DOUBLE_EQ(editor->scaleX, 0.5);
  EXPECT_DOUBLE_EQ(editor->scaleY, 0.5);
  const struct {
    wxPoint view;
    int x, y;
  } cases[] = {{{8, 8}, 0, 0}, {{9, 9}, 0, 0}, {{10, 11}, 1, 1}, {{0, 0}, 0, 0}, {{408, 208}, 200, 100},
               {{900, 900}, 200, 100}};
  for (const auto& c : cases) {
    const TIntPoint p = editor->ViewToImage(c.view);
    EXPECT_EQ(p.x, c.x) << c.view.x << "," << c.view.y;
    EXPECT_EQ(p.y, c.y) << c.view.x << "," << c.view.y;
  }
}

TEST_F(SeedEditorTest, ADragExcludesTheMappedRectangleAndAClickIncludesItAgain) {
  TestSeed seed;
  editor->ShowSeed(&seed.record);
  // Window (48, 28) -> image (20, 10); window (128, 88) -> image (60, 40).
  seedtest::DragWithSimulator(editor, wxPoint(48, 28), wxPoint(128, 88));
  // Waits until the simulated release has been handled, which clears the anchor.
  ASSERT_TRUE(guitest::WaitUntil([&] { return editor->mask != nullptr && editor->anchorX == -1; }));
  EXPECT_TRUE(editor->maskModified);
  EXPECT_FALSE(editor->HasSelection());
  EXPECT_EQ(CountZeros(*editor->mask, TIntRect{20, 10, 60, 40}), 40 * 30);
  EXPECT_EQ(CountZeros(*editor->mask, TIntRect{0, 0, 200, 100}), 40 * 30) << "nothing outside the rectangle";
  // The masked view shows the excluded part black.
  ASSERT_NE(editor->maskedImage, nullptr);
  // Image pixel (30, 20) lies inside the excluded rectangle (20, 10)-(60, 40).
  EXPECT_EQ(editor->maskedImage->Pixel(30, 20)[1], 0);
  guitest::SaveScreenshot(editor, "seed_editor_excluded_rectangle");

  EXPECT_TRUE(editor->StoreMask(&seed.record));
  ASSERT_NE(seed.record.mask, nullptr);
  EXPECT_EQ(CountZeros(*seed.record.mask, TIntRect{0, 0, 200, 100}), 40 * 30);
  // The first StoreMask cleared maskModified.
  EXPECT_FALSE(editor->StoreMask(&seed.record)) << "nothing changed since";

  // A click inside the excluded area includes the whole connected region again.
  seedtest::ClickWithSimulator(editor, wxPoint(70, 50));
  ASSERT_TRUE(guitest::WaitUntil([&] { return CountZeros(*editor->mask, TIntRect{0, 0, 200, 100}) == 0; }));
  EXPECT_TRUE(editor->maskModified);
  // An all-usable mask removes the record's mask instead of storing a copy.
  EXPECT_TRUE(editor->StoreMask(&seed.record));
  EXPECT_EQ(seed.record.mask, nullptr);
  EXPECT_EQ(editor->maskedImage, nullptr);
}

TEST_F(SeedEditorTest, ClicksAndTinyDragsChangeNoPixelsButMarkTheMask) {
  TestSeed seed;
  editor->ShowSeed(&seed.record);
  const wxPoint a(100, 100);
  const struct {
    wxPoint end;
  } cases[] = {{{101, 150}}, {{200, 101}}, {{100, 100}}, {{101, 101}}};
  for (const auto& c : cases) {
    editor->maskModified = false;
    seedtest::SendMouse(editor, wxEVT_LEFT_DOWN, a);
    seedtest::SendMouse(editor, wxEVT_MOTION, c.end, true);
    seedtest::SendMouse(editor, wxEVT_LEFT_UP, c.end);
    EXPECT_TRUE(editor->maskModified) << c.end.x << "," << c.end.y;
    ASSERT_NE(editor->mask, nullptr);
    EXPECT_TRUE(editor->mask->IsUniform(255)) << c.end.x << "," << c.end.y;
  }
  EXPECT_FALSE(editor->HasCapture());
}

TEST_F(SeedEditorTest, ADragWithinOneImagePixelChangesNothing) {
  TestSeed seed;
  delete seed.record.scaled;
  // Scale 0.125: (17, 17) gives (1, 1), (23, 23) gives (1, 1), and (25, 33) gives (2, 3), so the
  // second drag zeros the 1 x 2 block from (1, 1) to (2, 3).
  seed.record.scaled = seedtest::MakeRampImage(50, 25).release();  // 8 view pixels a pixel
  editor->ShowSeed(&seed.record);
  seedtest::SendMouse(editor, wxEVT_LEFT_DOWN, wxPoint(17, 17));
  seedtest::SendMouse(editor, wxEVT_LEFT_UP, wxPoint(23, 23));
  EXPECT_EQ(editor->mask, nullptr) << "both ends on pixel (1, 1): no mask needed";
  EXPECT_TRUE(editor->maskModified);
  seedtest::SendMouse(editor, wxEVT_LEFT_DOWN, wxPoint(17, 17));
  seedtest::SendMouse(editor, wxEVT_LEFT_UP, wxPoint(25, 33));
  ASSERT_NE(editor->mask, nullptr);
  EXPECT_EQ(CountZeros(*editor->mask, TIntRect{0, 0, 50, 25}), 2) << "(1, 1) to (2, 3)";
}

TEST_F(SeedEditorTest, ExcludingEverythingThenOneClickIncludesItAll) {
  TestSeed seed;
  editor->ShowSeed(&seed.record);
  seedtest::SendMouse(editor, wxEVT_LEFT_DOWN, wxPoint(0, 0));
  // Both ends clamp into the drawn image: (0, 0) becomes view (8, 8) and image (0, 0), and (415,
  // 215) becomes view (408, 208) and image (200, 100), so the whole image is covered.
  seedtest::SendMouse(editor, wxEVT_LEFT_UP, wxPoint(415, 215));
  EXPECT_TRUE(editor->mask->IsUniform(0)) << "points clamp into the drawn image";
  EXPECT_TRUE(editor->IncludeRegionAt(wxPoint(300, 150)));
  EXPECT_TRUE(editor->mask->IsUniform(255));
  EXPECT_FALSE(editor->IncludeRegionAt(wxPoint(300, 150))) << "a usable pixel includes nothing";
}

TEST_F(SeedEditorTest, ShowSeedCopiesTheRecordMask) {
  TestSeed seed;
  seed.record.mask = new TBitmap1U8();
  seed.record.mask->Create(200, 100, 255);
  seed.record.mask->Fill(255);
  seed.record.mask->FillRect(TIntRect{0, 0, 10, 10}, 0);
  editor->ShowSeed(&seed.record);
  ASSERT_NE(editor->mask, nullptr);
  EXPECT_NE(editor->mask, seed.record.mask);
  EXPECT_EQ(CountZeros(*editor->mask, TIntRect{0, 0, 200, 100}), 100);
  // (10, 10) maps to image (1, 1), inside the zeroed 10 x 10 corner; (40, 40) maps to (16, 16),
  // outside it.
  EXPECT_FALSE(editor->IsUsableAt(wxPoint(10, 10)));
  EXPECT_TRUE(editor->IsUsableAt(wxPoint(40, 40)));
  EXPECT_FALSE(editor->StoreMask(&seed.record)) << "unmodified";
  // The cursor tells what a click would do.
  seedtest::SendMouse(editor, wxEVT_MOTION, wxPoint(10, 10));
  EXPECT_TRUE(editor->GetCursor().IsSameAs(*editor->addCursor));
  seedtest::SendMouse(editor, wxEVT_MOTION, wxPoint(40, 40));
  EXPECT_TRUE(editor->GetCursor().IsSameAs(*editor->removeCursor));

  EXPECT_TRUE(editor->ShowSeed(nullptr));
  EXPECT_EQ(editor->mask, nullptr);
  EXPECT_EQ(editor->image, nullptr);
}

TEST_F(SeedEditorTest, ACaptureLostDuringADragEndsIt) {
  TestSeed seed;
  editor->ShowSeed(&seed.record);
  seedtest::SendMouse(editor, wxEVT_LEFT_DOWN, wxPoint(50, 50));
  seedtest::SendMouse(editor, wxEVT_MOTION, wxPoint(90, 90), true);
  EXPECT_TRUE(editor->HasSelection());
  // Releasing first keeps OnCaptureLost's own state reset from running with the capture still
  // held.
  editor->ReleaseMouse();  // what the toolkit does before it reports the loss
  wxMouseCaptureLostEvent lost(editor->GetId());
  lost.SetEventObject(editor);
  editor->GetEventHandler()->ProcessEvent(lost);
  EXPECT_EQ(editor->anchorX, -1);
  EXPECT_FALSE(editor->HasSelection());
}

}  // namespace
