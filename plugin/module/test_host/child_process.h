// Tests that need a process of their own: this program runs again as a child with a filter
// for one test and a marker in its environment. The child starts fresh (no toolkit started, no
// earlier call made), so a test there may change what the process can do, such as its
// address-space limit, or look at what the plug-in's first calls change in a process.
#pragma once

#include <string>
#include <vector>

struct ChildRun {
  bool exited = false;  // ended by exit(): then `status` holds its code
  int status = -1;
  int signal = 0;         // the signal that ended it, or 0
  bool timedOut = false;  // killed after the deadline
  std::string output;     // its standard output and error

  bool Passed() const { return exited && status == 0; }
  // True when its output holds `text`.
  bool Wrote(const std::string& text) const { return output.find(text) != std::string::npos; }
  // How it ended, then its output.
  std::string Summary() const;
};

// Runs `testName` (Suite.Test) of this program in a child with this process's environment
// changed by `environment` (NAME=value sets NAME, a bare NAME removes it), and waits at most
// `timeoutSeconds` for it.
ChildRun RunTestInChild(const std::string& testName, const std::vector<std::string>& environment,
                        int timeoutSeconds);

// True in a child started by RunTestInChild; the tests meant for a child skip themselves
// elsewhere.
bool InTestChild();
