// GoogleTest main for window tests: starts a wx application without its own main loop, runs
// every test inside it, and turns toolkit assertions into test failures. HOME and
// XDG_CONFIG_HOME point into a fresh temporary folder so settings written by a test never reach
// the user's files and never leak between test programs.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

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

std::string MakeTemporaryHome() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quiltora-gui-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return {};
  setenv("HOME", pattern.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (pattern + "/.config").c_str(), 1);
  return pattern;
}

// The toolkit settings the tests are measured with, also when a test program is run by hand.
void SetToolkitEnvironment() {
  setenv("GDK_BACKEND", "x11", 0);
  setenv("NO_AT_BRIDGE", "1", 0);
  setenv("GTK_OVERLAY_SCROLLING", "0", 0);
}

}  // namespace

// LeakSanitizer: GTK's system libraries keep some allocations until the process ends.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libglib-2.0.so\n";
}

wxIMPLEMENT_APP_NO_MAIN(TestApp);

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();  // listing needs no display
  SetToolkitEnvironment();
  const std::string home = MakeTemporaryHome();
  int result = 1;
  if (wxEntryStart(argc, argv)) {
    if (wxTheApp->CallOnInit()) result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
  } else {
    fprintf(stderr, "cannot start the window toolkit (no display?)\n");
  }
  std::error_code ignored;
  if (!home.empty()) std::filesystem::remove_all(home, ignored);
  return result;
}
