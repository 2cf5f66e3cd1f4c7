#pragma once
// Everything modal goes through one replaceable function each: message boxes, file dialogs and
// opening a web address or help page. The defaults show the toolkit's boxes and dialogs and
// launch the default browser; tests put their own function in place with the setters (an empty
// function puts the default back) and see exactly what the program asked.

#include <functional>

#include <wx/arrstr.h>
#include <wx/string.h>

class wxWindow;

// Message box: returns the toolkit's button codes, 2 Yes, 8 No, 16 Cancel, 4 OK (wxYES, wxNO,
// wxCANCEL, wxOK). `style` takes the toolkit's wxMessageBox style bits (buttons and icon).
using TMessageBoxFunction =
    std::function<int(const wxString& text, const wxString& caption, long style, wxWindow* parent)>;
int ShowMessageBox(const wxString& text, const wxString& caption, long style, wxWindow* parent);
TMessageBoxFunction SetMessageBoxFunction(TMessageBoxFunction function);

// File dialog. `style` takes wxFD_* bits; the dialog is centred over its parent.
struct TFileDialogRequest {
  wxWindow* parent = nullptr;
  wxString title;
  wxString folder;
  wxString fileName;
  wxString wildcard;
  long style = 0;
  int filterIndex = 0;
  wxString windowName = "filedlg";
};

struct TFileDialogResult {
  wxArrayString paths;  // one path, or several with wxFD_MULTIPLE
  wxString folder;      // the folder the (first) chosen file is in
  int filterIndex = 0;  // the filter chosen
};

// Returns the toolkit's code of the button that ended the dialog: wxID_OK (5100) or wxID_CANCEL.
// `result` is filled only for wxID_OK.
using TFileDialogFunction =
    std::function<int(const TFileDialogRequest& request, TFileDialogResult& result)>;
int ShowFileDialog(const TFileDialogRequest& request, TFileDialogResult& result);
TFileDialogFunction SetFileDialogFunction(TFileDialogFunction function);

// Opens a web address or a "file://" address in the default browser; returns what the launch
// reports.
using TOpenUrlFunction = std::function<bool(const wxString& url)>;
bool OpenUrl(const wxString& url);
TOpenUrlFunction SetOpenUrlFunction(TOpenUrlFunction function);
