#include "synthesis/worker_pool.h"

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/clock.h"

namespace {

// Threads of this process, from /proc/self/status.
int ProcessThreadCount() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
  return -1;
}

// Polls until done() holds or ten seconds pass; returns whether it held.
bool WaitUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// The kernel can list a thread for a moment after its join has returned: waits for
// the expected count and returns the last count read.
int WaitForThreadCount(int expected) {
  int count = ProcessThreadCount();
  WaitUntil([&] { return (count = ProcessThreadCount()) == expected; });
  return count;
}

// Records its arguments and the thread it ran on; throws when asked to.
class RecordingJob final : public TThreadCallable {
 public:
  void Run(int32_t arg0, int32_t arg1, int32_t arg2, int32_t arg3) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // Wait must outlast this
    args[0] = arg0;
    args[1] = arg1;
    args[2] = arg2;
    args[3] = arg3;
    threadId = GetThreadId();
    ++runs;
    if (throws) throw std::runtime_error("job failed");
  }
  int32_t args[4] = {};
  uint32_t threadId = 0;
  int runs = 0;
  bool throws = false;
};

// Jobs that finish only when `expected` of them run at the same time (or after a
// generous time-out, which counts as a failure).
class MeetingJob final : public TThreadCallable {
 public:
  explicit MeetingJob(int expected) : expected_(expected) {}
  void Run(int32_t, int32_t, int32_t, int32_t) override {
    std::unique_lock<std::mutex> lock(mutex_);
    ++arrived_;
    allArrived_.notify_all();
    if (!allArrived_.wait_for(lock, std::chrono::seconds(20), [this] { return arrived_ >= expected_; }))
      timedOut_ = true;
  }
  bool Met() {
    std::lock_guard<std::mutex> lock(mutex_);
    return arrived_ == expected_ && !timedOut_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable allArrived_;
  int expected_;
  int arrived_ = 0;
  bool timedOut_ = false;
};

}  // namespace

TEST(WorkerPool, EmptyPoolLeavesTheWorkToTheCaller) {
  TWorkerPool pool;
  RecordingJob job;
  EXPECT_EQ(pool.Post(&job, 1, 2, 3, 4), -1);
  EXPECT_TRUE(pool.Start(0));
  EXPECT_EQ(pool.count, 0u);
  EXPECT_EQ(pool.Post(&job, 1, 2, 3, 4), -1);
  EXPECT_FALSE(pool.Wait(0));
  EXPECT_EQ(job.runs, 0);
}

TEST(WorkerPool, OneWorkerRunsOneJobAtATime) {
  TWorkerPool pool;
  ASSERT_TRUE(pool.Start(1));
  ASSERT_EQ(pool.count, 1u);
  EXPECT_FALSE(pool.Wait(0));  // idle: false without waiting

  RecordingJob job, other;
  ASSERT_EQ(pool.Post(&job, 7, -8, 9, 2147483647), 0);
  EXPECT_EQ(pool.Post(&other, 0, 0, 0, 0), -1);  // the only slot is busy until its Wait
  ASSERT_TRUE(pool.Wait(0));
  EXPECT_EQ(job.runs, 1);
  EXPECT_EQ(job.args[0], 7);
  EXPECT_EQ(job.args[1], -8);
  EXPECT_EQ(job.args[2], 9);
  EXPECT_EQ(job.args[3], 2147483647);
  EXPECT_NE(job.threadId, GetThreadId());
  EXPECT_FALSE(pool.Wait(0));  // a second Wait for one Post
  EXPECT_EQ(other.runs, 0);

  // The slot is reused by the same thread.
  ASSERT_EQ(pool.Post(&other, 1, 1, 1, 1), 0);
  ASSERT_TRUE(pool.Wait(0));
  EXPECT_EQ(other.runs, 1);
  EXPECT_EQ(other.threadId, job.threadId);
}

TEST(WorkerPool, TwoWorkersRunJobsSideBySide) {
  TWorkerPool pool;
  ASSERT_TRUE(pool.Start(2));
  ASSERT_EQ(pool.count, 2u);
  MeetingJob meeting(2);
  RecordingJob third;
  ASSERT_EQ(pool.Post(&meeting, 0, 0, 0, 0), 0);
  ASSERT_EQ(pool.Post(&meeting, 0, 0, 0, 0), 1);
  EXPECT_EQ(pool.Post(&third, 0, 0, 0, 0), -1);
  EXPECT_TRUE(pool.Wait(1));
  // Slot 1 is free again, slot 0 still busy: the next Post takes slot 1.
  EXPECT_EQ(pool.Post(&third, 5, 6, 7, 8), 1);
  EXPECT_TRUE(pool.Wait(0));
  EXPECT_TRUE(pool.Wait(1));
  EXPECT_TRUE(meeting.Met());
  EXPECT_EQ(third.args[3], 8);
}

TEST(WorkerPool, BadIndexIsRefused) {
  TWorkerPool pool;
  ASSERT_TRUE(pool.Start(2));
  EXPECT_FALSE(pool.Wait(-1));
  EXPECT_FALSE(pool.Wait(2));
  EXPECT_FALSE(pool.Wait(INT64_MAX));
}

TEST(WorkerPool, ThrowingJobReleasesItsPosterAndTheWorkerGoesOn) {
  TWorkerPool pool;
  ASSERT_TRUE(pool.Start(1));
  RecordingJob failing;
  failing.throws = true;
  ASSERT_EQ(pool.Post(&failing, 1, 2, 3, 4), 0);
  EXPECT_TRUE(pool.Wait(0));
  EXPECT_EQ(failing.runs, 1);

  RecordingJob next;
  ASSERT_EQ(pool.Post(&next, 4, 3, 2, 1), 0);
  EXPECT_TRUE(pool.Wait(0));
  EXPECT_EQ(next.runs, 1);
  EXPECT_EQ(next.threadId, failing.threadId);
}

TEST(WorkerPool, RestartAndStopLeaveNoThreadBehind) {
  // A sanitizer may start a helper thread of its own with the first thread.
  // Counting starts once that thread has left the process's task list.
  pid_t helper = 0;
  std::thread([&helper] { helper = static_cast<pid_t>(syscall(SYS_gettid)); }).join();
  const std::string helperTask = "/proc/self/task/" + std::to_string(helper);
  ASSERT_TRUE(WaitUntil([&] { return !std::filesystem::exists(helperTask); }));
  const int before = ProcessThreadCount();
  ASSERT_GT(before, 0);
  {
    TWorkerPool pool;
    ASSERT_TRUE(pool.Start(2));
    EXPECT_EQ(WaitForThreadCount(before + 2), before + 2);
    ASSERT_TRUE(pool.Start(1));  // ends both old workers first
    EXPECT_EQ(pool.count, 1u);
    EXPECT_EQ(WaitForThreadCount(before + 1), before + 1);
    RecordingJob job;
    ASSERT_EQ(pool.Post(&job, 0, 0, 0, 0), 0);
    EXPECT_TRUE(pool.Wait(0));
    EXPECT_EQ(job.runs, 1);

    pool.Stop();
    EXPECT_EQ(pool.count, 0u);
    EXPECT_EQ(WaitForThreadCount(before), before);
    EXPECT_EQ(pool.Post(&job, 0, 0, 0, 0), -1);

    ASSERT_TRUE(pool.Start(2));
    EXPECT_EQ(WaitForThreadCount(before + 2), before + 2);
    ASSERT_TRUE(pool.Start(0));
    EXPECT_EQ(WaitForThreadCount(before), before);
    ASSERT_TRUE(pool.Start(2));
  }
  // The destructor stopped the last two.
  EXPECT_EQ(WaitForThreadCount(before), before);
}
