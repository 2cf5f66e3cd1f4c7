// The plug-in's toolkit application and the lazy start of the toolkit: the host loads the
// library without a toolkit running, so the first call that shows a window starts it.
#pragma once

#include <exception>

#include <wx/app.h>

class TPlugDllApp : public wxApp {
 public:
  ~TPlugDllApp() override;

  // An exception thrown in an event handler is kept here instead of unwinding through the
  // toolkit's C frames; the entry rethrows it after the modal loop.
  bool StoreCurrentException() override;
  void RethrowStoredException() override;
  // In a user's build the toolkit's failed assertions go to its log (toolkit_assertions.h).
  void OnAssertFailure(const wxChar* file, int line, const wxChar* function, const wxChar* condition,
                       const wxChar* message) override;

 private:
  std::exception_ptr storedException;
  wxDECLARE_EVENT_TABLE();
};

// The application factory: checks that the toolkit was built with matching options, then
// returns a new TPlugDllApp (null when allocation fails).
wxAppConsole* CreatePlugDllApp();

// Starts the toolkit once per process (argv {"Quiltora2"}); its clean-up runs at exit when the
// process exits from the thread that started it, with no plug-in call running, and not in a
// forked child. What the start changes in the host's process is put back where it can be
// (host_process_state.h). Called only inside a plug-in call, which the entry lets in one at a
// time (plugin_entry.h). True at once when an application object already exists. False when the
// toolkit cannot start (no display), or must not (toolkit_start_check.h).
bool StartPluginToolkit();

// True in a process other than the one that started the toolkit (a host's forked child): the
// toolkit's display connection there is the parent's, which no request may go out on.
bool ToolkitStartedByAnotherProcess();

// Rethrows an exception a handler stored during the last modal loop, if any.
void RethrowHandlerException();
