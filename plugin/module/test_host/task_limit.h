// The test host's threads and processes as under a process limit (RLIMIT_NPROC, which does not
// hold for root): while a limit is set, creating a thread (pthread_create) or starting a program
// (posix_spawn) fails with EAGAIN once the process has that many threads. The test host defines
// both functions itself, and a program's own definitions come first in the symbol lookup of
// every library it loads, the plug-in's, the toolkit's and GLib's included; without a limit
// they hand each call on to the next definition.
#pragma once

#include <set>

// Sets the limit on this process's threads; -1: none.
void SetTaskLimit(int threads);

// The ids of the threads this process has now, and how many there are.
std::set<int> ThreadIds();
int ThreadCount();
