/*
 * Runs this test program again as a child process filtered to one test, with an edited environment
 * plus a marker variable, and collects how it ended and everything it wrote. RunTestInChild builds
 * the environment and arguments, spawns /proc/self/exe with stdout and stderr sent to a temporary
 * file, and waits through WaitWithDeadline. It then reads the file back and deletes it.
 * InTestChild lets the child recognise itself by the marker.
 */
#include "plugin/module/test_host/child_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace {

constexpr const char* kChildMarker = "QUILTORA_HOST_TEST_CHILD";

// Waits for the child until the deadline, then kills it; its wait status.
int WaitWithDeadline(pid_t child, int timeoutSeconds, bool& timedOut) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  int status = 0;
  for (;;) {
    const pid_t ended = waitpid(child, &status, WNOHANG);
    if (ended == child) return status;
    // A wait that fails for any reason other than an interruption returns the status untouched,
    // which is 0 when nothing was reaped.
    if (ended < 0 && errno != EINTR) return status;
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  timedOut = true;
  // SIGKILL cannot be caught, so the blocking wait that follows reaps the child; it is retried
  // only on EINTR.
  kill(child, SIGKILL);
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

}  // namespace

std::string ChildRun::Summary() const {
  std::string how = timedOut ? "timed out"
                    : exited ? "exit status " + std::to_string(status)
                             : "signal " + std::to_string(signal);
  return how + "\n" + output;
}

ChildRun RunTestInChild(const std::string& testName, const std::vector<std::string>& environment,
                        int timeoutSeconds) {
  ChildRun run;
  char outputPath[] = "/tmp/quiltora-host-child-XXXXXX";
  const int output = mkstemp(outputPath);
  // Without a temporary file nothing is spawned, and the run keeps its defaults: not exited,
  // status -1, empty output.
  if (output < 0) return run;
  // The given entries replace this process's variables of their names; a bare name removes one.
  std::vector<std::string> variables, replaced;
  for (const std::string& entry : environment) {
    const size_t equals = entry.find('=');
    // Each entry's name becomes a prefix "NAME=". For "A=1" and "B", the prefixes are "A=" and
    // "B=", only A=1 is added, and inherited A and B are both dropped below.
    replaced.push_back(entry.substr(0, equals) + "=");
    if (equals != std::string::npos) variables.push_back(entry);
  }
  variables.push_back(std::string(kChildMarker) + "=1");
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string inherited = *variable;
    if (std::none_of(replaced.begin(), replaced.end(),
                     [&](const std::string& prefix) { return inherited.rfind(prefix, 0) == 0; }))
      variables.push_back(inherited);
  }
  std::vector<char*> envp;
  // These pointers point into variables, so that vector must not change until posix_spawn has run.
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::string program = "/proc/self/exe", filter = "--gtest_filter=" + testName;
  char* argv[] = {program.data(), filter.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output, STDERR_FILENO);
  pid_t child = -1;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent's descriptor is closed after the spawn; the child writes through its own
  // duplicates.
  close(output);
  if (spawned == 0) {
    const int status = WaitWithDeadline(child, timeoutSeconds, run.timedOut);
    run.exited = WIFEXITED(status);
    // A child ended by a signal, including one killed at the deadline, gets status -1 and its
    // signal number.
    run.status = run.exited ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
  // Read even when the spawn failed; the file, made empty by mkstemp, then yields empty output.
  std::ifstream file(outputPath, std::ios::binary);
  run.output.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  unlink(outputPath);
  return run;
}

bool InTestChild() { return std::getenv(kChildMarker) != nullptr; }
