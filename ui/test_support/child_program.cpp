/*
 * Runs a helper program with pipes on its standard input and output, and gathers what it prints
 * into lines. The constructor merges the environment and spawns the program. Running and Lines
 * poll without blocking: Running reaps an ended child, and Lines splits the bytes read into lines.
 * The destructor closes the input, waits up to 10 s for an exit, then kills the child.
 */
#include "ui/test_support/child_program.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <thread>

extern char** environ;

namespace guitest {

ChildProgram::ChildProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
  int toChild[2], fromChild[2];
  // With no arguments, or if a pipe fails, the object stays unstarted with both descriptors at -1.
  if (arguments.empty() || pipe2(toChild, O_CLOEXEC) != 0) return;
  if (pipe2(fromChild, O_CLOEXEC) != 0) {
    close(toChild[0]);
    close(toChild[1]);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only the dup2 copies survive exec; the pipe ends carry O_CLOEXEC, so the child keeps no other
  // pipe descriptors.
  posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  // An entry without '=' counts as all name.
  const auto name = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const bool replaced = std::any_of(environment.begin(), environment.end(),
                                      [&](const std::string& own) { return name(own) == name(*entry); });
    if (!replaced) envp.push_back(*entry);
  }
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  // posix_spawn does no PATH search, so arguments[0] must be a path.
  started_ = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
  if (!started_) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  // Closing the parent's copies of the child's ends lets the child see end of input when input_
  // closes, and lets reads here see end of output once the child exits.
  close(toChild[0]);
  close(fromChild[1]);
  input_ = toChild[1];
  output_ = fromChild[0];
  // Non-blocking, so the read loop in Lines stops when the pipe is empty instead of waiting.
  fcntl(output_, F_SETFL, O_NONBLOCK);
}

ChildProgram::~ChildProgram() {
  if (input_ >= 0) close(input_);
  if (pid_ > 0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Each Running call also drains the child's output, so a child blocked on a full pipe can
    // still finish.
    while (Running()) {
      if (std::chrono::steady_clock::now() >= end) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status_, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  if (output_ >= 0) close(output_);
}

bool ChildProgram::Running() {
  if (pid_ <= 0) return false;
  Lines();  // a full pipe would stop it
  // waitpid returns the pid only once the child has ended, and the wait status is then stored.
  if (waitpid(pid_, &status_, WNOHANG) != pid_) return true;
  // Cleared so later calls and the destructor do not wait on or kill the reaped pid.
  pid_ = -1;
  return false;
}

const std::vector<std::string>& ChildProgram::Lines(int waitMs) {
  if (output_ < 0) return lines_;
  if (waitMs > 0) {
    pollfd readable{output_, POLLIN, 0};
    // The poll result is not checked; whatever has arrived by then is read below.
    poll(&readable, 1, waitMs);
  }
  char buffer[4096];
  ssize_t got;
  while ((got = read(output_, buffer, sizeof buffer)) > 0) partial_.append(buffer, size_t(got));
  size_t end;
  // Text after the last newline stays in partial_; for example, "man" and then "ager\n" yield the
  // single line "manager".
  while ((end = partial_.find('\n')) != std::string::npos) {
    lines_.push_back(partial_.substr(0, end));
    partial_.erase(0, end + 1);
  }
  return lines_;
}

int ChildProgram::Count(const std::string& line) {
  const std::vector<std::string>& lines = Lines();
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

bool ChildProgram::WaitForLine(const std::string& line, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Count(line) == 0) {
    // Counts once more after the child ends or time runs out, so a line printed just before the
    // exit still counts.
    if (!Running() || std::chrono::steady_clock::now() >= end) return Count(line) > 0;
    Lines(50);
  }
  return true;
}

}  // namespace guitest
