// Test support: counts the allocations of the program's own code, measures the bytes they
// hold and makes a chosen one fail. A test program that includes this header is linked
// with -Wl,--wrap=malloc,--wrap=realloc,--wrap=free, so that every malloc, realloc and free
// in the project's code (not in shared libraries, nor operator new) passes through here.
// While no probe lives the calls pass straight on.
#pragma once

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <unordered_map>

extern "C" {
void* __real_malloc(size_t bytes);
void* __real_realloc(void* pointer, size_t bytes);
void __real_free(void* pointer);
}

namespace allocation_probe {

struct TState {
  std::atomic<bool> active{false};
  std::atomic<long> count{0};
  std::atomic<long> failAt{-1};
  std::atomic<bool> failed{false};
  std::mutex mutex;
  // Blocks taken while the probe lives, with their sizes; the bytes they hold and the peak.
  std::unordered_map<void*, size_t> blocks;
  long long live = 0;
  long long peak = 0;
};

inline TState& State() {
  static TState state;
  return state;
}

// True when this allocation is the one to fail.
inline bool FailsNow() {
  TState& s = State();
  if (s.count++ != s.failAt) return false;
  s.failed = true;
  return true;
}

inline void Taken(void* block) {
  if (block == nullptr) return;
  TState& s = State();
  const std::lock_guard<std::mutex> lock(s.mutex);
  const size_t bytes = malloc_usable_size(block);
  s.blocks[block] = bytes;
  s.live += static_cast<long long>(bytes);
  s.peak = std::max(s.peak, s.live);
}

inline void Given(void* block) {
  if (block == nullptr) return;
  TState& s = State();
  const std::lock_guard<std::mutex> lock(s.mutex);
  const auto found = s.blocks.find(block);
  if (found == s.blocks.end()) return;  // taken before the probe
  s.live -= static_cast<long long>(found->second);
  s.blocks.erase(found);
}

}  // namespace allocation_probe

// While it lives, allocations are numbered from 0; number `failAt` (-1: none) returns null.
class TAllocationProbe {
 public:
  explicit TAllocationProbe(long failAt = -1) {
    allocation_probe::TState& s = allocation_probe::State();
    {
      const std::lock_guard<std::mutex> lock(s.mutex);
      s.blocks.clear();
      s.live = s.peak = 0;
    }
    s.count = 0;
    s.failAt = failAt;
    s.failed = false;
    s.active = true;
  }
  ~TAllocationProbe() { allocation_probe::State().active = false; }
  TAllocationProbe(const TAllocationProbe&) = delete;
  TAllocationProbe& operator=(const TAllocationProbe&) = delete;

  long Count() const { return allocation_probe::State().count; }
  bool Failed() const { return allocation_probe::State().failed; }
  // The most bytes that blocks taken while the probe lives held at one time.
  long long PeakBytes() const {
    allocation_probe::TState& s = allocation_probe::State();
    const std::lock_guard<std::mutex> lock(s.mutex);
    return s.peak;
  }
  // The bytes that blocks taken while the probe lives hold now.
  long long LiveBytes() const {
    allocation_probe::TState& s = allocation_probe::State();
    const std::lock_guard<std::mutex> lock(s.mutex);
    return s.live;
  }
};

extern "C" {

__attribute__((weak)) void* __wrap_malloc(size_t bytes) {
  if (!allocation_probe::State().active) return __real_malloc(bytes);
  if (allocation_probe::FailsNow()) return nullptr;
  void* block = __real_malloc(bytes);
  allocation_probe::Taken(block);
  return block;
}

__attribute__((weak)) void* __wrap_realloc(void* pointer, size_t bytes) {
  if (!allocation_probe::State().active) return __real_realloc(pointer, bytes);
  if (allocation_probe::FailsNow()) return nullptr;
  allocation_probe::Given(pointer);
  void* block = __real_realloc(pointer, bytes);
  allocation_probe::Taken(block != nullptr ? block : pointer);
  return block;
}

__attribute__((weak)) void __wrap_free(void* pointer) {
  if (allocation_probe::State().active) allocation_probe::Given(pointer);
  __real_free(pointer);
}
}
