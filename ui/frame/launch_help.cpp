#include "ui/frame/launch_help.h"

#include <wx/filename.h>
#include <wx/msgdlg.h>

#include "ui/frame/modal_functions.h"

bool LaunchHelp(wxWindow* parent, const wxString& page, const wchar_t* baseFolder) {
  wxString folder = baseFolder ? wxString(baseFolder) : wxString();
  folder.Replace("\\", "/");
  wxFileName file(folder + "help/" + page);
  if (!file.FileExists()) {
    ShowMessageBox(
        "Could not find Quiltora's help file.\nThis usually means an incorrect installation - "
        "please re-install Quiltora.",
        "Error Launching Help", wxOK | wxICON_ERROR, parent);
    return false;
  }
  // The file found, also when it was found relative to the current folder.
  file.MakeAbsolute();
  OpenUrl("file://" + file.GetFullPath());
  return true;
}
