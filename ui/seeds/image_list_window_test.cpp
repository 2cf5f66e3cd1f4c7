/*
 * Checks the size arithmetic of CalcImageListSizes and FitImageToBox on tables of cases, then
 * drives a TImageListWindow shown in a 600 x 90 frame by adding, hit-testing, clicking through a
 * simulated mouse, removing, replacing, refusing an insert, and reading painted pixels. Each
 * fixture test gets a fresh frame in SetUp and loses it in TearDown. Clicks are checked through
 * the RecordingObserver's list of calls. Expected widths and totals assume a 15-pixel scroll bar,
 * giving gap 11, thumbnail height 68 and maximum thumbnail width 136.
 */
#include "ui/seeds/image_list_window.h"

#include <gtest/gtest.h>

#include "ui/frame/generic_observer.h"
#include "ui/frame/system_metrics.h"
#include "ui/test_support/gui_test.h"
#include "ui/test_support/recording_observer.h"
#include "ui/seeds/image_view_drawing.h"
#include "ui/seeds/seed_window_test_support.h"

namespace {

using Call = guitest::RecordingObserver::Call;

// Trace for bar 15: g = 8 + 3 = 11, thumbH = 90 - 22 = 68, maxThumbW 136, stripH 90 - 15 = 75.
// With bar 0 the height counts as 18, so g is 13 and stripH is 72.
TEST(ImageListSizes, FollowTheScrollBarHeight) {
  struct Case {
    int requested, bar, side, gap, thumbH, maxThumbW, stripH;
  } cases[] = {
      {90, 17, 90, 13, 64, 128, 73},  // the classic desktop scroll bar
      {90, 15, 90, 11, 68, 136, 75},  // GTK
      {90, 0, 90, 13, 64, 128, 72},   // no metric: 18
      {20, 15, 82, 11, 60, 120, 67},  // 2g >= s: s becomes (2b + g) * 2
      {22, 15, 82, 11, 60, 120, 67},  // 2g == s counts too
      {23, 15, 23, 11, 1, 2, 8},
  };
  for (const Case& c : cases) {
    const TImageListSizes sizes = CalcImageListSizes(c.requested, c.bar);
    EXPECT_EQ(sizes.side, c.side) << c.requested << "/" << c.bar;
    EXPECT_EQ(sizes.gap, c.gap) << c.requested << "/" << c.bar;
    EXPECT_EQ(sizes.thumbH, c.thumbH) << c.requested << "/" << c.bar;
    EXPECT_EQ(sizes.maxThumbW, c.maxThumbW) << c.requested << "/" << c.bar;
    EXPECT_EQ(sizes.stripH, c.stripH) << c.requested << "/" << c.bar;
  }
}

// Each row pairs an image with one of the two box sizes of the first test, 128 x 64 or 136 x 68.
TEST(ImageListSizes, ThumbnailsFitHeightThenWidth) {
  struct Case {
    uint32_t w, h;
    int maxW, height, expectW, expectH;
  } cases[] = {
      {1000, 100, 128, 64, 128, 12}, {10, 1000, 128, 64, 2, 64},   // the classic sizes
      {1000, 100, 136, 68, 136, 13}, {10, 1000, 136, 68, 2, 68},   // GTK
      {512, 512, 136, 68, 68, 68},   {100000, 1, 136, 68, 136, 2},  // a side below 3 becomes 2
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitImageToBox(c.w, c.h, c.maxW, c.height), wxSize(c.expectW, c.expectH)) << c.w << "x" << c.h;
  }
}

// Every test builds the strip with the side the owner asks for (90) inside a 600 x 90 frame.
class ImageListWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    list = seedtest::ShowInFrame<TImageListWindow>(frame, wxSize(600, 90), [&](wxWindow* parent) {
      return new TImageListWindow(parent, kSeedListId, &observer, 90);
    });
  }
  void TearDown() override { frame.reset(); }

  std::unique_ptr<wxFrame> frame;
  guitest::RecordingObserver observer;
  TImageListWindow* list = nullptr;
};

TEST_F(ImageListWindowTest, TakesItsSizesFromTheSystemScrollBar) {
  const TImageListSizes sizes = CalcImageListSizes(90, GetSystemMetric(wxSYS_HSCROLL_Y, list));
  EXPECT_EQ(list->gapX, sizes.gap);
  EXPECT_EQ(list->gapY, sizes.gap);
  EXPECT_EQ(list->thumbH, sizes.thumbH);
  EXPECT_EQ(list->maxThumbW, sizes.maxThumbW);
  EXPECT_EQ(list->stripH, sizes.stripH);
  // This literal holds only with a 15-pixel scroll bar, where 90 - 2 * 11 = 68.
  EXPECT_EQ(list->thumbH, 68) << "GTK scroll bars are 15 pixels";
  EXPECT_EQ(list->current, -1);
}

TEST_F(ImageListWindowTest, ThumbnailsOfExtremeSeeds) {
  auto wide = seedtest::MakeRampImage(1000, 100);
  auto tall = seedtest::MakeRampImage(10, 1000);
  EXPECT_EQ(list->AddThumbnail(wide.get(), -1), 0);
  EXPECT_EQ(list->AddThumbnail(tall.get(), 7), 1) << "an index past the end appends";
  EXPECT_EQ(list->GetThumbnail(0)->GetSize(), wxSize(136, 13));
  EXPECT_EQ(list->GetThumbnail(1)->GetSize(), wxSize(2, 68));
  // The wide seed fits to 136 x 13 and the tall one to 2 x 68, so totalW is 171, and the scroll
  // unit is 171 / 2 / 8 = 10.
  EXPECT_EQ(list->totalW, 11 + 136 + 11 + 2 + 11);
  int unitX = 0, unitY = 0;
  list->GetScrollPixelsPerUnit(&unitX, &unitY);
  EXPECT_EQ(unitX, list->totalW / 2 / 8);
  EXPECT_EQ(unitY, 1);
  EXPECT_EQ(list->current, -1) << "adding does not select";
}

TEST_F(ImageListWindowTest, HitTestAtTheHalfGapBorders) {
  // An empty list returns -1 before the x < 0 rule that otherwise picks item 0.
  EXPECT_EQ(list->HitTest(-5), -1) << "an empty list has no item, not even left of the strip";
  EXPECT_EQ(list->HitTest(0), -1);
  auto square = seedtest::MakeRampImage(512, 512);  // 68 x 68
  auto wide = seedtest::MakeRampImage(1000, 100);   // 136 x 13
  list->AddThumbnail(square.get(), -1);
  list->AddThumbnail(wide.get(), -1);
  // Item 0 spans 11..79, item 1 90..226; half a gap is 5.
  ASSERT_EQ(list->ItemLeft(1), 90);
  const struct {
    int x, item;
  } cases[] = {{-1, 0}, {0, 0}, {10, 0}, {83, 0}, {84, 1}, {230, 1}, {231, -1}, {5000, -1}};
  for (const auto& c : cases) EXPECT_EQ(list->HitTest(c.x), c.item) << "x " << c.x;
}

TEST_F(ImageListWindowTest, ClicksSendTheirNotifications) {
  auto a = seedtest::MakeRampImage(512, 512);
  auto b = seedtest::MakeRampImage(512, 512);
  list->AddThumbnail(a.get(), -1);
  list->AddThumbnail(b.get(), -1);
  list->Refresh();
  guitest::Pump(50);
  const int y = 45;
  // x 100 falls inside item 1 (90 .. 226), so the call carries index 1 and previous -1.
  seedtest::ClickWithSimulator(list, wxPoint(100, y));  // item 1
  ASSERT_TRUE(guitest::WaitUntil([&] { return observer.calls.size() == 1; }));
  EXPECT_EQ(observer.calls[0], (Call{kSeedListId, 1, -1}));
  EXPECT_EQ(list->current, 1);

  // The click on the current item sends nothing, so the wait is for the second call from the click
  // on item 0.
  seedtest::ClickWithSimulator(list, wxPoint(110, y));  // item 1 again: nothing
  seedtest::ClickWithSimulator(list, wxPoint(30, y));   // item 0
  ASSERT_TRUE(guitest::WaitUntil([&] { return observer.calls.size() == 2; }));
  EXPECT_EQ(observer.calls[1], (Call{kSeedListId, 0, 1}));

  // x 400 lies past item 1's half gap (231) and reports -1; the right click reports -1 too, and
  // both give previous 0.
  seedtest::ClickWithSimulator(list, wxPoint(400, y));  // beside the items
  seedtest::ClickWithSimulator(list, wxPoint(30, y), wxMOUSE_BTN_RIGHT);  // right click on an item
  ASSERT_TRUE(guitest::WaitUntil([&] { return observer.calls.size() == 4; }));
  EXPECT_EQ(observer.calls[2], (Call{kSeedListId, -1, 0}));
  EXPECT_EQ(observer.calls[3], (Call{kSeedListId, -1, 0}));
  EXPECT_EQ(list->current, 0) << "neither a click beside the items nor a right click selects";
  // The extra pumping shows that no late notification arrives.
  guitest::Pump(100);
  EXPECT_EQ(observer.calls.size(), 4u);
}

TEST_F(ImageListWindowTest, RemovingMovesTheMarkToTheNewLastOrNone) {
  // These fit to 68 x 68, 136 x 68 and 34 x 68.
  std::unique_ptr<TBitmap3U8> seeds[] = {seedtest::MakeRampImage(100, 100), seedtest::MakeRampImage(200, 100),
                                         seedtest::MakeRampImage(100, 200)};
  for (const auto& seed : seeds) list->AddThumbnail(seed.get(), -1);
  ASSERT_TRUE(list->Select(2, true));
  EXPECT_FALSE(list->RemoveItem(3));
  // Removing the selected last item moves the mark to the new last item, index 1.
  ASSERT_TRUE(list->RemoveItem(2));
  EXPECT_EQ(list->GetItemCount(), 2);
  EXPECT_EQ(list->current, 1);
  EXPECT_EQ(list->totalW, 11 + 68 + 11 + 136 + 11);
  ASSERT_TRUE(list->RemoveItem(0));
  EXPECT_EQ(list->current, 0);
  EXPECT_EQ(list->GetThumbnail(0)->GetSize(), wxSize(136, 68)) << "the gap closed";
  ASSERT_TRUE(list->RemoveItem(0));
  EXPECT_EQ(list->current, -1);
  // With no items, totalW is ItemLeft(0), the single leading gap.
  EXPECT_EQ(list->totalW, 11);
  EXPECT_FALSE(list->Select(0, false));
  EXPECT_FALSE(list->ReplaceThumbnail(nullptr, 0, false));
}

TEST_F(ImageListWindowTest, ReplaceTakesTheNewImage) {
  auto first = seedtest::MakeRampImage(100, 100);
  auto second = seedtest::MakeRampImage(400, 100);
  list->AddThumbnail(first.get(), -1);
  ASSERT_TRUE(list->ReplaceThumbnail(second.get(), 0, true));
  EXPECT_EQ(list->items[0].image, second.get());
  // 400 x 100 fits the 136 x 68 box as 136 x 34, and the strip width follows the new thumbnail.
  EXPECT_EQ(list->GetThumbnail(0)->GetSize(), wxSize(136, 34));
  EXPECT_EQ(list->totalW, 11 + 136 + 11);
}

TEST_F(ImageListWindowTest, AFullItemArrayRefusesTheThumbnail) {
  auto seed = seedtest::MakeRampImage(100, 100);
  list->AddThumbnail(seed.get(), -1);
  // A grow step this large makes every reservation fail, as an exhausted memory would.
  list->items.growStep = UINT64_MAX / 2;
  list->items.capacity = list->items.count;
  EXPECT_EQ(list->AddThumbnail(seed.get(), -1), -1) << "the caller must learn that nothing was added";
  EXPECT_EQ(list->GetItemCount(), 1);
  // An unchanged totalW shows UpdateStrip was not run for the refused item.
  EXPECT_EQ(list->totalW, 11 + 68 + 11);
  // LeakSanitizer reports the thumbnail if it was dropped instead of deleted.
}

TEST_F(ImageListWindowTest, PaintsInvitationThenThumbnailsWithTheMark) {
  list->Refresh();
  guitest::Pump(100);
  wxImage empty = guitest::CaptureClientArea(list);
  guitest::SaveScreenshot(list, "seed_list_empty");
  // The words are white on the dark gradient around the middle.
  int white = 0;
  for (int x = 0; x < empty.GetWidth(); ++x)
    for (int y = 20; y < 60; ++y) white += empty.GetRed(x, y) > 200 && empty.GetBlue(x, y) > 200 ? 1 : 0;
  EXPECT_GT(white, 20) << "the invitation is drawn";
  EXPECT_NEAR(empty.GetRed(2, 0), 86, 6) << "gradient grey at the top";
  EXPECT_LT(empty.GetRed(2, empty.GetHeight() - 1), 12) << "black at the bottom";

  auto gravel = seedtest::LoadTestPhoto("gravel_512.png");
  auto brick = seedtest::LoadTestPhoto("brick_oblique_512.png");
  auto ground = seedtest::LoadTestPhoto("ground_1024.png");
  ASSERT_TRUE(gravel && brick && ground);
  list->AddThumbnail(gravel.get(), -1);
  list->AddThumbnail(brick.get(), -1);
  list->AddThumbnail(ground.get(), -1);
  list->Select(1, true);
  guitest::Pump(100);
  const wxImage shown = guitest::CaptureClientArea(list);
  guitest::SaveScreenshot(list, "seed_list_three_seeds");
  // The marked item's light frame shows in the gap left of it, the others' gaps stay dark.
  const int top = (list->GetClientSize().y - 68) / 2;
  // Three pixels left of item 1 lies inside its frame, which reaches 4 pixels out with gap 11; the
  // same spot beside item 0 shows the dark gradient.
  const int markX = list->ItemLeft(1) - 3;
  EXPECT_GT(shown.GetRed(markX, top + 10), 150);
  EXPECT_LT(shown.GetRed(list->ItemLeft(0) - 3, top + 10), 100);
}

}  // namespace
