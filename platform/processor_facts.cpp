/*
 * Reports SIMD support from CPUID and the physical core count from the kernel's topology files.
 * Either fact can be overridden through atomics that ForceProcessorFacts sets.
 */
#include "platform/processor_facts.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <set>
#include <string>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace {

// A negative value means not forced. They are atomics so that the test hook can be set while other
// threads read the facts.
std::atomic<int> forcedCoreCount{-1};
std::atomic<int> forcedSimdFlags{-1};

bool ReadFirstLine(const std::string& path, std::string& line) {
  std::ifstream file(path);
  return static_cast<bool>(std::getline(file, line));
}

}  // namespace

int GetCpuSimdFlags() {
  const int forced = forcedSimdFlags.load();
  if (forced >= 0) return forced;
  int flags = 0;
#if defined(__i386__) || defined(__x86_64__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  // __get_cpuid returns 0 when leaf 1 is not available, and the flags then stay 0.
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
    if (edx & (1u << 23)) flags |= kSimdMmx;
    if (edx & (1u << 25)) flags |= kSimdSse;
    if (edx & (1u << 26)) flags |= kSimdSse2;
  }
#endif
  return flags;
}

int CountPhysicalCores(const char* cpuFolder, const cpu_set_t& allowed) {
  std::set<std::string> cores;
  int processors = 0;
  bool topologyKnown = true;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (!CPU_ISSET(cpu, &allowed)) continue;
    ++processors;
    std::string siblings;
    const std::string path =
        std::string(cpuFolder) + "/cpu" + std::to_string(cpu) + "/topology/thread_siblings_list";
    // Processors whose sibling-list text is identical share a core, so the set counts distinct
    // lines: the lists 0,2 / 1,3 / 0,2 / 1,3 give 2. After one unreadable file, topologyKnown
    // stays false and later files are no longer read.
    if (topologyKnown && ReadFirstLine(path, siblings)) cores.insert(siblings);
    else topologyKnown = false;
  }
  const int count = topologyKnown ? static_cast<int>(cores.size()) : processors;
  return count < 1 ? 1 : count;
}

int GetPhysicalCoreCount() {
  const int forced = forcedCoreCount.load();
  if (forced >= 0) return forced < 1 ? 1 : forced;
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  // When the mask cannot be read, every online processor counts as a core.
  if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0) {
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online < 1 ? 1 : static_cast<int>(online);
  }
  return CountPhysicalCores("/sys/devices/system/cpu", allowed);
}

void ForceProcessorFacts(int physicalCoreCount, int simdFlags) {
  forcedCoreCount.store(physicalCoreCount);
  forcedSimdFlags.store(simdFlags);
}
