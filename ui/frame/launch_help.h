// The help pages installed with the program (share/quiltora/help/), opened in the default
// browser through OpenUrl.
#pragma once

#include <wx/string.h>

class wxWindow;

// Opens <base folder>help/<page> as a "file://" address of its absolute path (spaces kept;
// "\" in the folder read as "/"); an empty or null base folder looks in the current folder.
// A missing file shows "Error Launching Help" and returns false; otherwise true, whatever the
// browser launch reports.
bool LaunchHelp(wxWindow* parent, const wxString& page, const wchar_t* baseFolder);
