// What the mains of the test host programs share once their own checks are done: each test
// gets a home folder of its own, where the plug-in writes its settings, so that tests calling
// the plug-in one after the other in one process, as an image editor does, never see one
// another's settings.
#pragma once

// Runs the tests (GoogleTest already initialised) and returns the program's exit status.
int RunHostTests();

// Called just before the process exits where the leak check at exit would judge memory the
// process cannot free (a plug-in call still runs; a forked child holds its parent's memory;
// the toolkit, whose clean-up runs only on the thread that started it, runs on a thread that
// has ended): the check is left out.
void LeaveLeaksUncheckedAtExit();
