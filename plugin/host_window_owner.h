// The host's window as the owner of the plug-in's top-level dialogs. While a THostWindowOwner
// lives, every dialog that runs modally without any window of ours to own it (the main dialog,
// the about box) is made transient for the host's X window, so the window manager keeps it
// above the host and with it. The host's window itself is never changed.
#pragma once

#include <cstdint>

#include <wx/modalhook.h>

class wxTopLevelWindow;
struct _GdkWindow;

class THostWindowOwner : public wxModalDialogHook {
 public:
  // hostWindow: the host's X11 window id, or 0 (then nothing happens).
  explicit THostWindowOwner(uintptr_t hostWindow);
  ~THostWindowOwner() override;
  THostWindowOwner(const THostWindowOwner&) = delete;
  THostWindowOwner& operator=(const THostWindowOwner&) = delete;

  // Realises the window and makes it transient for the host's window; false when there is no
  // host window or it does not exist on the window's display.
  bool Own(wxTopLevelWindow* window);

 protected:
  int Enter(wxDialog* dialog) override;
  void Exit(wxDialog* /*dialog*/) override {}

 private:
  uintptr_t hostWindow;
  _GdkWindow* hostGdkWindow = nullptr;  // the host's window as the toolkit knows it; ours to unref
};
