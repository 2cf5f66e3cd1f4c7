/*
 * Opens its own Xlib connection and maps a plain window of fixed geometry. It answers queries over
 * that connection: the root's children transient for the window, whether its geometry is
 * unchanged, and an id that was just destroyed. Without a display each method returns empty, false
 * or zero.
 */
#include "plugin/module/test_host/host_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

constexpr int kX = 20, kY = 30, kWidth = 300, kHeight = 200;

// Errors for windows that vanish while they are looked at are expected: ignore them.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

HostWindow::HostWindow() : display_(XOpenDisplay(nullptr)) {
  if (display_ == nullptr) return;
  // The handler is process-wide and replaces the default one, which exits on errors such as those
  // for a child window destroyed between XQueryTree and XGetTransientForHint.
  XSetErrorHandler(&IgnoreErrors);
  window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), kX, kY, kWidth, kHeight, 0, 0, 0);
  XMapWindow(display_, window_);
  // Waits until the server has made and mapped the window before its id is handed out.
  XSync(display_, False);
}

HostWindow::~HostWindow() {
  if (display_ == nullptr) return;
  XDestroyWindow(display_, window_);
  XCloseDisplay(display_);
}

std::vector<uintptr_t> HostWindow::Transients() const {
  std::vector<uintptr_t> found;
  if (display_ == nullptr) return found;
  // Only direct children of the root are examined, after pending requests are processed.
  XSync(display_, False);
  Window root, parent, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) return found;
  for (unsigned int i = 0; i < count; ++i) {
    Window owner = 0;
    if (XGetTransientForHint(display_, children[i], &owner) && owner == window_) found.push_back(children[i]);
  }
  if (children != nullptr) XFree(children);
  return found;
}

bool HostWindow::Unchanged() const {
  if (display_ == nullptr) return false;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display_, window_, &attributes)) return false;
  return attributes.map_state == IsViewable && attributes.x == kX && attributes.y == kY &&
         attributes.width == kWidth && attributes.height == kHeight;
}

uintptr_t HostWindow::DestroyedWindowId() {
  if (display_ == nullptr) return 0;
  const Window gone = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 10, 10, 0, 0, 0);
  XDestroyWindow(display_, gone);
  // The destroy has reached the server before the id is returned.
  XSync(display_, False);
  return gone;
}
