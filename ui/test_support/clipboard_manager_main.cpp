// quiltora-clipboard-manager MODE: a desktop clipboard manager, for window tests. A plain X
// client (Xlib only) takes the CLIPBOARD_MANAGER selection. MODE "store" keeps the clipboard as
// the freedesktop clipboard-manager convention says: asked to convert CLIPBOARD_MANAGER to
// SAVE_TARGETS by a program that quits, it converts the CLIPBOARD to the targets named in the
// request's property (else to those the owner's TARGETS lists), following INCR transfers, then
// takes the CLIPBOARD, offering what it stored under the same targets (large ones in INCR
// steps), and only then answers the request. MODE "silent" holds CLIPBOARD_MANAGER and never
// answers anything, as some managers do. It prints "manager" once it holds CLIPBOARD_MANAGER,
// "request SAVE_TARGETS" for each save request, "stored TARGET BYTES" for each target kept, and
// "saved" once it has answered a save request (with "refused" instead when nothing could be
// kept). It ends when its standard input closes.
#include <poll.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "ui/test_support/helper_x_client.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long a conversion may take before the manager gives up on it.
constexpr auto kConversionLimit = std::chrono::seconds(10);
// Larger answers go in INCR steps of this many bytes.
constexpr size_t kStepBytes = 64 * 1024;

struct Kept {
  Atom target, type;
  int format;
  std::vector<unsigned char> bytes;
};

// An answer handed over in INCR steps: the next step goes when the requestor deletes the property.
struct Transfer {
  Window requestor;
  Atom property;
  const Kept* kept;
  size_t sent;
  bool done;
};

struct Manager {
  Display* display;
  Window window;
  Atom clipboard, clipboardManager, saveTargets, targets, multiple, timestamp, incr, transferProperty;
  std::vector<Kept> kept;
  std::vector<Transfer> transfers;

  Atom Intern(const char* name) const { return XInternAtom(display, name, False); }

  // Waits for an event `match` accepts, leaving the others queued; false at the deadline.
  template <class Match>
  bool WaitFor(XEvent& event, Match match, Clock::time_point deadline) const {
    auto predicate = [](Display*, XEvent* candidate, XPointer wanted) -> Bool {
      return (*reinterpret_cast<Match*>(wanted))(*candidate) ? True : False;
    };
    for (;;) {
      if (XCheckIfEvent(display, &event, predicate, reinterpret_cast<XPointer>(&match))) return true;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      pollfd readable{ConnectionNumber(display), POLLIN, 0};
      poll(&readable, 1, static_cast<int>(left));
    }
  }

  // A property's whole value (deleted after reading when `remove`); false when it does not exist.
  bool ReadProperty(Window owner, Atom property, bool remove, Kept& value) const {
    unsigned char* data = nullptr;
    unsigned long count = 0, after = 0;
    int format = 0;
    Atom type = None;
    if (XGetWindowProperty(display, owner, property, 0, 0x1fffffff, remove ? True : False, AnyPropertyType, &type,
                           &format, &count, &after, &data) != Success)
      return false;
    if (type == None) {
      if (data != nullptr) XFree(data);
      return false;
    }
    value.type = type;
    value.format = format;
    // Items of format 32 are longs in Xlib's memory.
    const size_t itemBytes = format == 32 ? sizeof(long) : static_cast<size_t>(format / 8);
    value.bytes.assign(data, data + count * itemBytes);
    XFree(data);
    return true;
  }

  // The CLIPBOARD converted to `target`, also over INCR steps; false when refused or too slow.
  bool Convert(Atom target, Kept& result) const {
    const auto deadline = Clock::now() + kConversionLimit;
    XConvertSelection(display, clipboard, target, transferProperty, window, CurrentTime);
    XEvent event;
    const auto answered = [&](const XEvent& e) {
      return e.type == SelectionNotify && e.xselection.requestor == window && e.xselection.selection == clipboard &&
             e.xselection.target == target;
    };
    if (!WaitFor(event, answered, deadline) || event.xselection.property == None) return false;
    if (!ReadProperty(window, transferProperty, false, result)) return false;
    result.target = target;
    if (result.type != incr) {
      XDeleteProperty(display, window, transferProperty);
      return true;
    }
    // INCR: deleting the property asks for the first step; each step comes as a new value, and
    // an empty one ends the transfer. The deletions' own notices are skipped.
    result.bytes.clear();
    XDeleteProperty(display, window, transferProperty);
    XFlush(display);
    const auto stepCame = [&](const XEvent& e) {
      return e.type == PropertyNotify && e.xproperty.window == window && e.xproperty.atom == transferProperty &&
             e.xproperty.state == PropertyNewValue;
    };
    for (;;) {
      if (!WaitFor(event, stepCame, deadline)) return false;
      Kept step;
      if (!ReadProperty(window, transferProperty, true, step)) continue;
      if (step.bytes.empty()) return true;
      result.type = step.type;
      result.format = step.format;
      result.bytes.insert(result.bytes.end(), step.bytes.begin(), step.bytes.end());
    }
  }

  // A side-effect or meta target, which holds nothing to keep.
  bool KeepsNothing(Atom target) const {
    return target == targets || target == multiple || target == timestamp || target == saveTargets ||
           target == Intern("DELETE") || target == Intern("INSERT_PROPERTY") || target == Intern("INSERT_SELECTION");
  }

  void Save(const XSelectionRequestEvent& request) {
    Say("request SAVE_TARGETS");
    // What it holds itself it has kept already.
    const bool saved = XGetSelectionOwner(display, clipboard) == window || Store(request);
    SendSelectionNotify(display, request, !saved ? None : request.property != None ? request.property : request.target);
    Say(saved ? "saved" : "refused");
  }

  // Converts the CLIPBOARD to the targets the request names (else to all its owner offers),
  // keeps what came and takes the CLIPBOARD over; false when nothing came.
  bool Store(const XSelectionRequestEvent& request) {
    Kept named{};
    std::vector<Atom> wanted;
    if ((request.property != None && ReadProperty(request.requestor, request.property, false, named) &&
         named.type == XA_ATOM) ||
        (Convert(targets, named) && named.type == XA_ATOM)) {
      const auto* atoms = reinterpret_cast<const Atom*>(named.bytes.data());
      wanted.assign(atoms, atoms + named.bytes.size() / sizeof(Atom));
    }
    std::vector<Kept> stored;
    for (const Atom target : wanted) {
      Kept value{};
      if (KeepsNothing(target) || !Convert(target, value)) continue;
      Say("stored " + AtomName(display, target) + " " + std::to_string(value.bytes.size()));
      stored.push_back(std::move(value));
    }
    if (stored.empty()) return false;
    kept = std::move(stored);
    transfers.clear();
    XSetSelectionOwner(display, clipboard, window, CurrentTime);
    return true;
  }

  // Answers a request for the CLIPBOARD it holds: TARGETS, or a kept target (in INCR steps when
  // large); refuses others.
  void Offer(const XSelectionRequestEvent& request) {
    const Atom property = request.property != None ? request.property : request.target;
    if (request.target == targets) {
      std::vector<Atom> offered{targets};
      for (const Kept& value : kept) offered.push_back(value.target);
      XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(offered.data()), static_cast<int>(offered.size()));
      SendSelectionNotify(display, request, property);
      return;
    }
    const auto found = std::find_if(kept.begin(), kept.end(), [&](const Kept& value) { return value.target == request.target; });
    if (found == kept.end()) {
      SendSelectionNotify(display, request, None);
      return;
    }
    if (found->bytes.size() <= kStepBytes) {
      XChangeProperty(display, request.requestor, property, found->type, found->format, PropModeReplace,
                      found->bytes.data(), Items(*found, found->bytes.size()));
      SendSelectionNotify(display, request, property);
      return;
    }
    XSelectInput(display, request.requestor, PropertyChangeMask);
    const long size = static_cast<long>(found->bytes.size());
    XChangeProperty(display, request.requestor, property, incr, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&size), 1);
    transfers.push_back({request.requestor, property, &*found, 0, false});
    SendSelectionNotify(display, request, property);
  }

  static int Items(const Kept& value, size_t bytes) {
    return static_cast<int>(bytes / (value.format == 32 ? sizeof(long) : static_cast<size_t>(value.format / 8)));
  }

  // The requestor deleted a property: the next step of its transfer, or the empty end.
  void Step(const XPropertyEvent& deleted) {
    for (auto transfer = transfers.begin(); transfer != transfers.end(); ++transfer) {
      if (transfer->requestor != deleted.window || transfer->property != deleted.atom) continue;
      if (transfer->done) {
        transfers.erase(transfer);
        return;
      }
      const Kept& value = *transfer->kept;
      const size_t step = std::min(kStepBytes, value.bytes.size() - transfer->sent);
      XChangeProperty(display, transfer->requestor, transfer->property, value.type, value.format, PropModeReplace,
                      value.bytes.data() + transfer->sent, Items(value, step));
      transfer->sent += step;
      transfer->done = step == 0;
      XFlush(display);
      return;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: quiltora-clipboard-manager store|silent\n", stderr);
    return 2;
  }
  const bool stores = std::string(argv[1]) == "store";
  Manager manager{};
  manager.display = XOpenDisplay(nullptr);
  if (manager.display == nullptr) return 1;
  manager.window = XCreateSimpleWindow(manager.display, DefaultRootWindow(manager.display), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(manager.display, manager.window, PropertyChangeMask);
  manager.clipboard = manager.Intern("CLIPBOARD");
  manager.clipboardManager = manager.Intern("CLIPBOARD_MANAGER");
  manager.saveTargets = manager.Intern("SAVE_TARGETS");
  manager.targets = manager.Intern("TARGETS");
  manager.multiple = manager.Intern("MULTIPLE");
  manager.timestamp = manager.Intern("TIMESTAMP");
  manager.incr = manager.Intern("INCR");
  manager.transferProperty = manager.Intern("QUILTORA_CLIPBOARD_MANAGER_DATA");
  XSetSelectionOwner(manager.display, manager.clipboardManager, manager.window, CurrentTime);
  if (XGetSelectionOwner(manager.display, manager.clipboardManager) != manager.window) return 1;
  Say("manager");

  for (;;) {
    while (XPending(manager.display) > 0) {
      XEvent event;
      XNextEvent(manager.display, &event);
      if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete) manager.Step(event.xproperty);
      if (event.type != SelectionRequest) continue;
      const XSelectionRequestEvent& request = event.xselectionrequest;
      if (request.selection == manager.clipboardManager && request.target == manager.saveTargets) {
        if (stores) {
          manager.Save(request);
        } else {
          Say("request SAVE_TARGETS");
        }
      } else if (stores && request.selection == manager.clipboard) {
        manager.Offer(request);
      } else if (stores) {
        SendSelectionNotify(manager.display, request, None);
      }
    }
    if (!WaitForDisplayOrInput(manager.display, -1)) break;
  }
  XCloseDisplay(manager.display);
  return 0;
}
