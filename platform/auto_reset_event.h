// TAutoResetEvent: an unnamed auto-reset event, initially not signalled.
// Set wakes one waiter, or, when nobody waits, lets the next Wait return at once;
// a Set before the Wait is never lost. Several Sets before one Wait count as one.
#pragma once

#include <condition_variable>
#include <mutex>

class TAutoResetEvent {
 public:
  void Set();
  // Blocks until the event is signalled, then resets it.
  void Wait();

 private:
  std::mutex mutex_;
  std::condition_variable signal_;
  bool signalled_ = false;
};
