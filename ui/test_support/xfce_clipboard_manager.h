#pragma once
// The Xfce desktop's clipboard manager (Debian's xfce4-clipman) on the test's display, as that
// desktop runs it: it holds CLIPBOARD_MANAGER, copies what each new owner of the clipboard offers
// and offers it again once that owner has gone; a quitting program's request to save the
// clipboard gets no answer. Its icon sits in a notification area of its own (trayer), as in the
// desktop's panel: without one it quits a minute after it starts. It runs on a D-Bus session
// bus of its own (its settings come through it), with every folder it keeps settings, history or
// its autostart entry in under a folder of the test's, so that nothing of the user's home takes
// part.

#include <memory>

#include "ui/test_support/child_program.h"

namespace guitest {

class XfceClipboardManager {
 public:
  // Starts the bus, the notification area and the manager, and waits (up to 20 s) until the
  // manager holds CLIPBOARD_MANAGER.
  XfceClipboardManager();
  // Ends them and what the bus started (its settings service); the clipboard the manager held
  // goes back to no owner.
  ~XfceClipboardManager();
  XfceClipboardManager(const XfceClipboardManager&) = delete;
  XfceClipboardManager& operator=(const XfceClipboardManager&) = delete;

  // Whether a clipboard manager holds CLIPBOARD_MANAGER now.
  bool Holds() const;

 private:
  std::unique_ptr<ChildProgram> bus_;
  std::unique_ptr<ChildProgram> manager_;
};

}  // namespace guitest
