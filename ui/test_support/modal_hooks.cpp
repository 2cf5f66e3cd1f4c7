#include "ui/test_support/modal_hooks.h"

#include <memory>
#include <utility>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

namespace guitest {

namespace {

// Runs `driver` once the dialog's own modal loop is the active one (CallAfter may come round
// while the dialog is still being shown, and EndModal before its loop exists would be lost).
void DriveWhenModal(wxDialog* dialog, wxEventLoopBase* outer,
                    std::shared_ptr<std::function<void(wxDialog*)>> driver) {
  wxTheApp->CallAfter([dialog, outer, driver] {
    if (wxEventLoopBase::GetActive() == outer) {
      DriveWhenModal(dialog, outer, driver);
      return;
    }
    (*driver)(dialog);
  });
}

}  // namespace

ModalAnswerer::ModalAnswerer() { Register(); }

ModalAnswerer::~ModalAnswerer() { Unregister(); }

void ModalAnswerer::QueueMessageBoxAnswer(int buttonId) { answers_.push_back(buttonId); }

void ModalAnswerer::QueueDialogDriver(std::function<void(wxDialog*)> driver) {
  drivers_.push_back(std::move(driver));
}

int ModalAnswerer::Enter(wxDialog* dialog) {
  if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog)) {
    messageBoxes_.push_back({box->GetCaption(), box->GetMessage(), box->GetMessageDialogStyle()});
    if (answers_.empty()) {
      ++unanswered_;
      return wxID_CANCEL;
    }
    const int answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  if (driven_[dialog]++ > 0) return wxID_NONE;  // already driven from its outer call
  // A file dialog keeps its title as its message (GTK's native one reports no window title).
  const auto* fileDialog = dynamic_cast<wxFileDialogBase*>(dialog);
  dialogTitles_.push_back(fileDialog ? fileDialog->GetMessage() : dialog->GetTitle());
  std::function<void(wxDialog*)> driver = [](wxDialog* shown) { shown->EndModal(wxID_CANCEL); };
  if (!drivers_.empty()) {
    driver = std::move(drivers_.front());
    drivers_.pop_front();
  }
  DriveWhenModal(dialog, wxEventLoopBase::GetActive(),
                 std::make_shared<std::function<void(wxDialog*)>>(std::move(driver)));
  return wxID_NONE;
}

void ModalAnswerer::Exit(wxDialog* dialog) {
  const auto found = driven_.find(dialog);
  if (found != driven_.end() && --found->second == 0) driven_.erase(found);
}

namespace {

// A one-shot timer that deletes itself when it fires: GTK's timer callback no longer touches
// the timer after a one-shot Notify, so nothing is left behind even when the test ends at once.
class OneShot : public wxTimer {
 public:
  explicit OneShot(std::function<void()> action) : action_(std::move(action)) {}
  void Notify() override {
    std::function<void()> action = std::move(action_);
    delete this;
    action();
  }

 private:
  std::function<void()> action_;
};

}  // namespace

void RunSoon(std::function<void()> action, int delayMs) {
  (new OneShot(std::move(action)))->StartOnce(delayMs);
}

namespace {

// Catches the next popup menu to open, then picks from it by keyboard from a polling timer
// (a popup menu runs its own nested loop, where timers still fire). It polls with one-shot
// runs so that it can delete itself when done.
class PopupMenuAnswer : public wxEventFilter, public wxTimer {
 public:
  PopupMenuAnswer(std::function<int(const std::vector<PopupMenuItem>&)> choose, int timeoutMs)
      : choose_(std::move(choose)),
        deadline_(wxGetLocalTimeMillis() + timeoutMs) {
    wxEvtHandler::AddFilter(this);
    StartOnce(kPollMs);
  }
  ~PopupMenuAnswer() override { wxEvtHandler::RemoveFilter(this); }

  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() == wxEVT_MENU_OPEN && menu_ == nullptr) {
      auto& menuEvent = static_cast<wxMenuEvent&>(event);
      if (menuEvent.IsPopup()) menu_ = menuEvent.GetMenu();
    }
    return Event_Skip;
  }

  void Notify() override {
    if (menu_ == nullptr) {
      if (wxGetLocalTimeMillis() < deadline_) {
        StartOnce(kPollMs);
        return;
      }
      ADD_FAILURE() << "no popup menu opened";
      Finish();
      return;
    }
    std::vector<PopupMenuItem> items;
    for (const wxMenuItem* item : menu_->GetMenuItems()) {
      items.push_back({item->GetId(), item->GetItemLabelText(), item->IsEnabled(),
                       item->IsCheckable() && item->IsChecked(), item->IsSeparator()});
    }
    const int chosen = choose_(items);
    wxUIActionSimulator keys;
    if (chosen == wxID_NONE) {
      keys.Char(WXK_ESCAPE);
      Finish();
      return;
    }
    // Keyboard navigation skips separators and disabled items; the first Down selects the first.
    int downs = 0;
    bool found = false;
    for (const PopupMenuItem& item : items) {
      if (item.separator || !item.enabled) continue;
      ++downs;
      if (item.id == chosen) {
        found = true;
        break;
      }
    }
    if (!found) {
      ADD_FAILURE() << "popup menu item " << chosen << " is not there or not enabled";
      keys.Char(WXK_ESCAPE);
    } else {
      for (int i = 0; i < downs; ++i) keys.Char(WXK_DOWN);
      keys.Char(WXK_RETURN);
    }
    Finish();
  }

 private:
  // Called last in Notify of a one-shot run (see OneShot).
  void Finish() { delete this; }

  static constexpr int kPollMs = 20;

  std::function<int(const std::vector<PopupMenuItem>&)> choose_;
  wxLongLong deadline_;
  wxMenu* menu_ = nullptr;
};

}  // namespace

void AnswerNextPopupMenu(std::function<int(const std::vector<PopupMenuItem>&)> choose,
                         int timeoutMs) {
  new PopupMenuAnswer(std::move(choose), timeoutMs);
}

}  // namespace guitest
