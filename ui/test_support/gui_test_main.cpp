// GoogleTest main for window tests: starts a wx application without its own main loop, runs
// every test of the program inside it, and turns toolkit assertions into test failures. The
// tests share the process and its display, so each one is kept apart from the others: it runs
// with a home folder of its own (test_home.h), starts with an empty clipboard, and fails when
// it leaves a top-level window open.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/toplevel.h>

#include "ui/test_support/gui_test.h"
#include "ui/test_support/test_home.h"
#include "ui/test_support/toolkit_leaks.h"
#include "ui/test_support/x_resources.h"

namespace {

class TestApp : public wxApp {
 public:
  bool OnInit() override {
    wxInitAllImageHandlers();
    // Toolkit log messages go to stderr: a log dialog would block the test program at exit.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    return true;
  }

  void OnAssertFailure(const wxChar* file, int line, const wxChar* func, const wxChar* cond,
                       const wxChar* msg) override {
    ADD_FAILURE() << "wx assertion " << wxString(cond) << " failed in " << wxString(func) << " ("
                  << wxString(file) << ":" << line << "): " << wxString(msg);
  }
};

// Both owners this program can be: the toolkit's clipboard object and the wx clipboard.
void ClearClipboard() {
  gtk_clipboard_clear(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
  if (!wxTheClipboard->Open()) return;
  wxTheClipboard->Clear();
  wxTheClipboard->Close();
}

// Empties the clipboard before and after each test, and after it checks that every top-level
// window the test opened is gone (windows closed with Destroy go at the next idle time, so the
// event loop runs a little first). A window left open fails the test and is destroyed.
class WindowsAndClipboardPerTest : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override { ClearClipboard(); }

  void OnTestEnd(const testing::TestInfo&) override {
    if (!guitest::WaitUntil([] { return wxTopLevelWindows.empty(); }, 5000)) {
      for (wxWindow* window : wxTopLevelWindows) {
        ADD_FAILURE() << "the test left a top-level window open: " << window->GetClassInfo()->GetClassName()
                      << " \"" << window->GetLabel() << "\"";
        window->Destroy();
      }
      guitest::WaitUntil([] { return wxTopLevelWindows.empty(); }, 5000);
    }
    ClearClipboard();
  }
};

// The toolkit settings the tests are measured with, also when a test program is run by hand.
void SetToolkitEnvironment() {
  setenv("GDK_BACKEND", "x11", 0);
  setenv("NO_AT_BRIDGE", "1", 0);
  setenv("GTK_OVERLAY_SCROLLING", "0", 0);
}

}  // namespace

extern "C" const char* __lsan_default_suppressions() { return guitest::kToolkitLeakSuppressions; }

wxIMPLEMENT_APP_NO_MAIN(TestApp);

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();  // listing needs no display
  SetToolkitEnvironment();
  // The program's own home takes the toolkit's start-up files and, inside it, each test's home.
  const std::string root = guitest::MakeHome(std::filesystem::temp_directory_path());
  // X resources a run asks for (QUILTORA_X_RESOURCES, one "name: value" line), before the
  // toolkit starts and reads them.
  const guitest::XResources resources(std::getenv("QUILTORA_X_RESOURCES"));
  int result = 1;
  if (wxEntryStart(argc, argv)) {
    if (wxTheApp->CallOnInit()) {
      // Appended in this order, the windows are closed before the test's home goes.
      testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
      listeners.Append(new guitest::HomePerTest(root));
      listeners.Append(new WindowsAndClipboardPerTest);
      result = RUN_ALL_TESTS();
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
  } else {
    std::fprintf(stderr, "cannot start the window toolkit (no display?)\n");
  }
  guitest::RemoveFolder(root);
  return result;
}
