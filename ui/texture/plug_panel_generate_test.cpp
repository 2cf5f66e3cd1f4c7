// The texture tab end to end: seeds in, Generate, progress, Abort, the end of a generation and
// undo, in both host modes.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <wx/button.h>

#include "ui/texture/plug_panel_test_host.h"

using plug_panel_test::MessageBoxRecorder;
using plug_panel_test::PanelHost;
using plug_panel_test::Pixels;
using plug_panel_test::SeamBandRatio;
using plug_panel_test::TestPhoto;

// Outside the unnamed namespace, as the test classes derived from it are.
class PlugPanelModes : public testing::TestWithParam<int> {};

namespace {

// Waits for the generation thread to end without running the event loop, so that the
// poll timer cannot see it first.
bool WaitForThreadEnd(const TPlugPanel& panel) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (panel.worker->running != 0) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace

TEST_P(PlugPanelModes, GeneratesATileUndoesAndRedoes) {
  PanelHost host(GetParam());
  MessageBoxRecorder boxes;
  TPlugPanel& panel = *host.panel;
  host.AddSeedsByDialog({TestPhoto("gravel_512.png")});
  ASSERT_EQ(panel.seeds.count, 1u);
  host.Drop({TestPhoto("brick_oblique_512.png")}, true);
  ASSERT_TRUE(host.WaitForSeeds(2));
  EXPECT_EQ(panel.seedList->current, 1);
  EXPECT_STREQ(panel.seeds[0].Filename, wxString::FromUTF8(TestPhoto("gravel_512.png")).wc_str());
  EXPECT_EQ(panel.GetTiling(), 3);

  const std::vector<uint8_t> before = Pixels(*panel.texture);
  ASSERT_TRUE(host.GenerateAndWait());
  EXPECT_TRUE(boxes.boxes.empty());
  const std::vector<uint8_t> generated = Pixels(*panel.texture);
  EXPECT_NE(generated, before);
  EXPECT_TRUE(panel.IsModified());
  EXPECT_EQ(host.listener.Count(kNotifyModifiedChanged), 1);
  EXPECT_EQ(panel.generateButton->GetLabel(), "Generate");
  EXPECT_TRUE(panel.undoButton->IsEnabled());
  EXPECT_FALSE(panel.redoButton->IsEnabled());
  guitest::Pump(100);
  guitest::SaveScreenshot(host.top, GetParam() == 1 ? "texture_tab_standalone_generated"
                                                    : "texture_tab_plugin_generated");

  guitest::ClickWithMouse(panel.undoButton);
  EXPECT_EQ(Pixels(*panel.texture), before);
  EXPECT_FALSE(panel.undoButton->IsEnabled());
  EXPECT_TRUE(panel.redoButton->IsEnabled());
  guitest::ClickWithMouse(panel.redoButton);
  EXPECT_EQ(Pixels(*panel.texture), generated);

  // Shift + Generate from the gravel alone: the texture tiles both ways (two unrelated seeds
  // make regions of very different detail, which no seam measure can judge).
  panel.seedList->Select(0, true);
  panel.Notify(kSeedListId, 0, 1);
  wxUIActionSimulator input;
  input.KeyDown(WXK_SHIFT);
  guitest::Pump(50);
  ASSERT_TRUE(guitest::WaitUntil([&] { return panel.generateButton->GetLabel() == "Generate from Current Seed Only"; }));
  {
    guitest::TimerHeldBack poll(panel.pollTimer);  // the worker stays to be looked at
    guitest::ClickWithMouse(panel.generateButton);
    input.KeyUp(WXK_SHIFT);
    ASSERT_NE(panel.worker, nullptr);
    EXPECT_EQ(panel.worker->seedCount, 1);
    EXPECT_EQ(panel.worker->firstSeed, 0);
  }
  ASSERT_TRUE(guitest::WaitUntil([&] { return panel.worker == nullptr; }, 120000));
  const double acrossColumns = SeamBandRatio(*panel.texture, true);
  const double acrossRows = SeamBandRatio(*panel.texture, false);
  EXPECT_GT(acrossColumns, 0.6);
  EXPECT_LT(acrossColumns, 1.6);
  EXPECT_GT(acrossRows, 0.6);
  EXPECT_LT(acrossRows, 1.6);
  EXPECT_TRUE(boxes.boxes.empty());
}

// An abort mid-way through a large generation puts texture and mask back exactly, without a
// message and without touching the modified state.
TEST_P(PlugPanelModes, AbortRestoresTextureAndMask) {
  PanelHost host(GetParam(), 2048, 2048);
  MessageBoxRecorder boxes;
  TPlugPanel& panel = *host.panel;
  host.AddSeedsByDialog({TestPhoto("gravel_512.png")});
  ASSERT_EQ(panel.seeds.count, 1u);
  // Some known pixels, as an earlier generation into a selection leaves them.
  (*panel.maskSlot)->FillRect(TIntRect{0, 0, 700, 300}, 255);
  ASSERT_TRUE(panel.PushUndo());
  const std::vector<uint8_t> texture = Pixels(*panel.texture);
  const std::vector<uint8_t> mask = Pixels(*panel.maskSlot);
  host.listener.calls.clear();

  guitest::ClickWithMouse(panel.generateButton);
  ASSERT_NE(panel.worker, nullptr);
  EXPECT_EQ(panel.generateButton->GetLabel(), "Abort");
  ASSERT_TRUE(guitest::WaitUntil([&] { return panel.engine.progressPercent > 1; }, 120000));
  EXPECT_GE(panel.progressGauge->GetValue(), 3);
  guitest::ClickWithMouse(panel.generateButton);
  ASSERT_TRUE(guitest::WaitUntil([&] { return panel.worker == nullptr; }, 60000));

  EXPECT_EQ(Pixels(*panel.texture), texture);
  EXPECT_EQ(Pixels(*panel.maskSlot), mask);
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(host.listener.Count(kNotifyModifiedChanged), 0);
  EXPECT_EQ(panel.generateButton->GetLabel(), "Generate");
  EXPECT_TRUE(panel.tilingChoice->IsEnabled());
}

INSTANTIATE_TEST_SUITE_P(HostModes, PlugPanelModes, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& info) {
                           return info.param == 1 ? std::string("Standalone") : std::string("Plugin");
                         });

TEST(PlugPanelGenerate, ErrorBoxesOfTheResults) {
  MessageBoxRecorder boxes;
  {
    PanelHost host(0, 256, 256);
    guitest::ClickWithMouse(host.panel->generateButton);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "No seed image");
    EXPECT_EQ(boxes.boxes[0].text,
              "To Generate, please add a seed image first...\n \nTo add a seed image just click the Add button at "
              "the top-right corner.");
    EXPECT_NE(boxes.boxes[0].style & wxICON_INFORMATION, 0);
    EXPECT_EQ(host.panel->worker, nullptr);
  }
  {
    // A texture smaller than a patch with its overlaps.
    PanelHost host(0, 12, 12);
    host.AddSeedsByDialog({TestPhoto("gravel_512.png")});
    boxes.boxes.clear();
    ASSERT_TRUE(host.GenerateAndWait());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Error Generating");
    EXPECT_EQ(boxes.boxes[0].text,
              "Unable to generate: Please try again with a larger selection in the Canvas area.");
    EXPECT_NE(boxes.boxes[0].style & wxICON_ERROR, 0);
  }
  {
    // A seed with nearly every pixel excluded.
    PanelHost host(0, 256, 256);
    host.AddSeedsByDialog({TestPhoto("gravel_512.png")});
    SeedRecord& seed = host.panel->seeds[0];
    seed.mask = new TBitmap1U8;
    seed.mask->Create(seed.scaled->GetWidth(), seed.scaled->GetHeight(), 255);
    seed.mask->Fill(0);
    seed.mask->FillRect(TIntRect{0, 0, 6, 6}, 255);
    host.panel->seedEditor->ShowSeed(&seed);
    boxes.boxes.clear();
    ASSERT_TRUE(host.GenerateAndWait());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Error Generating");
    EXPECT_TRUE(boxes.boxes[0].text.StartsWith("Unable to generate: Seed image has not enough pixels available"));
    // The failed generation's pixels are kept and nothing was pushed.
    EXPECT_FALSE(host.panel->undoButton->IsEnabled());
    EXPECT_TRUE(host.panel->IsModified());
  }
}

// Every generation pushes exactly one state: two generations are undone by two Undos.
TEST(PlugPanelGenerate, EachGenerationIsOneUndoStep) {
  PanelHost host(0, 256, 256);
  TPlugPanel& panel = *host.panel;
  host.AddSeedsByDialog({TestPhoto("gravel_512.png")});
  const std::vector<uint8_t> start = Pixels(*panel.texture);
  ASSERT_TRUE(host.GenerateAndWait());
  const std::vector<uint8_t> first = Pixels(*panel.texture);
  ASSERT_TRUE(host.GenerateAndWait());
  ASSERT_NE(Pixels(*panel.texture), first);
  ASSERT_TRUE(panel.Undo());
  EXPECT_EQ(Pixels(*panel.texture), first);
  ASSERT_TRUE(panel.Undo());
  EXPECT_EQ(Pixels(*panel.texture), start);
  EXPECT_FALSE(panel.Undo());
}

// A user abort that finds the thread already ended with a failure shows nothing and restores
// (the destructor ends an unpolled thread this way).
TEST(PlugPanelGenerate, AbortAfterAFailedEndRestoresSilently) {
  MessageBoxRecorder boxes;
  PanelHost host(0, 12, 12);
  TPlugPanel& panel = *host.panel;
  host.AddSeedsByDialog({TestPhoto("gravel_512.png")});
  const std::vector<uint8_t> texture = Pixels(*panel.texture);
  const std::vector<uint8_t> mask = Pixels(*panel.maskSlot);
  panel.GenerateOrAbort(false);
  ASSERT_NE(panel.worker, nullptr);
  ASSERT_TRUE(WaitForThreadEnd(panel));
  ASSERT_EQ(panel.worker->result.load(), kGenerateOutputTooSmall);
  panel.FinishGeneration(true);
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(Pixels(*panel.texture), texture);
  EXPECT_EQ(Pixels(*panel.maskSlot), mask);
  EXPECT_FALSE(panel.IsModified());
}

// A click on Generate ("Abort") after the thread ended but before the poll saw it ends that
// generation and starts no new one.
TEST(PlugPanelGenerate, ClickAfterAnUnpolledEndFinishesWithoutRestarting) {
  MessageBoxRecorder boxes;
  PanelHost host(0, 128, 128);
  TPlugPanel& panel = *host.panel;
  host.AddSeedsByDialog({TestPhoto("gravel_512.png")});
  panel.GenerateOrAbort(false);
  ASSERT_NE(panel.worker, nullptr);
  panel.pollTimer.Stop();
  ASSERT_TRUE(WaitForThreadEnd(panel));
  const std::vector<uint8_t> generated = Pixels(*panel.texture);
  panel.GenerateOrAbort(false);
  EXPECT_EQ(panel.worker, nullptr);
  EXPECT_FALSE(panel.pollTimer.IsRunning());
  EXPECT_EQ(panel.undo.undoIndex, 1);  // the finished generation was pushed
  EXPECT_EQ(Pixels(*panel.texture), generated);
  EXPECT_TRUE(panel.IsModified());
  EXPECT_EQ(panel.generateButton->GetLabel(), "Generate");
}

// Shift + Generate uses the current seed only; a selection limits the target.
TEST(PlugPanelGenerate, CurrentSeedOnlyAndSelection) {
  PanelHost host(0, 256, 256);
  TPlugPanel& panel = *host.panel;
  host.AddSeedsByDialog({TestPhoto("gravel_512.png"), TestPhoto("brick_oblique_512.png")});
  ASSERT_EQ(panel.seeds.count, 2u);
  panel.seedList->Select(1, true);
  panel.canvas->selection = TIntRect{10, 10, 50, 40};
  const std::vector<uint8_t> before = Pixels(*panel.texture);
  panel.GenerateOrAbort(true);
  ASSERT_NE(panel.worker, nullptr);
  EXPECT_EQ(panel.worker->firstSeed, 1);
  EXPECT_EQ(panel.worker->seedCount, 1);
  EXPECT_EQ(panel.worker->targetRect.left, 10);
  EXPECT_EQ(panel.worker->targetRect.right, 49);
  EXPECT_EQ(panel.worker->targetRect.bottom, 39);
  EXPECT_EQ((*panel.maskSlot)->At(10, 10), 255);
  EXPECT_EQ((*panel.maskSlot)->At(49, 10), 0);
  ASSERT_TRUE(guitest::WaitUntil([&] { return panel.worker == nullptr; }, 60000));
  // Outside the target (and its small periphery) the texture is unchanged.
  const std::vector<uint8_t> after = Pixels(*panel.texture);
  EXPECT_EQ(std::vector<uint8_t>(after.end() - 256 * 3 * 100, after.end()),
            std::vector<uint8_t>(before.end() - 256 * 3 * 100, before.end()));
}
