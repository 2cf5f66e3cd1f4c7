/*
 * Claims the calling thread for the toolkit: held_ becomes true only when this thread acquires
 * GLib's default main context and is wx's main thread.
 */
#include "plugin/toolkit_thread_claim.h"

#include <cstdio>

#include <wx/thread.h>

TToolkitThreadClaim::TToolkitThreadClaim() : contextAcquired_(g_main_context_acquire(nullptr) != FALSE) {
  if (!contextAcquired_) {
    std::fprintf(stderr, "Quiltora: call refused: another thread runs GLib's main loop, which the toolkit needs\n");
    return;
  }
  // Before the toolkit starts, every thread is its main thread.
  if (!wxThread::IsMain()) {
    // The context stays acquired here though held_ stays false; the destructor releases it.
    std::fprintf(stderr, "Quiltora: call refused: the toolkit runs on the thread that started it, not this one\n");
    return;
  }
  held_ = true;
}

TToolkitThreadClaim::~TToolkitThreadClaim() {
  if (contextAcquired_) g_main_context_release(nullptr);
}
