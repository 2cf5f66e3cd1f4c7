// The thread a call that shows windows runs the toolkit on. The toolkit's idea of its main
// thread is fixed when it starts (its timers, idle handling and log run there only), and GTK
// runs from GLib's default main context, which a single thread may iterate at a time. So such
// a call runs only on the thread that started the toolkit (any thread before the start), and
// only when no other thread runs that context (a host running its GTK main loop on another
// thread): a claim made at the call's start holds the context for the whole call and tells
// whether the call may go on.
#pragma once

#include <glib.h>

class TToolkitThreadClaim {
 public:
  TToolkitThreadClaim();
  ~TToolkitThreadClaim();
  TToolkitThreadClaim(const TToolkitThreadClaim&) = delete;
  TToolkitThreadClaim& operator=(const TToolkitThreadClaim&) = delete;

  // True when this thread may run the toolkit; when not, the reason went to standard error.
  bool Held() const { return held_; }

 private:
  bool contextAcquired_ = false;
  bool held_ = false;
};
