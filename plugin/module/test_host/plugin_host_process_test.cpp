// The plug-in in a host process that does more than call it: loads it twice under two names,
// calls exit() while its dialog is up. Run by a ctest entry of their own: a loaded copy of the
// library stays in the process, and the exit cases end child processes of their own.
#include <unistd.h>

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

// Set in a child process just before it calls exit() while a plug-in call runs: the leak check
// at exit would judge memory the process cannot free.
bool leakCheckOff = false;

}  // namespace

extern "C" int __lsan_is_turned_off() { return leakCheckOff ? 1 : 0; }

namespace {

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

// Runs a continue call whose dialog, once up, sees exit(status) called from another thread
// (the dialog's thread then waits in a host callback) or from the dialog's own thread (as a
// host's handler run by the shared event loop would). Never returns.
void ExitWhileTheDialogIsUp(bool fromAnotherThread, int status) {
  const DriverLibrary& driver = FreshDriver();
  const Photo photo = LoadTestPhoto("brick_oblique_512.png");
  HostDocument document(photo, {host::kModeRGB, true, 70, 60, {5, 3, 55, 67}, 6, false});
  StepObserver observer(driver, [&](const std::string& step, bool finished) {
    if (step != "cancel" || finished) return;
    leakCheckOff = true;
    if (!fromAnotherThread) std::exit(status);
    std::thread([status] { std::exit(status); }).detach();
    for (;;) pause();
  });
  driver.SetScript("cancel");
  RunInHostOrder(Plugin(), document.Record());
}

// The toolkit's clean-up at exit would delete the dialog, which lives on the running call's
// stack: the process ends with the status asked, not with an abort.
TEST(PluginExit, WhileTheDialogIsUpEndsWithTheStatusAsked) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const bool fromAnotherThread : {true, false}) {
    SCOPED_TRACE(fromAnotherThread ? "another thread" : "the dialog's thread");
    EXPECT_EXIT(ExitWhileTheDialogIsUp(fromAnotherThread, 7), testing::ExitedWithCode(7), "");
  }
}

}  // namespace
