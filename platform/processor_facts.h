// Facts about the processor that size the worker pool and choose the search code.
// The core count comes from the operating system, not from CPUID: CPUID's core
// arithmetic is wrong on virtual machines. Only processors this process may run on
// (its affinity mask) count, so a program limited to two processors sees a
// two-processor machine.
#pragma once

#include <sched.h>

// Bits of GetCpuSimdFlags.
constexpr int kSimdMmx = 1;
constexpr int kSimdSse = 2;
constexpr int kSimdSse2 = 4;

// MMX, SSE and SSE2 bits from CPUID leaf 1 (0 on processors without CPUID).
int GetCpuSimdFlags();

// Physical cores among the processors of the calling thread's affinity mask, at
// least 1.
int GetPhysicalCoreCount();

// Physical cores among the processors in `allowed`, read from the topology files
// below cpuFolder (cpuN/topology/thread_siblings_list: processors sharing a core
// share one list). When a list cannot be read, every allowed processor counts as a
// core. At least 1.
int CountPhysicalCores(const char* cpuFolder, const cpu_set_t& allowed);

// Test hook: from now on GetPhysicalCoreCount returns physicalCoreCount and
// GetCpuSimdFlags returns simdFlags; a negative value asks the machine again.
void ForceProcessorFacts(int physicalCoreCount, int simdFlags);
