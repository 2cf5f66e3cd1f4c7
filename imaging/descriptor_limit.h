// Tests only: the descriptors this process has open, and its descriptor limit
// (RLIMIT_NOFILE) lowered for a while, as in a process that has run out of descriptors.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>

// Descriptors open now (the one that lists them left out); -1 when they cannot be listed.
inline int OpenDescriptorCount() {
  DIR* folder = opendir("/proc/self/fd");
  if (folder == nullptr) return -1;
  int count = 0;
  while (const dirent* entry = readdir(folder))
    if (entry->d_name[0] != '.') ++count;
  closedir(folder);
  return count - 1;
}

// The descriptor limit under which this process can open exactly `left` more descriptors. A new
// descriptor takes the lowest free number below the limit, and descriptors inherited with high
// numbers leave free numbers below them, so the limit is counted over the free numbers.
inline int LimitLeaving(int left) {
  int number = 0;
  for (int free = 0;; ++number)
    if (fcntl(number, F_GETFD) == -1 && free++ == left) return number;
}

// The soft descriptor limit at `limit` while it lives, then as it was.
class TDescriptorLimit {
 public:
  explicit TDescriptorLimit(int limit) {
    set_ = getrlimit(RLIMIT_NOFILE, &previous_) == 0;
    const rlimit lowered{rlim_t(limit), previous_.rlim_max};
    set_ = set_ && setrlimit(RLIMIT_NOFILE, &lowered) == 0;
  }
  ~TDescriptorLimit() {
    if (set_) setrlimit(RLIMIT_NOFILE, &previous_);
  }
  TDescriptorLimit(const TDescriptorLimit&) = delete;
  TDescriptorLimit& operator=(const TDescriptorLimit&) = delete;
  bool Set() const { return set_; }

 private:
  rlimit previous_{};
  bool set_ = false;
};

