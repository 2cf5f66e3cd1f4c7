#pragma once
// The answer to a selection request, for the harness's X clients (Xlib only).

#include <X11/Xlib.h>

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
