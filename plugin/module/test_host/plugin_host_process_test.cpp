// The plug-in in a host process that does more than call it: loads it twice under two names,
// calls exit() while its dialog is up, forks a child that exits. Run by a ctest entry of their
// own: a loaded copy of the library stays in the process, and the exit cases end child
// processes of their own.
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "plugin/module/test_host/host_document.h"
#include "plugin/module/test_host/host_test_helpers.h"
#include "plugin/module/test_host/host_test_main.h"

namespace {

using host_test::FreshDriver;
using host_test::Plugin;
using host_test::RunInHostOrder;
using host_test::StepObserver;

// Set in the fork test's child just before it calls exit().
bool forkedChild = false;

// Registered before any test runs, so before the plug-in starts the toolkit and registers its
// clean-up: runs after that clean-up would have. In the fork test's child, ends the exit with
// status 3 when the toolkit's clean-up ran.
[[maybe_unused]] const int forkedChildCheck = std::atexit([] {
  if (forkedChild && !Driver()->ToolkitRunning()) _exit(3);
});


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
    // A plug-in call still runs.
    LeaveLeaksUncheckedAtExit();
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

// The decoder programs that are children of this process and have not ended.
std::vector<pid_t> LiveDecoderChildren() {
  std::vector<pid_t> decoders;
  DIR* processes = opendir("/proc");
  if (processes == nullptr) return decoders;
  while (const dirent* entry = readdir(processes)) {
    const pid_t pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) continue;
    // pid (comm) state ppid ...; the name is cut to 15 characters.
    const size_t open = text.find('('), close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 4 >= text.size()) continue;
    const std::string name = text.substr(open + 1, close - open - 1);
    const char state = text[close + 2];
    const pid_t parent = std::atoi(text.c_str() + close + 4);
    if (name == "quiltora-image-" && parent == getpid() && state != 'Z' && state != 'X') decoders.push_back(pid);
  }
  closedir(processes);
  return decoders;
}

// Runs a continue call that loads a seed through the decoder and ends with Cancel.
void CallWithASeed(const Photo& photo) {
  const DriverLibrary& driver = FreshDriver();
  HostDocument document(photo, {host::kModeRGB, false, 70, 60, {5, 3, 55, 67}, 6, false});
  driver.SetScript(("seed " + TestPhotoPath("gravel_512.png") + "; cancel").c_str());
  EXPECT_EQ(RunInHostOrder(Plugin(), document.Record()).proceed, -128);
  EXPECT_STREQ(driver.Failures(), "");
}

// A host that forks after a call, while the plug-in's toolkit and decoder run, and whose child
// calls exit(): the child's exit leaves the parent's decoder alone (neither waited for nor
// killed: it is still the parent's live child) and runs no toolkit clean-up on the parent's
// display connection, so the parent's next call loads through the same decoder.
TEST(PluginFork, AChildsExitLeavesTheParentsDecoderAndDisplay) {
  const Photo photo = LoadTestPhoto("brick_oblique_512.png");
  ASSERT_GT(photo.width, 0);
  CallWithASeed(photo);
  const std::vector<pid_t> decoders = LiveDecoderChildren();
  ASSERT_EQ(decoders.size(), 1u);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The parent's memory, without the parent's other threads.
    forkedChild = true;
    LeaveLeaksUncheckedAtExit();
    std::exit(0);
  }
  // Up to a minute for the child to end, then it is killed.
  int status = 0;
  pid_t ended = 0;
  for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
       (ended = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline;)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (ended == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    ADD_FAILURE() << "the child did not end";
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "wait status " << status << " (exit status 3: the toolkit's clean-up ran in the child)";
  EXPECT_EQ(LiveDecoderChildren(), decoders);

  CallWithASeed(photo);
  EXPECT_EQ(LiveDecoderChildren(), decoders) << "a new decoder was started";
}

}  // namespace
