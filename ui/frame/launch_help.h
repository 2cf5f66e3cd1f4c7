// The help pages installed with the program (share/quiltora/help/) and web addresses, opened
// in the default browser through OpenUrl. When no browser can be started the user is told so
// in a box over the window that asked, with the toolkit's own report of the failure kept back:
// that box would stand over the top-level window and push a dialog the link sits in behind it.
#pragma once

#include <wx/string.h>

class wxWindow;

// Opens <base folder>help/<page> as a "file://" address of its absolute path (spaces kept;
// "\" in the folder read as "/"); an empty or null base folder looks in the current folder.
// A missing file shows "Error Launching Help" and returns false; otherwise true, whatever the
// browser launch reports (a failed launch names the file's path in the same box).
bool LaunchHelp(wxWindow* parent, const wxString& page, const wchar_t* baseFolder);

// Opens a web address; false, after the box, when no browser could be started.
bool OpenWebAddress(wxWindow* parent, const wxString& address);
