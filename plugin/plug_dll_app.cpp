#include "plugin/plug_dll_app.h"

#include <unistd.h>

#include <cstdlib>
#include <new>
#include <thread>

#include "plugin/host_process_state.h"
#include "plugin/process_call_guard.h"
#include "plugin/toolkit_start_check.h"
#include "ui/frame/settings_store.h"
#include "ui/frame/toolkit_assertions.h"

namespace {

// The process and thread that started the toolkit.
pid_t toolkitProcess = -1;
std::thread::id toolkitThread;

// The toolkit's clean-up at exit runs only on the thread that started the toolkit, with no
// plug-in call running: it deletes every top-level window, and a running call's dialog lives
// on that call's stack. In a forked child it does nothing: the toolkit's display connection is
// the parent's.
void CleanUpToolkitAtExit() {
  if (ToolkitStartedByAnotherProcess() || std::this_thread::get_id() != toolkitThread || PluginCallRunning()) return;
  wxEntryCleanup();
}

}  // namespace

wxBEGIN_EVENT_TABLE(TPlugDllApp, wxApp)
wxEND_EVENT_TABLE()

TPlugDllApp::~TPlugDllApp() = default;

bool TPlugDllApp::StoreCurrentException() {
  if (storedException) return false;
  storedException = std::current_exception();
  return true;
}

void TPlugDllApp::RethrowStoredException() {
  if (!storedException) return;
  std::exception_ptr exception = storedException;
  storedException = nullptr;
  std::rethrow_exception(exception);
}

void TPlugDllApp::OnAssertFailure(const wxChar* file, int line, const wxChar* function, const wxChar* condition,
                                  const wxChar* message) {
  if (!LogAssertionInUserBuild(file, line, function, condition, message))
    wxApp::OnAssertFailure(file, line, function, condition, message);
}

wxAppConsole* CreatePlugDllApp() {
  wxAppConsole::CheckBuildOptions(WX_BUILD_OPTIONS_SIGNATURE, "Quiltora2");
  return new (std::nothrow) TPlugDllApp;
}

bool StartPluginToolkit() {
  if (wxTheApp != nullptr) return true;
  if (!ToolkitCanStart()) return false;
  static char programName[] = "Quiltora2";
  static char* arguments[] = {programName, nullptr};
  static int argumentCount = 1;
  ResetConfigObjects();
  const THostProcessState hostState;  // put back once the toolkit has started (or failed to)
  if (wxApp::GetInitializerFunction() == nullptr) wxApp::SetInitializerFunction(CreatePlugDllApp);
  if (!wxEntryStart(argumentCount, arguments)) return false;
  if (wxTheApp == nullptr || !wxTheApp->CallOnInit()) {
    wxEntryCleanup();
    return false;
  }
  wxTheApp->SetExitOnFrameDelete(false);
  toolkitProcess = getpid();
  toolkitThread = std::this_thread::get_id();
  // At exit, before the toolkit's own statics are destroyed (an ELF destructor runs too late).
  std::atexit(CleanUpToolkitAtExit);
  return true;
}

bool ToolkitStartedByAnotherProcess() { return toolkitProcess != -1 && getpid() != toolkitProcess; }

void RethrowHandlerException() {
  if (auto* app = dynamic_cast<TPlugDllApp*>(wxTheApp)) app->RethrowStoredException();
}
