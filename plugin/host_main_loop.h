// A call run inside a GTK main loop level of the plug-in's own. When a modal loop of the
// toolkit ends, it calls gtk_main_quit() once more for the level around it, which it takes for
// a loop of its own; in a host that runs gtk_main() that would be the host's level, which then
// returns as soon as the host's handler does. So when the host runs gtk_main(), at any level,
// the call runs from a high-priority idle source inside a gtk_main() level of its own, which
// ends when the call does; the host's levels go on as they were. Toolkit thread only.
#pragma once

#include <functional>

// Runs `call` (at once when no gtk_main() runs). An exception it throws is rethrown here,
// outside the toolkit's frames.
void RunInOwnMainLoopLevel(const std::function<void()>& call);
