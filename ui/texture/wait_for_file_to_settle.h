// Waiting for a file that another program is still writing into the temporary folder
// (a picture dragged out of a browser or an archive is often dropped before it is
// complete).
#pragma once

#include <wx/string.h>

// For a path inside the temporary folder (compared in lower case): waits, with a busy
// cursor and in steps of 250 ms, until the file exists (false after existTimeout ms)
// and then until its modification time has not changed for stableTime ms (true), or
// until hangTimeout ms passed since its time was last read successfully and changed
// (false: it became unreadable). Any other path gives true at once. Times are in ms.
bool WaitForFileToSettle(const wxString& path, unsigned existTimeout, unsigned stableTime, unsigned hangTimeout);
