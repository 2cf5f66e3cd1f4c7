#include "ui/frame/launch_help.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include "ui/frame/modal_functions.h"
#include "ui/frame/web_links.h"
#include "ui/test_support/gui_test.h"

namespace {

namespace fs = std::filesystem;

// Records what would have been opened or shown instead of starting a browser or a box. A
// browser that cannot start reports it to the toolkit's log, as the toolkit's launch does.
class HelpRecorder {
 public:
  HelpRecorder() {
    // Every address is recorded, even one whose launch fails, so tests can count launch attempts.
    // With browserStarts false the opener also logs a system error, as the toolkit's launch does,
    // and returns false.
    previousUrl = SetOpenUrlFunction([this](const wxString& url) {
      urls.push_back(url);
      if (!browserStarts) wxLogSysError("Failed to open URL \"%s\" in default browser.", url);
      return browserStarts;
    });
    previousBox = SetMessageBoxFunction(
        [this](const wxString& text, const wxString& caption, long style, wxWindow* parent) {
          // Each box is answered with wxOK, as if the user pressed OK; caption, text, style and
          // parent are kept for the checks.
          boxes.push_back({caption, text, style, parent});
          return wxOK;
        });
  }
  // The lambdas capture this, so the previous functions must be back in place before the recorder
  // goes away.
  ~HelpRecorder() {
    SetOpenUrlFunction(previousUrl);
    SetMessageBoxFunction(previousBox);
  }

  struct Box {
    wxString caption, text;
    long style;
    wxWindow* parent;
  };
  bool browserStarts = true;
  std::vector<wxString> urls;
  std::vector<Box> boxes;

 private:
  TOpenUrlFunction previousUrl;
  TMessageBoxFunction previousBox;
};

// LaunchHelp looks for a page at <base>/help/<page>; the page only has to exist.
void WritePage(const fs::path& folder, const char* page) {
  fs::create_directories(folder / "help");
  std::ofstream(folder / "help" / page) << "<html></html>";
}

TEST(LaunchHelp, OpensThePageBelowABaseFolderWithASpace) {
  HelpRecorder recorder;
  const fs::path base = fs::path(guitest::TemporaryFolder()) / "Program Files" / "Quiltora";
  WritePage(base, "index3d.html");
  // The base folder ends in a separator; the expected address shows that it is not doubled and
  // that the space is kept as it is.
  const std::wstring folder = base.wstring() + L"/";
  EXPECT_TRUE(LaunchHelp(nullptr, "index3d.html", folder.c_str()));
  ASSERT_EQ(recorder.urls.size(), 1u);
  EXPECT_EQ(recorder.urls[0], "file://" + base.string() + "/help/index3d.html");
  EXPECT_TRUE(recorder.boxes.empty());
}

TEST(LaunchHelp, ReadsBackslashesInTheBaseFolderAsSlashes) {
  HelpRecorder recorder;
  const fs::path base = fs::path(guitest::TemporaryFolder()) / "x";
  WritePage(base, "index.html");
  wxString folder = wxString(base.string()) + "\\";
  // Every slash in the base folder becomes a backslash; the expected address has only forward
  // slashes, so LaunchHelp turns each one back.
  folder.Replace("/", "\\");
  EXPECT_TRUE(LaunchHelp(nullptr, "index.html", folder.wc_str()));
  ASSERT_EQ(recorder.urls.size(), 1u);
  EXPECT_EQ(recorder.urls[0], "file://" + base.string() + "/help/index.html");
}

// Without a base folder the page is found in the current folder, and that file is opened
// (not "file:///help/...").
TEST(LaunchHelp, EmptyBaseFolderOpensThePageFoundInTheCurrentFolder) {
  HelpRecorder recorder;
  const fs::path current = guitest::TemporaryFolder();
  WritePage(current, "index.html");
  // Both calls run and the folder is put back before any check, so a failing assertion cannot
  // leave the process in the temporary folder.
  const fs::path previous = fs::current_path();
  fs::current_path(current);
  const bool opened = LaunchHelp(nullptr, "index.html", L"");
  const bool openedWithNull = LaunchHelp(nullptr, "index.html", nullptr);
  fs::current_path(previous);
  EXPECT_TRUE(opened);
  EXPECT_TRUE(openedWithNull);
  ASSERT_EQ(recorder.urls.size(), 2u);
  EXPECT_EQ(recorder.urls[0], "file://" + fs::canonical(current).string() + "/help/index.html");
  EXPECT_EQ(recorder.urls[1], recorder.urls[0]);
}

TEST(LaunchHelp, MissingPageShowsTheErrorAndStartsNoBrowser) {
  HelpRecorder recorder;
  const std::wstring folder = fs::path(guitest::TemporaryFolder()).wstring() + L"/";
  EXPECT_FALSE(LaunchHelp(nullptr, "indexpref.html", folder.c_str()));
  EXPECT_TRUE(recorder.urls.empty());
  ASSERT_EQ(recorder.boxes.size(), 1u);
  EXPECT_EQ(recorder.boxes[0].caption, "Error Launching Help");
  EXPECT_EQ(recorder.boxes[0].text,
            "Could not find Quiltora's help file.\nThis usually means an incorrect installation - "
            "please re-install Quiltora.");
  EXPECT_EQ(recorder.boxes[0].style & (wxOK | wxICON_ERROR), wxOK | wxICON_ERROR);
}

// Without a browser the user learns that, and where the help file is, in place of the
// toolkit's report of the failed launch.
TEST(LaunchHelp, ABrowserThatCannotStartIsSaidWithTheHelpFilesPath) {
  HelpRecorder recorder;
  recorder.browserStarts = false;
  guitest::LogRecorder log;
  const fs::path base = fs::path(guitest::TemporaryFolder()) / "share";
  WritePage(base, "index.html");
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Quiltora");
  // The deleter destroys the frame through the toolkit even when an ASSERT ends the test early.
  const std::unique_ptr<wxFrame, void (*)(wxFrame*)> destroy(frame, [](wxFrame* f) { f->Destroy(); });
  const std::wstring folder = base.wstring() + L"/";
  // A failed browser launch still counts as success here; the user gets a box naming the file's
  // path instead.
  EXPECT_TRUE(LaunchHelp(frame, "index.html", folder.c_str()));
  EXPECT_EQ(recorder.urls.size(), 1u);
  // front() is evaluated only when the expectation fails, that is, only when there is a message to
  // print.
  EXPECT_TRUE(log.messages.empty()) << log.messages.front();
  ASSERT_EQ(recorder.boxes.size(), 1u);
  EXPECT_EQ(recorder.boxes[0].caption, "Error Launching Help");
  EXPECT_EQ(recorder.boxes[0].text,
            "No web browser could be started to show the help file:\n \n" + (base / "help" / "index.html").string());
  EXPECT_EQ(recorder.boxes[0].style & (wxOK | wxICON_ERROR), wxOK | wxICON_ERROR);
  EXPECT_EQ(recorder.boxes[0].parent, frame);

  // OpenWebAddress reports a failed launch with false and a box text of its own.
  EXPECT_FALSE(OpenWebAddress(frame, "https://example.org/page"));
  ASSERT_EQ(recorder.boxes.size(), 2u);
  EXPECT_EQ(recorder.boxes[1].text, "No web browser could be started to open:\n \nhttps://example.org/page");
  EXPECT_TRUE(log.messages.empty());
  recorder.browserStarts = true;
  EXPECT_TRUE(OpenWebAddress(frame, "https://example.org/page"));
  EXPECT_EQ(recorder.boxes.size(), 2u);
}

TEST(LaunchHelp, TheInstalledPagesExist) {
  const char* base = std::getenv("QUILTORA_BASE_DIR");
  // Fails, rather than building a path from null, when the variable is unset.
  ASSERT_NE(base, nullptr);
  for (const char* page : {"index.html", "index3d.html", "indexpref.html"})
    EXPECT_TRUE(fs::is_regular_file(fs::path(base) / "help" / page)) << page;
}

TEST(WebLinks, QueryNamesFrontEndVersionPlatformAndArchitecture) {
  wxString plugin = "https://a/b.php";
  // Front end 0 gets the plg tag, and the query is appended to the address already in the string.
  // Front end 1 gets std, and an empty string becomes the bare query.
  BuildLinkQuery(plugin, 0);
  EXPECT_EQ(plugin, "https://a/b.php?quiltora=plg&version=2.1.68&plat=linux&arch=64");
  wxString standalone;
  BuildLinkQuery(standalone, 1);
  EXPECT_EQ(standalone, "?quiltora=std&version=2.1.68&plat=linux&arch=64");
}

TEST(WebLinks, AboutLinksOfBothFrontEnds) {
  const TAboutLinks plugin = AboutLinkAddresses(0);
  const wxString query = "?quiltora=plg&version=2.1.68&plat=linux&arch=64";
  EXPECT_EQ(plugin.update, kWebSiteAddress + "/update.php" + query);
  EXPECT_EQ(plugin.suggestions, kWebSiteAddress + "/suggestions.php" + query);
  EXPECT_EQ(plugin.site, kWebSiteAddress + query);
  const TAboutLinks standalone = AboutLinkAddresses(1);
  // Front end 1 uses a shorter query without the tag and arch, and its site link carries no query
  // at all.
  EXPECT_EQ(standalone.suggestions, kWebSiteAddress + "/suggestions.php?version=2.0.43&plat=linux");
  EXPECT_EQ(standalone.site, kWebSiteAddress);
  EXPECT_EQ(standalone.update, kWebSiteAddress + "/appupdate.php?version=2.0.43&plat=linux");
}

TEST(WebLinks, StandaloneSupportAndUpdatePages) {
  EXPECT_EQ(BuildSupportUrl(), kWebSiteAddress + "/support.php?version=2.0.43&plat=linux");
  // true picks the appupdate page and false the update page, both with the same short query as
  // front end 1.
  EXPECT_EQ(BuildUpdateUrl(true), kWebSiteAddress + "/appupdate.php?version=2.0.43&plat=linux");
  EXPECT_EQ(BuildUpdateUrl(false), kWebSiteAddress + "/update.php?version=2.0.43&plat=linux");
}

}  // namespace
