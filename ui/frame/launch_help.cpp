#include "ui/frame/launch_help.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/toplevel.h>

#include "ui/frame/modal_functions.h"

namespace {

// Opens url; when that fails shows `text` followed by what was to be shown.
bool OpenOrTell(wxWindow* parent, const wxString& url, const wxString& caption, const wxString& text,
                const wxString& shown) {
  bool opened;
  {
    // Silences wx logging while OpenUrl runs, so that only the box below reports a failure.
    wxLogNull quiet;
    opened = OpenUrl(url);
  }
  if (opened) return true;
  ShowMessageBox(text + "\n \n" + shown, caption, wxOK | wxICON_ERROR, parent);
  // Raises the asking window's top-level window once the box call returns.
  if (wxWindow* topLevel = parent ? wxGetTopLevelParent(parent) : nullptr) topLevel->Raise();
  return false;
}

}  // namespace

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
  OpenOrTell(parent, "file://" + file.GetFullPath(), "Error Launching Help",
             "No web browser could be started to show the help file:", file.GetFullPath());
  // Returns true once the file exists; the browser's result is not passed on.
  return true;
}

bool OpenWebAddress(wxWindow* parent, const wxString& address) {
  return OpenOrTell(parent, address, "Error Opening Web Page", "No web browser could be started to open:", address);
}
