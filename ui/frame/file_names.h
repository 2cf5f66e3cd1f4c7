#pragma once

#include <wx/string.h>

// Appends "." + extension (given without the dot) when the path's file name has no extension
// and returns true; otherwise leaves the path as it is and returns false.
bool AppendDefaultExtension(wxString& path, const wxString& extension);
