// Continue calls in processes of their own (child_process.h): what the first calls, which
// start the toolkit, leave changed in the host's process.
#include <signal.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plugin/module/test_host/child_process.h"
#include "plugin/module/test_host/host_document.h"
#include "plugin/module/test_host/host_test_helpers.h"

extern char** environ;

namespace {

using host_test::FreshDriver;
using host_test::Plugin;
using host_test::RunInHostOrder;

// Every signal's handler and flags, and the environment, sorted.
struct SignalsAndEnvironment {
  std::vector<std::pair<uintptr_t, int>> actions;  // of signals 1 to 64
  std::vector<std::string> environment;
};

SignalsAndEnvironment ReadSignalsAndEnvironment() {
  SignalsAndEnvironment state;
  for (int signal = 1; signal <= 64; ++signal) {
    struct sigaction action {};
    sigaction(signal, nullptr, &action);
    state.actions.emplace_back(reinterpret_cast<uintptr_t>(action.sa_handler), action.sa_flags);
  }
  for (char** variable = environ; *variable != nullptr; ++variable) state.environment.emplace_back(*variable);
  std::sort(state.environment.begin(), state.environment.end());
  return state;
}

// Run in a child: a continue call and an about call, the first calls of the process, in a
// host that leaves SIGPIPE at its default and names no file-name encoding.
TEST(InTestChild, FirstCallsKeepTheHostsSignalsAndEnvironment) {
  if (!InTestChild()) GTEST_SKIP() << "runs in a child process of its own";
  signal(SIGPIPE, SIG_DFL);
  unsetenv("G_FILENAME_ENCODING");
  const DriverLibrary& driver = FreshDriver();
  ASSERT_NE(Plugin().entry, nullptr);
  const Photo photo = LoadTestPhoto("gravel_512.png");
  ASSERT_GT(photo.width, 0);
  HostDocument document(photo, {host::kModeRGB, false, 70, 60, {5, 3, 55, 67}, 4, false});
  const SignalsAndEnvironment before = ReadSignalsAndEnvironment();
  driver.SetScript("cancel");
  EXPECT_EQ(RunInHostOrder(Plugin(), document.Record()).proceed, -128);
  host::AboutRecord about{nullptr};
  EXPECT_EQ(Plugin().Call(host::kSelectorAbout, &about), 0);
  const SignalsAndEnvironment after = ReadSignalsAndEnvironment();
  for (int signal = 1; signal <= 64; ++signal)
    EXPECT_EQ(after.actions[size_t(signal - 1)], before.actions[size_t(signal - 1)]) << strsignal(signal);
  EXPECT_EQ(after.environment, before.environment);
  EXPECT_STREQ(driver.Failures(), "");
}

TEST(PluginProcessState, TheFirstCallsLeaveTheHostsSignalsAndEnvironmentAsTheyWere) {
  const ChildRun run = RunTestInChild("InTestChild.FirstCallsKeepTheHostsSignalsAndEnvironment", {}, 300);
  EXPECT_TRUE(run.Passed()) << run.Summary();
}

}  // namespace
