// The host's own window: a plain X11 window made with Xlib on the test's display (the host has
// no toolkit), handed to the plug-in as the platform data's window id.
#pragma once

#include <cstdint>
#include <vector>

struct _XDisplay;

class HostWindow {
 public:
  HostWindow();  // maps a 300 x 200 window at (20, 30)
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  uintptr_t Id() const { return window_; }
  // Top-level windows that declare themselves transient for this one.
  std::vector<uintptr_t> Transients() const;
  // True while the window exists, is mapped and has its first geometry.
  bool Unchanged() const;
  // A window id that no longer names a window: made and destroyed at once.
  uintptr_t DestroyedWindowId();

 private:
  _XDisplay* display_;
  unsigned long window_ = 0;
};
