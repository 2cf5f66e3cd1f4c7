#pragma once
// LeakSanitizer's suppressions for a process that runs GTK: what its system libraries
// (fontconfig, dbus, glib) keep until the process ends is no leak of ours. Toolkit-free: also
// used by the plug-in's test host and handed to the program the program tests start.

namespace guitest {

inline constexpr const char* kToolkitLeakSuppressions =
    "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libglib-2.0.so\n";

}  // namespace guitest
