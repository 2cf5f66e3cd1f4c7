#pragma once
// Another program's windows driven through the X server, as a user would (Xlib and XTest only):
// its top-level window found by process and title, the pointer moved over it, keys pressed.
// The keys go where the X server sends them: without a window manager, to the window under the
// pointer.

#include <X11/Xlib.h>
#include <sys/types.h>

// The viewable top-level window of process `pid` (its _NET_WM_PID) whose title starts with
// `titleStart`, or 0.
Window FindProgramWindow(Display* display, pid_t pid, const char* titleStart);

// The pointer to the middle of `window`.
void PointerToCentre(Display* display, Window window);

// `key` pressed and released while `modifier` is held (NoSymbol: none), as real key events.
void PressKeys(Display* display, KeySym modifier, KeySym key);
