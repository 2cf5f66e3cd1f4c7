// quiltora-clipboard-owner MODE DELAY_MS [FILE]: another program holding the clipboard, for
// window tests. A plain X client (Xlib only) takes the CLIPBOARD selection, offering TARGETS
// and `image/png` (FILE's bytes; none without FILE), and answers each request as MODE says:
// "answer" at once, "late" DELAY_MS after it came, "silent" never. It prints "owner" once the
// clipboard is its own, "request TARGET" for each request, "answered TARGET" once the server
// has taken each answer, and "lost" when another client takes the clipboard. It ends when its
// standard input closes.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ui/test_support/helper_x_client.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Owner {
  Display* display;
  Window window;
  Atom clipboard, targets, png;
  std::vector<unsigned char> bytes;

  // Sends the requested target (TARGETS or the PNG's bytes), or a refusal for any other.
  void Answer(const XSelectionRequestEvent& request) const {
    const Atom property = request.property != None ? request.property : request.target;
    Atom answer = None;
    if (request.target == targets) {
      const Atom offered[] = {targets, png};
      XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(offered), 2);
      answer = property;
    } else if (request.target == png) {
      XChangeProperty(display, request.requestor, property, png, 8, PropModeReplace, bytes.data(),
                      static_cast<int>(bytes.size()));
      answer = property;
    }
    SendSelectionNotify(display, request, answer);
  }
};

void AnswerAndSay(const Owner& owner, const XSelectionRequestEvent& request) {
  owner.Answer(request);
  Say("answered " + AtomName(owner.display, request.target));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: quiltora-clipboard-owner answer|late|silent DELAY_MS [FILE]\n", stderr);
    return 2;
  }
  const std::string mode = argv[1];
  const auto delay = std::chrono::milliseconds(std::stol(argv[2]));
  Owner owner{};
  if (argc > 3) {
    std::ifstream file(argv[3], std::ios::binary);
    owner.bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  owner.display = XOpenDisplay(nullptr);
  if (owner.display == nullptr) return 1;
  owner.window = XCreateSimpleWindow(owner.display, DefaultRootWindow(owner.display), 0, 0, 1, 1, 0, 0, 0);
  owner.clipboard = XInternAtom(owner.display, "CLIPBOARD", False);
  owner.targets = XInternAtom(owner.display, "TARGETS", False);
  owner.png = XInternAtom(owner.display, "image/png", False);
  XSetSelectionOwner(owner.display, owner.clipboard, owner.window, CurrentTime);
  if (XGetSelectionOwner(owner.display, owner.clipboard) != owner.window) return 1;
  Say("owner");

  std::deque<std::pair<Clock::time_point, XSelectionRequestEvent>> due;
  for (;;) {
    while (XPending(owner.display) > 0) {
      XEvent event;
      XNextEvent(owner.display, &event);
      if (event.type == SelectionClear) Say("lost");
      if (event.type != SelectionRequest) continue;
      const XSelectionRequestEvent& request = event.xselectionrequest;
      Say("request " + AtomName(owner.display, request.target));
      if (mode == "answer") AnswerAndSay(owner, request);
      if (mode == "late") due.emplace_back(Clock::now() + delay, request);
    }
    while (!due.empty() && due.front().first <= Clock::now()) {
      AnswerAndSay(owner, due.front().second);
      due.pop_front();
    }
    int wait = -1;
    if (!due.empty()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due.front().first - Clock::now());
      wait = static_cast<int>(std::max<long>(0, left.count() + 1));
    }
    if (!WaitForDisplayOrInput(owner.display, wait)) break;
  }
  XCloseDisplay(owner.display);
  return 0;
}
