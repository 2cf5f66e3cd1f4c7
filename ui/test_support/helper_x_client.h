#pragma once
// What the harness's helper programs share, plain X clients (Xlib only) a test starts as a
// ChildProgram: the lines they print for the test, atom names, their end when the test closes
// their standard input, and the answer to a selection request.

#include <poll.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <cstdio>
#include <string>

// Prints `line` for the test at once.
inline void Say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

inline std::string AtomName(Display* display, Atom atom) {
  char* name = XGetAtomName(display, atom);
  const std::string text = name != nullptr ? name : "?";
  XFree(name);
  return text;
}

// Waits up to `timeoutMs` (-1: for ever) until the display has something to read or the test
// writes or closes the helper's input; false once the input is closed (the helper then ends).
inline bool WaitForDisplayOrInput(Display* display, int timeoutMs) {
  pollfd watched[2] = {{ConnectionNumber(display), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
  poll(watched, 2, timeoutMs);
  if (watched[1].revents == 0) return true;
  char ignored[64];
  return read(STDIN_FILENO, ignored, sizeof ignored) > 0;
}

// Tells the requestor its request is answered in `property` (None: refused) and waits until the
// X server has taken the answer.
inline void SendSelectionNotify(Display* display, const XSelectionRequestEvent& request, Atom property) {
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.requestor = request.requestor;
  reply.selection = request.selection;
  reply.target = request.target;
  reply.time = request.time;
  reply.property = property;
  XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
  XSync(display, False);
}
