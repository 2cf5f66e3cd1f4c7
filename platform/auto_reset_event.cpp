/*
 * A mutex-guarded flag with a condition variable: Set raises the flag and wakes one waiter, and
 * Wait clears it.
 */
#include "platform/auto_reset_event.h"

void TAutoResetEvent::Set() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    signalled_ = true;
  }
  signal_.notify_one();
}

void TAutoResetEvent::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  signal_.wait(lock, [this] { return signalled_; });
  signalled_ = false;
}
