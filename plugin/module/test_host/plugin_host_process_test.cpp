// The plug-in in a host process that does more than call it: loads it twice under two names.
// Run by a ctest entry of its own: a loaded copy of the library stays in the process.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "plugin/module/test_host/host_document.h"
#include "plugin/module/test_host/host_test_helpers.h"

namespace {

using host_test::FreshDriver;
using host_test::Plugin;
using host_test::RunInHostOrder;
using host_test::StepObserver;

// A host that loads the library twice, under two names: each copy has statics of its own, but
// the toolkit both drive is one per process. While the original's dialog is up, the copy's
// calls from the host's thread and from another thread are refused and change nothing; once
// the original's call has ended, the copy's own call runs its dialog.
TEST(PluginLibraryCopies, TakeOneCallAtATimeBetweenThem) {
  const DriverLibrary& driver = FreshDriver();
  const Photo photo = LoadTestPhoto("brick_oblique_512.png");
  ASSERT_GT(photo.width, 0);
  // Into the test's home folder, which goes after the test; the mapping stays.
  const std::string copyPath = std::string(std::getenv("HOME")) + "/Quiltora2-copy.so";
  ASSERT_TRUE(std::filesystem::copy_file(PluginLibraryPath(), copyPath));
  PluginLibrary copy;
  ASSERT_TRUE(copy.Load(copyPath)) << copy.error;
  ASSERT_NE(copy.entry, Plugin().entry) << "not a library of its own";

  host_test::RefusedCalls refused(photo, 2);
  HostDocument running(photo, {host::kModeRGB, true, 70, 60, {5, 3, 55, 67}, 6, false});
  bool calledWhileTheDialogIsUp = false;
  StepObserver observer(driver, [&](const std::string& step, bool finished) {
    if (step != "cancel" || finished || calledWhileTheDialogIsUp) return;
    calledWhileTheDialogIsUp = true;
    refused.CallEverySelector(copy, 0);
    std::thread other([&] { refused.CallEverySelector(copy, 1); });
    other.join();
  });
  driver.SetScript("cancel");
  EXPECT_EQ(RunInHostOrder(Plugin(), running.Record()).proceed, -128);
  ASSERT_TRUE(calledWhileTheDialogIsUp);
  EXPECT_TRUE(running.OutputArea() == running.InputAreaThroughRgb()) << "the input did not come back";
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i == 0 ? "the host's thread" : "another thread");
    refused.ExpectRefusedAndUnchanged(i);
  }

  HostDocument later(photo, {host::kModeRGB, false, 70, 60, {5, 3, 55, 67}, 6, true});
  driver.SetScript("cancel");
  EXPECT_EQ(RunInHostOrder(copy, later.Record()).proceed, -128);
  EXPECT_TRUE(later.OutputArea() == later.InputArea());
  EXPECT_EQ(host_test::DialogTitles(driver), (std::vector<std::string>{"Quiltora (64x50)", "Quiltora (64x50)"}));
  EXPECT_EQ(driver.MessageBoxCount(), 0);
  EXPECT_STREQ(driver.Failures(), "");
}

}  // namespace
