// The toolkit's failed assertions in a user's build: one line in the toolkit's log at the debug
// level (standard error on this platform), never the toolkit's box, whose Stop ends the program
// and loses unsaved work. Debug builds keep the box. Each front end's application calls this
// from its assertion hook; a handler installed by a test replaces the hook and keeps working.
#pragma once

#include <wx/chartype.h>

// Logs the assertion and returns true, except in a Debug build, where it returns false and the
// caller shows the toolkit's box.
bool LogAssertionInUserBuild(const wxChar* file, int line, const wxChar* function, const wxChar* condition,
                             const wxChar* message);
