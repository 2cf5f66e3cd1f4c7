#include "ui/frame/file_names.h"

#include <wx/filename.h>

bool AppendDefaultExtension(wxString& path, const wxString& extension) {
  if (wxFileName(path).HasExt()) return false;
  path += "." + extension;
  return true;
}
