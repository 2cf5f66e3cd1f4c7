/*
 * Drives another process's windows through the X server. FindProgramWindow scans the root window's
 * children for a viewable window whose _NET_WM_PID matches and whose title starts with the given
 * text. PointerToCentre and PressKeys then send XTest pointer and key events. Each of those two
 * calls XSync, so the events have reached the server when they return.
 */
#include "ui/test_support/program_window.h"

#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>

#include <cstring>

namespace {

// The process id a window's owner set on it (_NET_WM_PID), or -1.
long WindowProcess(Display* display, Window window) {
  const Atom property = XInternAtom(display, "_NET_WM_PID", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long pid = -1;
  // Asks for one 32-bit CARDINAL item. For format 32, Xlib returns each item as a C long, so the
  // data is read as a long.
  if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
          Success &&
      data != nullptr) {
    if (format == 32 && count == 1) pid = *reinterpret_cast<long*>(data);
    XFree(data);
  }
  return pid;
}

}  // namespace

Window FindProgramWindow(Display* display, pid_t pid, const char* titleStart) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  Window found = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
  // Only direct children of the root are examined. The first match ends the scan.
  for (unsigned int i = 0; i < count && found == 0; ++i) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable ||
        WindowProcess(display, children[i]) != pid)
      continue;
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) && name != nullptr) {
      if (std::strncmp(name, titleStart, std::strlen(titleStart)) == 0) found = children[i];
      XFree(name);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

void PointerToCentre(Display* display, Window window) {
  XWindowAttributes attributes;
  XGetWindowAttributes(display, window, &attributes);
  int x = 0, y = 0;
  Window child = 0;
  // Converts the window's centre to root coordinates. For example, a 300×200 window whose origin
  // is at (100, 50) on the root gives (250, 150).
  XTranslateCoordinates(display, window, DefaultRootWindow(display), attributes.width / 2, attributes.height / 2,
                        &x, &y, &child);
  // A screen of -1 tells XTest to use the current screen.
  XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
  XSync(display, False);
}

void PressKeys(Display* display, KeySym modifier, KeySym key) {
  // A keycode of 0 stands for "no modifier". A modifier is pressed before the key and released
  // after it, as when a user holds a shortcut.
  const KeyCode modifierCode = modifier == NoSymbol ? 0 : XKeysymToKeycode(display, modifier);
  const KeyCode keyCode = XKeysymToKeycode(display, key);
  if (modifierCode != 0) XTestFakeKeyEvent(display, modifierCode, True, CurrentTime);
  XTestFakeKeyEvent(display, keyCode, True, CurrentTime);
  XTestFakeKeyEvent(display, keyCode, False, CurrentTime);
  if (modifierCode != 0) XTestFakeKeyEvent(display, modifierCode, False, CurrentTime);
  XSync(display, False);
}
