// A Wayland desktop of the test's own: weston with Xwayland, in a runtime folder of its own,
// for hosts run as a Wayland desktop starts programs. Its output is a window on the test's X
// display, whose keyboard and pointer make its seat: weston's headless back end has no seat,
// without which the toolkit's modal dialogs crash in GDK (a desktop always has one). Stopped,
// with every process it started, when the object goes.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class WestonDesktop {
 public:
  // Starts weston on a 1280 x 1024 output and waits up to `timeoutSeconds` for its Wayland
  // socket and its X display.
  explicit WestonDesktop(int timeoutSeconds = 30);
  ~WestonDesktop();
  WestonDesktop(const WestonDesktop&) = delete;
  WestonDesktop& operator=(const WestonDesktop&) = delete;

  // True once both displays take connections; otherwise Error() says what failed.
  bool Running() const { return !xDisplay_.empty(); }
  const std::string& Error() const { return error_; }

  // The environment changes a desktop session gives its programs (as RunTestInChild takes
  // them): WAYLAND_DISPLAY, DISPLAY (its Xwayland) and XDG_RUNTIME_DIR set, GDK_BACKEND unset.
  std::vector<std::string> ProgramEnvironment() const;

 private:
  // The X display weston listens on for Xwayland (":N"), from the lock file holding its pid.
  std::string FindXDisplay() const;
  // What weston and the processes it started wrote.
  std::string Log() const;

  std::string runtimeFolder_;
  pid_t weston_ = -1;
  std::string xDisplay_;
  std::string error_;
};
