#include "ui/test_support/clipboard_owner.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

#include "ui/test_support/gui_test.h"

extern char** environ;

namespace guitest {

namespace {

const char* ModeName(ClipboardOwner::Answers answers) {
  switch (answers) {
    case ClipboardOwner::Answers::kAtOnce:
      return "answer";
    case ClipboardOwner::Answers::kLate:
      return "late";
    default:
      return "silent";
  }
}

}  // namespace

ClipboardOwner::ClipboardOwner(Answers answers, const std::vector<unsigned char>& png, int lateMs) {
  static int made = 0;
  const std::string file = TemporaryFolder() + "/clipboard_owner_" + std::to_string(++made) + ".png";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  int toOwner[2], fromOwner[2];
  if (pipe2(toOwner, O_CLOEXEC) != 0) return;
  if (pipe2(fromOwner, O_CLOEXEC) != 0) {
    close(toOwner[0]);
    close(toOwner[1]);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toOwner[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fromOwner[1], STDOUT_FILENO);
  const std::string delay = std::to_string(lateMs);
  char* arguments[] = {const_cast<char*>(QUILTORA_CLIPBOARD_OWNER), const_cast<char*>(ModeName(answers)),
                       const_cast<char*>(delay.c_str()), const_cast<char*>(file.c_str()), nullptr};
  if (posix_spawn(&pid_, QUILTORA_CLIPBOARD_OWNER, &actions, nullptr, arguments, environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(toOwner[0]);
  close(fromOwner[1]);
  input_ = toOwner[1];
  output_ = fromOwner[0];
  fcntl(output_, F_SETFL, O_NONBLOCK);
  if (pid_ < 0) return;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!owns_ && std::chrono::steady_clock::now() < end) {
    int exited = 0;
    if (waitpid(pid_, &exited, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    ReadLines(100);
  }
}

ClipboardOwner::~ClipboardOwner() {
  if (input_ >= 0) close(input_);
  if (pid_ > 0) {
    // It ends at once when its input closes; a stuck one is killed after 10 s.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() >= end) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  if (output_ >= 0) close(output_);
}

int ClipboardOwner::Asked(const std::string& target) {
  ReadLines(0);
  return static_cast<int>(std::count(lines_.begin(), lines_.end(), "request " + target));
}

int ClipboardOwner::Answered(const std::string& target) {
  ReadLines(0);
  return static_cast<int>(std::count(lines_.begin(), lines_.end(), "answered " + target));
}

void ClipboardOwner::ReadLines(int waitMs) {
  if (output_ < 0) return;
  if (waitMs > 0) {
    pollfd readable{output_, POLLIN, 0};
    poll(&readable, 1, waitMs);
  }
  char buffer[4096];
  ssize_t got;
  while ((got = read(output_, buffer, sizeof buffer)) > 0) partial_.append(buffer, size_t(got));
  size_t end;
  while ((end = partial_.find('\n')) != std::string::npos) {
    const std::string line = partial_.substr(0, end);
    partial_.erase(0, end + 1);
    owns_ = owns_ || line == "owner";
    lines_.push_back(line);
  }
}

}  // namespace guitest
