// The dialog driver library (see dialog_driver.h): one modal-dialog hook, registered while the
// library is loaded, and the script run of the main dialog.
#include "plugin/module/test_host/dialog_driver.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/bookctrl.h>
#include <wx/dialog.h>
#include <wx/dnd.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include "ui/test_support/gui_test.h"

// Makes the C interface visible from the library even when it is built with hidden default
// visibility.
#define DRIVER_EXPORT __attribute__((visibility("default")))

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kMainDialogName = "Quiltora Top Level Window";
constexpr int kPollMs = 50;
// A screenshot step is checked at once and then every 50 ms, so it is saved on the fourth check,
// about 150 ms after it begins.
constexpr int kScreenshotSettlePolls = 4;
// Ids the steps look up inside the main dialog; 290, 5100 and 5101 are the Generate, Done and
// Cancel buttons named in the header.
constexpr int kTextureTabId = 9950;
constexpr int kMaterialTabId = 9951;
constexpr int kDeleteSeedId = 225;
constexpr int kGenerateId = 290;
constexpr int kDoneId = 5100;
constexpr int kCancelId = 5101;

struct SeenBox {
  std::string caption, text;
  // The box's style flags, which also chose the answer the hook gave.
  long style;
};

struct SeenDialog {
  std::string title, name;
  // An empty rectangle until the dialog's modal loop runs and the posted action records it.
  wxRect geometry;
};

struct Step {
  std::string verb, argument;
  std::string Text() const { return argument.empty() ? verb : verb + " " + argument; }
};

std::string Utf8(const wxString& text) { return std::string(text.utf8_str()); }

// Splits at ';', trims spaces at both ends, skips empty parts, and splits each part at its first
// space. For example, " seed /a b.png ;;done" gives {seed, "/a b.png"} and {done, ""}.
std::vector<Step> ParseScript(const std::string& script) {
  std::vector<Step> steps;
  std::istringstream parts(script);
  std::string part;
  while (std::getline(parts, part, ';')) {
    const size_t first = part.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    part = part.substr(first, part.find_last_not_of(' ') - first + 1);
    const size_t space = part.find(' ');
    steps.push_back(space == std::string::npos ? Step{part, ""} : Step{part.substr(0, space), part.substr(space + 1)});
  }
  return steps;
}

// The steps that end the dialog; Finished never reports them as over.
bool IsEnding(const Step& step) {
  return step.verb == "done" || step.verb == "cancel" || step.verb == "escape" || step.verb == "close";
}

wxString LabelOf(wxWindow* dialog, int id) {
  wxWindow* window = wxWindow::FindWindowById(id, dialog);
  return window ? window->GetLabel() : wxString();
}

void SaveScreenshot(wxWindow* window, const std::string& name) {
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  guitest::SaveScreenshot(window, name);
}

// Runs `action` once the dialog's own modal loop is the active one.
void WhenModal(wxEventLoopBase* outer, std::function<void()> action) {
  // Enter runs before the dialog's loop starts. While the loop running this call is still the one
  // that was active at Enter, the check is posted again until the dialog's own loop runs it.
  wxTheApp->CallAfter([outer, action] {
    if (wxEventLoopBase::GetActive() == outer) {
      WhenModal(outer, action);
      return;
    }
    action();
  });
}

class ScriptRun;

// Everything the driver records, and the hook itself.
class Driver : public wxModalDialogHook {
 public:
  // Runs once, when Get first builds the static instance, which registers the hook and takes over
  // toolkit assertions.
  Driver() {
    Register();
    wxSetAssertHandler(&Driver::RecordAssertion);
  }
  ~Driver() override;

  static Driver& Get();

  // Used by the next main dialog only: Enter parses it and clears it.
  std::string script;
  std::string screenshotPrefix;
  DriverStepObserver observer = nullptr;
  void* observerContext = nullptr;
  // Kept until DriverReset; the exported getters return c_str pointers into these strings.
  std::vector<SeenBox> boxes;
  std::vector<SeenDialog> dialogs;
  std::string failures;

  void Fail(const std::string& what) { failures += what + "\n"; }
  void Observe(const Step& step, int finished) {
    if (observer) observer(step.Text().c_str(), finished, observerContext);
  }

 protected:
  int Enter(wxDialog* dialog) override;
  void Exit(wxDialog* dialog) override;

 private:
  static void RecordAssertion(const wxString& file, int line, const wxString& function, const wxString& condition,
                              const wxString& message) {
    Get().Fail("toolkit assertion " + Utf8(condition) + " in " + Utf8(function) + " (" + Utf8(file) + ":" +
               std::to_string(line) + "): " + Utf8(message));
  }

  // The single active script run; destroying it also destroys its timer.
  std::unique_ptr<ScriptRun> run_;
  // Dialogs entered and not yet exited. Used to let re-entries through and to tell whether a main
  // dialog's script is already running.
  std::vector<wxDialog*> driven_;
};

// The script of one main dialog, one step per timer shot inside the dialog's modal loop.
class ScriptRun : public wxTimer {
 public:
  ScriptRun(wxDialog* dialog, std::vector<Step> steps) : dialog_(dialog), steps_(std::move(steps)) {
    // Appending cancel makes every run end its dialog; an empty script becomes just cancel.
    if (steps_.empty() || !IsEnding(steps_.back())) steps_.push_back({"cancel", ""});
  }
  wxDialog* Dialog() const { return dialog_; }

  // Each shot goes as far as it can. A step is begun once (observer told 0), then checked; a
  // finished step reports 1 and the next step begins in the same shot. An unfinished step rearms
  // the timer for another 50 ms. An ending step never finishes, so polling goes on until Exit
  // deletes the run. If the dialog refuses to end, as after a vetoed close, the deadline passes
  // and Abandon ends it.
  void Notify() override {
    Driver& driver = Driver::Get();
    while (index_ < steps_.size()) {
      const Step& step = steps_[index_];
      if (!begun_) {
        driver.Observe(step, 0);
        const std::string error = Begin(step);
        // A failed Begin ends the dialog through Abandon, and no later step runs because the timer
        // is not rearmed.
        if (!error.empty()) return Abandon(step, error);
        begun_ = true;
        // The deadline counts from Begin: 300 s for generate, 60 s for every other step.
        deadline_ = Clock::now() + Timeout(step);
      }
      if (!Finished(step)) {
        if (Clock::now() > deadline_) return Abandon(step, "deadline passed");
        StartOnce(kPollMs);
        return;
      }
      driver.Observe(step, 1);
      begun_ = false;
      ++index_;
    }
  }

 private:
  static std::chrono::seconds Timeout(const Step& step) {
    if (step.verb == "generate") return std::chrono::seconds(300);
    return std::chrono::seconds(60);
  }

  // Starts a step; returns what went wrong, or "".
  std::string Begin(const Step& step) {
    if (step.verb == "seed" || step.verb == "refused-seed") {
      // Counted before the drop, so refused-seed waits only for a box that appears after it.
      boxesAtBegin_ = Driver::Get().boxes.size();
      wxWindow* tab = wxWindow::FindWindowById(kTextureTabId, dialog_);
      wxWindow* target = tab ? tab->GetParent() : nullptr;
      auto* drop = target ? dynamic_cast<wxFileDropTarget*>(target->GetDropTarget()) : nullptr;
      if (drop == nullptr) return "no file drop target on the texture tab";
      wxArrayString files;
      files.Add(wxString::FromUTF8(step.argument));
      if (!drop->OnDropFiles(10, 10, files)) return "the drop was refused";
      return "";
    }
    if (step.verb == "generate" || step.verb == "start-generation") {
      if (!guitest::SendButtonClick(dialog_, kGenerateId)) return "no Generate button";
      // The Generate button's label turning to "Abort" is how a running generation is seen, here
      // and in Finished.
      if (LabelOf(dialog_, kGenerateId) != "Abort") return "Generate did not start a generation";
      return "";
    }
    if (step.verb == "screenshot") {
      settlePolls_ = 0;
      return "";
    }
    if (step.verb == "material-tab") {
      auto* notebook = dynamic_cast<wxBookCtrlBase*>(wxWindow::FindWindowByName("notebook", dialog_));
      if (notebook == nullptr || notebook->GetPageCount() < 2) return "no material tab";
      // Page 1 is selected; Finished then waits for the window with kMaterialTabId to be on
      // screen.
      notebook->SetSelection(1);
      return "";
    }
    // Nothing to start; Finished polls for a window with that label.
    if (step.verb == "shown-text") return "";
    if (step.verb == "done" || step.verb == "cancel") {
      return guitest::SendButtonClick(dialog_, step.verb == "done" ? kDoneId : kCancelId) ? "" : "no such button";
    }
    if (step.verb == "escape") {
      wxKeyEvent key(wxEVT_CHAR_HOOK);
      key.m_keyCode = WXK_ESCAPE;
      key.SetEventObject(dialog_);
      // Sent straight to the dialog's own handler, so its char-hook handler receives the key.
      dialog_->GetEventHandler()->ProcessEvent(key);
      return "";
    }
    if (step.verb == "close") {
      // Close(false) lets the dialog's close handler veto, as the close box would.
      dialog_->Close(false);
      return "";
    }
    return "unknown step";
  }

  // True once the step's work is over. An ending step is never over: the dialog's end
  // deletes this run.
  bool Finished(const Step& step) {
    if (step.verb == "seed") {
      wxWindow* del = wxWindow::FindWindowById(kDeleteSeedId, dialog_);
      return del != nullptr && del->IsEnabled();
    }
    // Any message box recorded since Begin counts, whatever it says.
    if (step.verb == "refused-seed") return Driver::Get().boxes.size() > boxesAtBegin_;
    if (step.verb == "generate") return LabelOf(dialog_, kGenerateId) != "Abort";
    if (step.verb == "material-tab") {
      wxWindow* tab = wxWindow::FindWindowById(kMaterialTabId, dialog_);
      return tab != nullptr && tab->IsShownOnScreen();
    }
    if (step.verb == "shown-text") {
      wxWindow* text = wxWindow::FindWindowByLabel(wxString::FromUTF8(step.argument), dialog_);
      return text != nullptr && text->IsShownOnScreen();
    }
    if (step.verb == "screenshot") {
      // A few turns of the event loop first, so that changed controls are painted.
      if (++settlePolls_ < kScreenshotSettlePolls) return false;
      SaveScreenshot(dialog_, step.argument);
    }
    return !IsEnding(step);
  }

  // Records the failure and ends the dialog without its buttons.
  void Abandon(const Step& step, const std::string& error) {
    Driver::Get().Fail("step '" + step.Text() + "': " + error);
    // Ending only a dialog that is still modal avoids calling EndModal on one that has already
    // ended.
    if (dialog_->IsModal()) dialog_->EndModal(wxID_CANCEL);
  }

  wxDialog* dialog_;
  std::vector<Step> steps_;
  size_t index_ = 0;
  bool begun_ = false;
  int settlePolls_ = 0;
  size_t boxesAtBegin_ = 0;
  Clock::time_point deadline_;
};

Driver::~Driver() {
  run_.reset();
  Unregister();
}

Driver& Driver::Get() {
  static Driver driver;
  return driver;
}

// Returning an id other than wxID_NONE makes ShowModal return that id without showing the dialog;
// only message boxes get that here.
int Driver::Enter(wxDialog* dialog) {
  if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog)) {
    const long style = box->GetMessageDialogStyle();
    boxes.push_back({Utf8(box->GetCaption()), Utf8(box->GetMessage()), style});
    // A box with Yes/No buttons is answered No; every other box gets OK.
    return (style & wxYES_NO) != 0 ? wxID_NO : wxID_OK;
  }
  for (wxDialog* driven : driven_)
    if (driven == dialog) return wxID_NONE;  // nested call of a dialog already being driven
  // A main dialog shown while another runs its script is driven as any other dialog.
  const bool scriptRuns = std::any_of(driven_.begin(), driven_.end(),
                                      [](wxDialog* driven) { return driven->GetName() == kMainDialogName; });
  // The posted actions capture the index seen, not a pointer, because later records may reallocate
  // dialogs.
  driven_.push_back(dialog);
  dialogs.push_back({Utf8(dialog->GetTitle()), Utf8(dialog->GetName()), wxRect()});
  const size_t seen = dialogs.size() - 1;
  // The loop around the dialog; WhenModal waits until another loop is running.
  wxEventLoopBase* outer = wxEventLoopBase::GetActive();
  if (dialog->GetName() == kMainDialogName && !scriptRuns) {
    std::vector<Step> steps = ParseScript(script);
    // Cleared so that a later main dialog without a new script gets just cancel.
    script.clear();
    WhenModal(outer, [this, dialog, seen, steps] {
      dialogs[seen].geometry = dialog->GetRect();
      // Replaces any earlier run; the first step begins 50 ms later.
      run_ = std::make_unique<ScriptRun>(dialog, steps);
      run_->StartOnce(kPollMs);
    });
  } else {
    WhenModal(outer, [this, dialog, seen] {
      dialogs[seen].geometry = dialog->GetRect();
      if (!screenshotPrefix.empty()) SaveScreenshot(dialog, screenshotPrefix + "-dialog-" + std::to_string(seen));
      Observe({"dialog", dialogs[seen].title}, 0);
      // Every other dialog ends with Cancel once it has been recorded, optionally saved and
      // reported to the observer.
      dialog->EndModal(wxID_CANCEL);
    });
  }
  return wxID_NONE;
}

void Driver::Exit(wxDialog* dialog) {
  // Only the run's own dialog drops it, so a nested dialog's exit leaves the main script running.
  if (run_ && run_->Dialog() == dialog) run_.reset();
  for (size_t i = 0; i < driven_.size(); ++i) {
    if (driven_[i] == dialog) {
      driven_.erase(driven_.begin() + long(i));
      break;
    }
  }
}

// Registers the hook as soon as the library is loaded.
[[maybe_unused]] const Driver& registered = Driver::Get();

// A negative or too-large index gives null, which the getters turn into "" or 0.
const SeenBox* Box(int index) {
  const auto& boxes = Driver::Get().boxes;
  return index >= 0 && size_t(index) < boxes.size() ? &boxes[size_t(index)] : nullptr;
}

const SeenDialog* Dialog(int index) {
  const auto& dialogs = Driver::Get().dialogs;
  return index >= 0 && size_t(index) < dialogs.size() ? &dialogs[size_t(index)] : nullptr;
}

}  // namespace

extern "C" {

// A null pointer counts as an empty script.
DRIVER_EXPORT void DriverSetScript(const char* script) { Driver::Get().script = script ? script : ""; }

DRIVER_EXPORT void DriverSetScreenshotPrefix(const char* prefix) {
  Driver::Get().screenshotPrefix = prefix ? prefix : "";
}

DRIVER_EXPORT void DriverSetStepObserver(DriverStepObserver observer, void* context) {
  Driver::Get().observer = observer;
  Driver::Get().observerContext = context;
}

// The observer, the screenshot prefix and any running script are kept.
DRIVER_EXPORT void DriverReset(void) {
  Driver& driver = Driver::Get();
  driver.script.clear();
  driver.boxes.clear();
  driver.dialogs.clear();
  driver.failures.clear();
}

DRIVER_EXPORT int DriverMessageBoxCount(void) { return int(Driver::Get().boxes.size()); }

DRIVER_EXPORT const char* DriverMessageBoxCaption(int index) {
  const SeenBox* box = Box(index);
  return box ? box->caption.c_str() : "";
}

DRIVER_EXPORT const char* DriverMessageBoxText(int index) {
  const SeenBox* box = Box(index);
  return box ? box->text.c_str() : "";
}

DRIVER_EXPORT long DriverMessageBoxStyle(int index) {
  const SeenBox* box = Box(index);
  return box ? box->style : 0;
}

DRIVER_EXPORT int DriverDialogCount(void) { return int(Driver::Get().dialogs.size()); }

DRIVER_EXPORT const char* DriverDialogTitle(int index) {
  const SeenDialog* dialog = Dialog(index);
  return dialog ? dialog->title.c_str() : "";
}

DRIVER_EXPORT const char* DriverDialogName(int index) {
  const SeenDialog* dialog = Dialog(index);
  return dialog ? dialog->name.c_str() : "";
}

// An unknown index writes an empty rectangle; all four pointers are written, so none may be null.
DRIVER_EXPORT void DriverDialogGeometry(int index, int* x, int* y, int* width, int* height) {
  const SeenDialog* dialog = Dialog(index);
  const wxRect rect = dialog ? dialog->geometry : wxRect();
  *x = rect.x;
  *y = rect.y;
  *width = rect.width;
  *height = rect.height;
}

DRIVER_EXPORT const char* DriverFailures(void) { return Driver::Get().failures.c_str(); }

DRIVER_EXPORT int DriverToolkitRunning(void) { return wxApp::GetInstance() != nullptr ? 1 : 0; }
}
