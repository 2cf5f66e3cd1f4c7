/*
 * Reads the steady clock in milliseconds, truncated to 32 bits, and gets the kernel thread id
 * through the gettid system call.
 */
#include "platform/clock.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>

uint32_t GetMilliseconds() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

uint32_t GetThreadId() { return static_cast<uint32_t>(syscall(SYS_gettid)); }
