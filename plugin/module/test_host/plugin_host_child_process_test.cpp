// Continue calls in processes of their own (child_process.h): what the first calls, which
// start the toolkit, leave changed in the host's process; calls under a tight address space.
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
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

// Bytes of address space the process has mapped.
long long MappedBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmSize:", 0) == 0) return std::atoll(line.c_str() + 7) * 1024;
  return -1;
}

// The address-space limit of the process while it lives.
class AddressSpaceLimit {
 public:
  explicit AddressSpaceLimit(long long bytes) {
    const rlimit limit{rlim_t(bytes), RLIM_INFINITY};
    set = setrlimit(RLIMIT_AS, &limit) == 0;
  }
  ~AddressSpaceLimit() {
    const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &none);
  }
  bool set;
};

// The sanitizer's allocator cannot fail an allocation that throws: it ends the process.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAllocationsCanFail = false;
#else
constexpr bool kAllocationsCanFail = true;
#endif

// Run in a child: continue calls on a 4096 x 4096 RGBA document, each under an address-space
// limit of what the process has mapped plus a headroom. Each call either fails (-108) and
// leaves the output as it was, or shows the dialog and hands the input back (-128); none ends
// the process. The headroom grows from nothing by 4 MiB until a call gets through; the 3 MiB
// skipped below the first call that shows its dialog are tried one by one, since the texture's
// display is what the dialog allocates last before it shows. One call without a limit comes
// first: the toolkit's start, whose own failed allocations (thread stacks, font configuration)
// end the process inside GLib whatever the plug-in does.
TEST(InTestChild, CallsUnderATightAddressSpaceFailOrGetThrough) {
  if (!InTestChild()) GTEST_SKIP() << "runs in a child process of its own";
  if (!kAllocationsCanFail) GTEST_SKIP() << "allocations cannot fail under the address sanitizer";
  const DriverLibrary& driver = FreshDriver();
  ASSERT_NE(Plugin().entry, nullptr);
  const Photo photo = LoadTestPhoto("gravel_512.png");
  ASSERT_GT(photo.width, 0);
  {
    HostDocument first(photo, {host::kModeRGB, true, 64, 64, {0, 0, 64, 64}, 0, false});
    driver.SetScript("cancel");
    ASSERT_EQ(RunInHostOrder(Plugin(), first.Record()).proceed, -128);
  }
  HostDocument document(photo, {host::kModeRGB, true, 4096, 4096, {0, 0, 4096, 4096}, 0, false});
  // One call with `headroom` MiB; true when its dialog was shown.
  const auto callWithHeadroom = [&](long long headroom, int16_t& result) {
    SCOPED_TRACE(testing::Message() << "headroom " << headroom << " MiB");
    FreshDriver().SetScript("cancel");
    {
      const AddressSpaceLimit limit(MappedBytes() + (headroom << 20));
      EXPECT_TRUE(limit.set);
      result = RunInHostOrder(Plugin(), document.Record()).proceed;
    }
    if (result == -108) {
      EXPECT_TRUE(document.OutputUntouched());
    } else {
      EXPECT_EQ(result, -128);
      EXPECT_TRUE(document.OutputArea() == document.InputAreaThroughRgb()) << "the input did not come back";
      document.ResetOutput();
    }
    EXPECT_STREQ(driver.Failures(), "");
    return driver.DialogCount() > 0;
  };
  int16_t result = -108;
  bool dialogShown = false;
  for (long long headroom = 0; headroom <= 1024 && result == -108 && !HasFailure(); headroom += 4) {
    if (callWithHeadroom(headroom, result) && !dialogShown && headroom > 0) {
      dialogShown = true;
      int16_t below;
      for (long long skipped = headroom - 3; skipped < headroom; ++skipped) callWithHeadroom(skipped, below);
    }
  }
  EXPECT_EQ(result, -128) << "no call got through";
  EXPECT_TRUE(document.InputUntouched());
}

TEST(PluginAddressSpace, CallsUnderATightAddressSpaceFailOrGetThroughWithoutEndingTheHost) {
  if (!kAllocationsCanFail) GTEST_SKIP() << "allocations cannot fail under the address sanitizer";
  const ChildRun run = RunTestInChild("InTestChild.CallsUnderATightAddressSpaceFailOrGetThrough", {}, 600);
  EXPECT_TRUE(run.Passed()) << run.Summary();
}

}  // namespace
