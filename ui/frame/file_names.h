#pragma once

#include <wx/string.h>

// Appends "." + extension (given without the dot) when the path's file name has no extension
// and returns true; otherwise leaves the path as it is and returns false.
bool AppendDefaultExtension(wxString& path, const wxString& extension);

// The wildcard of the dialogs that load images (the texture, seeds): "All Formats" first, listing
// every file name ending that the image files' loader reads (not every file), then the common
// formats one by one.
wxString ImageLoadWildcard();
