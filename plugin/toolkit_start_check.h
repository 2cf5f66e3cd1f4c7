// What the process must allow before the plug-in starts the toolkit, which cannot be stopped
// again and which ends the process (GLib's and GTK's fatal errors) when any of it fails: no GTK
// of another major version in the process (its types clash with GTK 3's in GLib's type system
// and the toolkit's start hangs), and room for the descriptors and threads the toolkit's start
// and its first dialog take.
#pragma once

// True when the toolkit may start; when not, the reason goes to standard error.
bool ToolkitCanStart();
