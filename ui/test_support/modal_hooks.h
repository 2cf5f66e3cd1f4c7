#pragma once
// Answering modal windows in tests. A ModalAnswerer, while it lives, catches every dialog that
// is about to run modally: a message box is read (caption, text, style) and answered at once
// with the next queued button id, so wxMessageBox returns wxYES (2), wxNO (8), wxCANCEL (16) or
// wxOK (4); any other dialog runs for real and is handed to the driver from inside its own modal
// loop, where the test clicks, types and finally calls EndModal. RunSoon and AnswerNextPopupMenu
// do the same for code that must run while a nested loop is open (a popup menu).

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <wx/modalhook.h>
#include <wx/string.h>

class wxDialog;

namespace guitest {

struct SeenMessageBox {
  wxString caption;
  wxString text;
  long style = 0;  // wxMessageDialog style: buttons and icon
};

class ModalAnswerer : public wxModalDialogHook {
 public:
  ModalAnswerer();
  ~ModalAnswerer() override;

  // Button ids (wxID_YES, wxID_NO, wxID_CANCEL, wxID_OK) for the next message boxes, in order;
  // a box with no queued answer is cancelled (and counted in UnansweredMessageBoxes).
  void QueueMessageBoxAnswer(int buttonId);
  const std::vector<SeenMessageBox>& MessageBoxes() const { return messageBoxes_; }
  int UnansweredMessageBoxes() const { return unanswered_; }

  // Drivers for the next dialogs that are not message boxes, in order. A driver runs once the
  // dialog's modal loop has started and must end it (EndModal), at once or later (RunSoon).
  // A dialog with no driver is ended with wxID_CANCEL.
  void QueueDialogDriver(std::function<void(wxDialog*)> driver);
  // Titles of the dialogs handed to drivers, in order (a file dialog's title is its message).
  const std::vector<wxString>& DriveDialogTitles() const { return dialogTitles_; }

 protected:
  int Enter(wxDialog* dialog) override;
  void Exit(wxDialog* dialog) override;

 private:
  std::deque<int> answers_;
  std::deque<std::function<void(wxDialog*)>> drivers_;
  std::vector<SeenMessageBox> messageBoxes_;
  std::vector<wxString> dialogTitles_;
  // Dialogs being driven, with how deep their ShowModal calls are nested (GTK's file dialog
  // enters the hook twice: once itself, once through wxDialog::ShowModal).
  std::map<wxDialog*, int> driven_;
  int unanswered_ = 0;
};

// Runs `action` once from the event loop after about `delayMs`, also inside a nested loop.
void RunSoon(std::function<void()> action, int delayMs = 50);

struct PopupMenuItem {
  int id = 0;
  wxString label;  // without mnemonics and accelerator
  bool enabled = true;
  bool checked = false;
  bool separator = false;
};

// Waits (up to `timeoutMs`) for the next popup menu to open, hands its items to `choose` and
// activates the item whose id `choose` returns with simulated keys (Down to it, Return), or
// closes the menu with Escape for wxID_NONE. Call before the code that opens the menu.
void AnswerNextPopupMenu(std::function<int(const std::vector<PopupMenuItem>&)> choose,
                         int timeoutMs = 5000);

}  // namespace guitest
