/*
 * Each modal action calls through a replaceable function kept in a function-local static slot,
 * which starts as a default that calls the toolkit. ShowMessageBox, ShowFileDialog and OpenUrl
 * call their slot. Each setter puts in a new function, or the default again for an empty one, and
 * returns the one it replaced so a caller can restore it.
 */
#include "ui/frame/modal_functions.h"

#include <utility>

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

namespace {

int DefaultMessageBox(const wxString& text, const wxString& caption, long style, wxWindow* parent) {
  return wxMessageBox(text, caption, style, parent);
}

int DefaultFileDialog(const TFileDialogRequest& request, TFileDialogResult& result) {
  wxFileDialog dialog(request.parent, request.title, request.folder, request.fileName,
                      request.wildcard, request.style, wxDefaultPosition, wxDefaultSize,
                      request.windowName);
  dialog.SetFilterIndex(request.filterIndex);
  dialog.Centre();
  const int code = dialog.ShowModal();
  // Any other answer returns before result is touched.
  if (code != wxID_OK) return code;
  // Cleared so paths from an earlier call do not remain.
  result.paths.clear();
  if (request.style & wxFD_MULTIPLE) {
    dialog.GetPaths(result.paths);
  } else {
    result.paths.push_back(dialog.GetPath());
  }
  // The folder the chosen file is in: a full path typed into the name field leaves the
  // dialog's own folder where the user had browsed to.
  if (!result.paths.empty()) result.folder = wxFileName(result.paths[0]).GetPath(wxPATH_GET_VOLUME);
  result.filterIndex = dialog.GetFilterIndex();
  return code;
}

bool DefaultOpenUrl(const wxString& url) { return wxLaunchDefaultBrowser(url); }

// A function-local static is initialised on first use, so the slot is ready even for calls made
// during other static initialisation.
TMessageBoxFunction& MessageBoxSlot() {
  static TMessageBoxFunction slot = DefaultMessageBox;
  return slot;
}

TFileDialogFunction& FileDialogSlot() {
  static TFileDialogFunction slot = DefaultFileDialog;
  return slot;
}

TOpenUrlFunction& OpenUrlSlot() {
  static TOpenUrlFunction slot = DefaultOpenUrl;
  return slot;
}

template <typename Function, typename Default>
Function Replace(Function& slot, Function function, Default fallback) {
  Function previous = std::move(slot);
  // An empty function tests false, so the fallback is wrapped and put in its place.
  slot = function ? std::move(function) : Function(fallback);
  return previous;
}

}  // namespace

int ShowMessageBox(const wxString& text, const wxString& caption, long style, wxWindow* parent) {
  return MessageBoxSlot()(text, caption, style, parent);
}

TMessageBoxFunction SetMessageBoxFunction(TMessageBoxFunction function) {
  return Replace(MessageBoxSlot(), std::move(function), DefaultMessageBox);
}

int ShowFileDialog(const TFileDialogRequest& request, TFileDialogResult& result) {
  return FileDialogSlot()(request, result);
}

TFileDialogFunction SetFileDialogFunction(TFileDialogFunction function) {
  return Replace(FileDialogSlot(), std::move(function), DefaultFileDialog);
}

bool OpenUrl(const wxString& url) { return OpenUrlSlot()(url); }

TOpenUrlFunction SetOpenUrlFunction(TOpenUrlFunction function) {
  return Replace(OpenUrlSlot(), std::move(function), DefaultOpenUrl);
}
