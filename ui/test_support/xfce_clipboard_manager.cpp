#include "ui/test_support/xfce_clipboard_manager.h"

#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "ui/test_support/gui_test.h"

namespace guitest {

namespace {

constexpr int kStartMs = 20000;
constexpr int kEndMs = 10000;

// The command runs in a session (and process group) of its own, which takes in what it starts
// (the bus's services), so that the whole group can be ended with it.
std::unique_ptr<ChildProgram> StartInGroup(const std::string& command, const std::vector<std::string>& environment) {
  return std::make_unique<ChildProgram>(std::vector<std::string>{"/usr/bin/setsid", "/bin/sh", "-c", command},
                                        environment);
}

// Ends every process of the group the program leads, and waits until they are gone.
void EndGroup(ChildProgram& program) {
  const pid_t group = program.Pid();
  if (group <= 0) return;
  kill(-group, SIGTERM);
  if (!WaitUntil([&] { return !program.Running() && kill(-group, 0) != 0 && errno == ESRCH; }, kEndMs))
    kill(-group, SIGKILL);
}

}  // namespace

XfceClipboardManager::XfceClipboardManager() {
  const std::string home = TemporaryFolder();
  const std::string runtime = home + "/runtime";
  mkdir(runtime.c_str(), 0700);
  std::vector<std::string> environment = {"HOME=" + home,
                                          "XDG_CONFIG_HOME=" + home + "/config",
                                          "XDG_CACHE_HOME=" + home + "/cache",
                                          "XDG_DATA_HOME=" + home + "/data",
                                          "XDG_STATE_HOME=" + home + "/state",
                                          "XDG_RUNTIME_DIR=" + runtime};
  bus_ = StartInGroup(
      "exec dbus-daemon --session --nofork --nopidfile --print-address=1 --address=unix:tmpdir=\"$HOME\" 2>/dev/null",
      environment);
  // Its first line is its address.
  const std::vector<std::string>& lines = bus_->Lines(kStartMs);
  if (lines.empty()) return;
  environment.push_back("DBUS_SESSION_BUS_ADDRESS=" + lines.front());
  // The toolkit's warnings of both come to the test through the pipe, not into its output.
  manager_ = StartInGroup("trayer >/dev/null 2>&1 & exec xfce4-clipman 2>&1", environment);
  WaitUntil([this] { return Holds(); }, kStartMs);
}

XfceClipboardManager::~XfceClipboardManager() {
  if (manager_) EndGroup(*manager_);
  EndGroup(*bus_);
}

bool XfceClipboardManager::Holds() const {
  return gdk_display_supports_clipboard_persistence(gdk_display_get_default());
}

}  // namespace guitest
