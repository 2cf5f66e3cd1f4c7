/*
 * Tests CountPhysicalCores against fake topology folders in the temp directory. It also checks
 * that the affinity mask limits GetPhysicalCoreCount, and tests the ForceProcessorFacts hook.
 */
#include "platform/processor_facts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A fake /sys/devices/system/cpu with the given sibling list per processor.
class FakeCpuFolder {
 public:
  explicit FakeCpuFolder(std::initializer_list<const char*> siblings) {
    // The process id plus a per-process counter keep apart the folders of concurrent test runs and
    // of several fakes within one test.
    root_ = std::filesystem::temp_directory_path() /
            ("quiltora_cpu_" + std::to_string(getpid()) + "_" + std::to_string(counter_++));
    int cpu = 0;
    for (const char* list : siblings) {
      const auto folder = root_ / ("cpu" + std::to_string(cpu++)) / "topology";
      std::filesystem::create_directories(folder);
      // A null entry creates the topology folder without a sibling list, which makes that
      // processor's topology unreadable.
      if (list != nullptr) std::ofstream(folder / "thread_siblings_list") << list << "\n";
    }
  }
  ~FakeCpuFolder() { std::filesystem::remove_all(root_); }
  std::string Path() const { return root_.string(); }

 private:
  static inline int counter_ = 0;
  std::filesystem::path root_;
};

cpu_set_t Processors(std::initializer_list<int> cpus) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int cpu : cpus) CPU_SET(cpu, &set);
  return set;
}

}  // namespace

TEST(ProcessorFacts, CountsCoresWithinTheAllowedProcessors) {
  // Two cores with two hardware threads each: processors 0 and 2 share a core.
  FakeCpuFolder folder({"0,2", "1,3", "0,2", "1,3"});
  EXPECT_EQ(CountPhysicalCores(folder.Path().c_str(), Processors({0, 1, 2, 3})), 2);
  // Processors 0 and 2 share the list 0,2, so together they make one core.
  EXPECT_EQ(CountPhysicalCores(folder.Path().c_str(), Processors({0, 2})), 1);
  EXPECT_EQ(CountPhysicalCores(folder.Path().c_str(), Processors({0, 1})), 2);
  EXPECT_EQ(CountPhysicalCores(folder.Path().c_str(), Processors({3})), 1);
}

TEST(ProcessorFacts, WithoutTopologyEveryAllowedProcessorIsACore) {
  // Processor 1 has no list, so counting falls back to the three allowed processors.
  FakeCpuFolder folder({"0-1", nullptr, "2-3", "2-3"});
  EXPECT_EQ(CountPhysicalCores(folder.Path().c_str(), Processors({0, 1, 2})), 3);
  EXPECT_EQ(CountPhysicalCores("/nonexistent", Processors({0, 1, 2, 3, 4})), 5);
  // An empty mask counts 0 processors, which is raised to 1.
  EXPECT_EQ(CountPhysicalCores("/nonexistent", Processors({})), 1);
}

TEST(ProcessorFacts, AffinityLimitsTheMachineCoreCount) {
  cpu_set_t saved;
  ASSERT_EQ(sched_getaffinity(0, sizeof(saved), &saved), 0);
  const int all = GetPhysicalCoreCount();
  EXPECT_GE(all, 1);
  int first = 0;
  while (!CPU_ISSET(first, &saved)) ++first;
  cpu_set_t one = Processors({first});
  ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
  const int limited = GetPhysicalCoreCount();
  // Restores the original mask before checking, so later tests run with the original affinity.
  ASSERT_EQ(sched_setaffinity(0, sizeof(saved), &saved), 0);
  EXPECT_EQ(limited, 1);
  EXPECT_EQ(GetPhysicalCoreCount(), all);
}

TEST(ProcessorFacts, TestsCanForceTheFacts) {
#if defined(__x86_64__)
  EXPECT_NE(GetCpuSimdFlags() & kSimdSse2, 0);  // every x86-64 processor has SSE2
#endif
  ForceProcessorFacts(4, 0);
  EXPECT_EQ(GetPhysicalCoreCount(), 4);
  EXPECT_EQ(GetCpuSimdFlags(), 0);
  ForceProcessorFacts(0, kSimdSse2);
  EXPECT_EQ(GetPhysicalCoreCount(), 1);  // never below one core
  EXPECT_EQ(GetCpuSimdFlags(), kSimdSse2);
  // Negative values clear the forcing, so later tests see the machine's own facts.
  ForceProcessorFacts(-1, -1);
#if defined(__x86_64__)
  EXPECT_NE(GetCpuSimdFlags() & kSimdSse2, 0);
#endif
}
