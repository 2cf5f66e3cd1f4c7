/*
 * Tests of the GUI test harness: capturing what a window paints, finding where a PNG ends in a
 * byte stream, and keeping tests apart. Each test gets its own home folder, and one test's
 * clipboard text must not reach the next. A test that leaves a top-level window open must fail
 * without harming the test after it. The TestsKeptApart tests rely on gtest running them in
 * declared order and share firstHome. The last test runs this same executable as a child process,
 * with a disabled test enabled, and reads its output.
 */
#include "ui/test_support/gui_test.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "imaging/test_image_files.h"

namespace {

TEST(GuiHarness, CapturesWhatAWindowPaints) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "harness", wxPoint(0, 0), wxSize(200, 150));
  auto* panel = new wxPanel(frame);
  panel->Bind(wxEVT_PAINT, [panel](wxPaintEvent&) {
    wxPaintDC dc(panel);
    dc.SetBackground(wxBrush(wxColour(10, 200, 30)));
    dc.Clear();
  });
  frame->Show();
  // The panel must be on screen, and Pump must let its paint event run, before the capture.
  // Otherwise the captured pixels need not be the painted colour.
  ASSERT_TRUE(guitest::WaitUntil([&] { return panel->IsShownOnScreen(); }));
  guitest::Pump(100);
  const wxImage image = guitest::CaptureClientArea(panel);
  // Pixel (5,5) lies inside the panel, which Clear fills with the background brush's colour (10,
  // 200, 30).
  EXPECT_EQ(image.GetRed(5, 5), 10);
  EXPECT_EQ(image.GetGreen(5, 5), 200);
  EXPECT_EQ(image.GetBlue(5, 5), 30);
  frame->Destroy();
}

// The length counts up to and including the IEND chunk, and is 0 when the stream is not a complete
// PNG. First case: 8 signature bytes, plus a 14-byte chunk (4 length, 4 type, 2 data, 4 more),
// plus 12 end bytes, gives 34. The fifth case replaces the eighth signature byte with 0.
TEST(GuiHarness, PngLengthEndsAfterTheIendChunk) {
  using Bytes = std::vector<unsigned char>;
  const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const Bytes header = {0, 0, 0, 2, 'a', 'b', 'C', 'D', 7, 7, 1, 2, 3, 4};  // 2 data bytes
  const Bytes end = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
  const struct {
    Bytes bytes;
    size_t length;
  } cases[] = {
      {Joined({signature, header, end}), 34},
      {Joined({signature, header, end, Bytes(100, 0)}), 34},  // what follows is not the PNG's
      {Joined({signature, header}), 0},                       // no IEND
      {Joined({signature, header, Bytes(end.begin(), end.end() - 1)}), 0},
      {Joined({Bytes(signature.begin(), signature.end() - 1), Bytes{0}, header, end}), 0},
      {Joined({signature, Bytes{0, 0, 1, 0, 'a', 'b', 'C', 'D'}, end}), 0},  // a chunk longer than the bytes
  };
  for (const auto& c : cases) EXPECT_EQ(guitest::PngLength(c.bytes), c.length);
}

// MakeHome names the folder "quiltora-home-XXXXXX" and puts XDG_CONFIG_HOME at "/.config" inside
// it.
TEST(GuiHarness, SettingsGoToATemporaryHome) {
  const std::string home = std::getenv("HOME");
  EXPECT_NE(home.find("quiltora-home-"), std::string::npos);
  EXPECT_EQ(std::string(std::getenv("XDG_CONFIG_HOME")), home + "/.config");
}

// The tests of one program share a process: the first of these two leaves a settings file and
// clipboard text behind, the second (run next, as declared) must see neither.
std::string firstHome;

// Writes a preferences file under the per-test config folder and puts text on the clipboard. Both
// should be gone in the next test.
TEST(TestsKeptApart, AFirstTestLeavesASettingsFileAndClipboardText) {
  firstHome = std::getenv("HOME");
  std::filesystem::create_directories(std::string(std::getenv("XDG_CONFIG_HOME")) + "/Quiltora2");
  std::ofstream(std::string(std::getenv("XDG_CONFIG_HOME")) + "/Quiltora2/Quiltora2 Preferences") << "Key=1\n";
  ASSERT_TRUE(wxTheClipboard->Open());
  EXPECT_TRUE(wxTheClipboard->SetData(new wxTextDataObject("left behind")));
  wxTheClipboard->Close();
}

TEST(TestsKeptApart, TheNextTestSeesNeither) {
  // firstHome is empty when this test runs without the one before it, for example under a filter.
  // The assert stops the comparisons below from passing for that reason alone.
  ASSERT_FALSE(firstHome.empty());
  EXPECT_NE(std::string(std::getenv("HOME")), firstHome);
  // The previous test's whole home folder must have been removed when that test ended.
  EXPECT_FALSE(std::filesystem::exists(firstHome));
  ASSERT_TRUE(wxTheClipboard->Open());
  EXPECT_FALSE(wxTheClipboard->IsSupported(wxDF_UNICODETEXT));
  wxTheClipboard->Close();
}

// Run only in a child process by the test below it: it fails by leaving its frame open.
TEST(TestsKeptApart, DISABLED_LeavesAFrameOpen) {
  (new wxFrame(nullptr, wxID_ANY, "forgotten"))->Show();
  guitest::Pump(50);
}

// The child exits with a non-zero status because a test failed. Its output must name the forgotten
// frame, and the paint test that runs after it must still pass.
TEST(TestsKeptApart, ATestThatLeavesAWindowOpenFailsAndTheNextStartsWithoutIt) {
  // On Linux, /proc/self/exe links to the running executable, so the child is this same test
  // program.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  // The path is quoted for the shell, and 2>&1 sends the failure messages on standard error into
  // the captured output.
  const std::string command = "'" + self +
                              "' --gtest_also_run_disabled_tests --gtest_brief=0"
                              " --gtest_filter='TestsKeptApart.DISABLED_LeavesAFrameOpen:GuiHarness.CapturesWhatAWindowPaints'"
                              " 2>&1";
  std::string output;
  FILE* child = popen(command.c_str(), "r");
  ASSERT_NE(child, nullptr);
  char buffer[4096];
  while (size_t count = fread(buffer, 1, sizeof buffer, child)) output.append(buffer, count);
  const int status = pclose(child);
  EXPECT_NE(status, 0);
  EXPECT_NE(output.find("the test left a top-level window open: wxFrame \"forgotten\""), std::string::npos) << output;
  EXPECT_NE(output.find("[  FAILED  ] TestsKeptApart.DISABLED_LeavesAFrameOpen"), std::string::npos) << output;
  EXPECT_NE(output.find("[       OK ] GuiHarness.CapturesWhatAWindowPaints"), std::string::npos) << output;
}

}  // namespace
