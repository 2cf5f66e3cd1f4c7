// One plug-in call at a time in the whole process. A host may load this library twice (the same
// file under two names): each copy has statics of its own, but the toolkit both drive is one per
// process, so the mark of a running call is kept where every copy finds it, in GLib's type
// system. Any thread.
#pragma once

// Marks a call as running and returns true; false, marking nothing, when a call already runs
// (on any thread, in any copy of the library).
bool EnterPluginCall();
// Ends the call EnterPluginCall let in.
void LeavePluginCall();
// True while a call runs in the process.
bool PluginCallRunning();
