// A worker's processor limit as the system holds it, in a child process that may not
// raise its hard limit (as an unprivileged worker may not, even where the tests run with
// the privilege).
#include "imaging/decoder/processor_limit.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <vector>

#include "imaging/decoder/decode_limits.h"

namespace {

void DropTheRightToRaiseLimits() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (syscall(SYS_capget, &header, data) != 0) return;
  data[CAP_TO_INDEX(CAP_SYS_RESOURCE)].effective &= ~CAP_TO_MASK(CAP_SYS_RESOURCE);
  syscall(SYS_capset, &header, data);
}

// The soft and hard limits after each step of work, run in a child process that starts
// with the given hard limit (RLIM_INFINITY: none).
std::vector<rlim_t> LimitsInChild(rlim_t givenHard,
                                  const std::function<void(const std::function<void()>&)>& work) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(pipeFds[0]);
    const rlimit given{givenHard, givenHard};
    setrlimit(RLIMIT_CPU, &given);
    DropTheRightToRaiseLimits();
    work([&] {
      rlimit now{};
      getrlimit(RLIMIT_CPU, &now);
      const rlim_t pair[2] = {now.rlim_cur, now.rlim_max};
      if (write(pipeFds[1], pair, sizeof pair) != sizeof pair) _exit(1);
    });
    _exit(0);
  }
  close(pipeFds[1]);
  std::vector<rlim_t> limits;
  rlim_t pair[2];
  while (read(pipeFds[0], pair, sizeof pair) == sizeof pair) limits.insert(limits.end(), pair, pair + 2);
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  return limits;
}

TEST(ProcessorLimit, GrowsToTheDeclaredImagesShareForItsTarget) {
  constexpr uint64_t kLargest = uint64_t{16384} * 16384;
  for (const TDecodeTarget target : {kDecodeRgb8, kDecodeRgbFloat}) {
    SCOPED_TRACE(target);
    const rlim_t largest = 5 + ImageDecodeSeconds(kLargest, target);
    const std::vector<rlim_t> limits = LimitsInChild(RLIM_INFINITY, [&](const std::function<void()>& record) {
      TProcessorLimit limit(5, target);
      record();
      limit.AllowFor(kLargest);
      record();
      limit.AllowFor(100);  // never less once more was allowed
      record();
    });
    const std::vector<rlim_t> expected = {5, largest + 1, largest, largest + 1, largest, largest + 1};
    EXPECT_EQ(limits, expected);
  }
}

TEST(ProcessorLimit, StaysWithinTheHardLimitTheWorkerWasGiven) {
  const std::vector<rlim_t> limits = LimitsInChild(20, [](const std::function<void()>& record) {
    TProcessorLimit limit(5, kDecodeRgbFloat);
    record();
    limit.AllowFor(uint64_t{16384} * 16384);
    record();
  });
  const std::vector<rlim_t> expected = {5, 20, 20, 20};
  EXPECT_EQ(limits, expected);
}

}  // namespace
