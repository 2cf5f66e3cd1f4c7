#pragma once
// Another program a test starts on its display: its standard input and output are pipes to the
// test, which reads the lines it prints, sees when it has ended, and ends it.

#include <string>
#include <sys/types.h>
#include <vector>

namespace guitest {

class ChildProgram {
 public:
  // Starts `arguments[0]` (a path) with the test's environment, `environment`'s entries
  // (NAME=VALUE) put in place of the test's own; Started() tells whether it did.
  explicit ChildProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {});
  // Closes its input (the harness's helper programs end then) and gives it 10 s to end, then
  // kills it.
  ~ChildProgram();
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  bool Started() const { return started_; }
  pid_t Pid() const { return pid_; }
  // False once it has ended (its wait status is then ExitStatus()); never waits. Reads its output.
  bool Running();
  int ExitStatus() const { return status_; }
  // Every line it has printed so far; with `waitMs`, waits up to then for one more line.
  const std::vector<std::string>& Lines(int waitMs = 0);
  // How many of its lines so far equal `line`.
  int Count(const std::string& line);
  // Waits up to `timeoutMs` until it has printed `line`; false when it ends or time runs out first.
  bool WaitForLine(const std::string& line, int timeoutMs);

 private:
  pid_t pid_ = -1;
  bool started_ = false;
  int status_ = 0;
  int input_ = -1;
  int output_ = -1;
  std::string partial_;
  std::vector<std::string> lines_;
};

}  // namespace guitest
