// What the benchmark programs that open windows share.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/window.h>

#include <unistd.h>

#include "platform/folders.h"
#include "synthesis/processing_context.h"

// Runs the event loop until the condition holds or the deadline passes.
inline bool PumpUntil(const std::function<bool()>& condition, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    wxTheApp->Yield(true);
    wxTheApp->ProcessPendingEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Starts the window toolkit (without the benchmark's own options, which it would refuse),
// runs `run` and ends the toolkit; the exit code is run's, or 1 when the toolkit cannot
// start (no display).
inline int RunInToolkit(char** argv, const std::function<int()>& run) {
  wxApp::SetInstance(new wxApp());
  int toolkitArgc = 1;
  if (!wxEntryStart(toolkitArgc, argv) || !wxTheApp->CallOnInit()) {
    std::fprintf(stderr, "cannot start the window toolkit (no display?)\n");
    return 1;
  }
  const int result = run();
  wxTheApp->OnExit();
  wxEntryCleanup();
  return result;
}

// Destroys a benchmark's frame and lets the toolkit finish with it.
inline void CloseFrame(wxWindow* frame) {
  frame->Destroy();
  PumpUntil([] { return false; }, 50);
}

// The installation and user data folders into the context, as the main panel sets them.
inline void SetContextFolders(TProcessingContext& context) {
  const auto set = [](wchar_t(&field)[TProcessingContext::kFolderLength], const std::string& folder) {
    const wxString text = wxString::FromUTF8(folder + "/");
    wcsncpy(field, text.wc_str(), TProcessingContext::kFolderLength - 1);
  };
  set(context.baseFolder, GetInstallationFolder());
  set(context.userDataFolder, GetApplicationDataFolder());
}

// HOME and XDG_CONFIG_HOME in a new folder under /tmp named after `name`, set before the
// toolkit starts, so that the user's settings are neither read nor written.
inline bool UseOwnSettingsFolder(const std::string& name) {
  std::string folder = "/tmp/quiltora_" + name + "_XXXXXX";
  if (mkdtemp(folder.data()) == nullptr) return false;
  return setenv("HOME", folder.c_str(), 1) == 0 && setenv("XDG_CONFIG_HOME", folder.c_str(), 1) == 0;
}
