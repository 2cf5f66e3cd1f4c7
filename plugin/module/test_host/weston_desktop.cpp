#include "plugin/module/test_host/weston_desktop.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

extern char** environ;

namespace {

constexpr const char* kSocketName = "quiltora-wayland";

using Clock = std::chrono::steady_clock;

// Polls `done` until it holds or the deadline passes.
bool WaitFor(const std::function<bool()>& done, Clock::time_point deadline) {
  for (;;) {
    if (done()) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool Ended(pid_t process) { return kill(process, 0) != 0 || waitpid(process, nullptr, WNOHANG) == process; }

}  // namespace

WestonDesktop::WestonDesktop(int timeoutSeconds) {
  // The processes weston starts come to this process if weston ends before them, to be reaped.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  char folder[] = "/tmp/quiltora-weston-XXXXXX";  // made for this user alone (0700)
  if (mkdtemp(folder) == nullptr) {
    error_ = "no runtime folder";
    return;
  }
  runtimeFolder_ = folder;
  const std::string runtime = "XDG_RUNTIME_DIR=" + runtimeFolder_;
  const std::string log = "--log=" + runtimeFolder_ + "/weston.log";
  const std::string socket = std::string("--socket=") + kSocketName;
  std::vector<std::string> arguments = {"weston", "--backend=x11-backend.so", "--use-pixman", "--xwayland",
                                        "--no-config", "--idle-time=0", "--width=1280", "--height=1024", socket, log};
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  // Weston's own environment: its window on the test's X display, no other Wayland display.
  std::vector<std::string> variables = {runtime};
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string inherited = *variable;
    if (inherited.rfind("XDG_RUNTIME_DIR=", 0) != 0 && inherited.rfind("WAYLAND_DISPLAY=", 0) != 0)
      variables.push_back(inherited);
  }
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);

  // A process group of its own, which its clients and Xwayland join, to stop them all; what
  // they write goes beside weston's log.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string outputPath = runtimeFolder_ + "/output.log";
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  const int spawned = posix_spawnp(&weston_, "weston", &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) {
    weston_ = -1;
    error_ = "weston cannot be started (package weston)";
    return;
  }
  const auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
  const std::string socketPath = runtimeFolder_ + "/" + kSocketName;
  std::string display;
  const bool ready = WaitFor(
      [&] {
        if (Ended(weston_)) return true;
        struct stat info {};
        if (stat(socketPath.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) return false;
        display = FindXDisplay();
        return !display.empty();
      },
      deadline);
  if (!ready || display.empty()) {
    error_ = std::string(ready ? "weston ended" : "weston's displays did not come up in time") + "; its log:\n" + Log();
    return;
  }
  xDisplay_ = display;
}

WestonDesktop::~WestonDesktop() {
  if (weston_ > 0) {
    // Every process of weston's group ends and is reaped here (its clients and Xwayland come
    // to this process when weston ends first): what is left after ten seconds is killed.
    kill(-weston_, SIGTERM);
    const auto groupEnded = [&] {
      pid_t reaped;
      while ((reaped = waitpid(-weston_, nullptr, WNOHANG)) > 0) {
      }
      return reaped < 0 && errno == ECHILD;
    };
    if (!WaitFor(groupEnded, Clock::now() + std::chrono::seconds(10))) {
      kill(-weston_, SIGKILL);
      WaitFor(groupEnded, Clock::now() + std::chrono::seconds(10));
    }
  }
  prctl(PR_SET_CHILD_SUBREAPER, 0);
  if (!runtimeFolder_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(runtimeFolder_, ignored);
  }
}

std::vector<std::string> WestonDesktop::ProgramEnvironment() const {
  return {"XDG_RUNTIME_DIR=" + runtimeFolder_, std::string("WAYLAND_DISPLAY=") + kSocketName, "DISPLAY=" + xDisplay_,
          "GDK_BACKEND"};
}

std::string WestonDesktop::FindXDisplay() const {
  // Weston takes the first free display number and writes its own pid into its lock file.
  DIR* folder = opendir("/tmp");
  if (folder == nullptr) return "";
  std::string display;
  while (const dirent* entry = readdir(folder)) {
    const std::string name = entry->d_name;
    if (name.size() < 8 || name.rfind(".X", 0) != 0 || name.substr(name.size() - 5) != "-lock") continue;
    std::ifstream lock("/tmp/" + name);
    long owner = 0;
    if (lock >> owner && owner == weston_) {
      display = ":" + name.substr(2, name.size() - 7);
      break;
    }
  }
  closedir(folder);
  return display;
}

std::string WestonDesktop::Log() const {
  std::string text;
  for (const char* name : {"/weston.log", "/output.log"}) {
    std::ifstream file(runtimeFolder_ + name);
    text.append(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  return text;
}
