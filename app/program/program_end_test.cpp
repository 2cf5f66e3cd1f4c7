// The program (this build's Quiltora) as a user runs it, on the test's display with a desktop
// clipboard manager (the harness's own, or the Xfce desktop's), driven with real keys: the
// texture copied last outlives the program when the manager keeps it, a copy never waits for the
// manager, and the program's end waits for the manager only as long as the store takes (the
// toolkit's limit for a manager that never answers).
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include "ui/test_support/child_program.h"
#include "ui/test_support/clipboard_manager.h"
#include "ui/test_support/clipboard_owner.h"
#include "ui/test_support/gui_test.h"
#include "ui/test_support/toolkit_leaks.h"
#include "ui/test_support/xfce_clipboard_manager.h"
// Xlib last: its macros (None, Bool, Status) would rename GoogleTest's and the harness's names.
#include "ui/test_support/program_window.h"
#include <X11/keysym.h>

namespace {

using Clock = std::chrono::steady_clock;
using guitest::ClipboardManager;
using guitest::ClipboardOwner;

// How long the toolkit waits for a clipboard manager's word at most.
constexpr int kToolkitStoreLimitMs = 10000;
// A start, a window's answer to keys, an end: with room for a loaded machine.
constexpr int kPromptMs = 60000;

long MillisecondsBetween(Clock::time_point from, Clock::time_point to) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count());
}

// Noise, which PNG cannot compress: its PNG is far larger than one step of a transfer between
// programs, so it goes in INCR steps.
wxImage Noise(int width, int height) {
  wxImage image(width, height, false);
  uint32_t state = 12345;
  unsigned char* data = image.GetData();
  for (size_t i = 0; i < size_t(width) * height * 3; ++i) {
    state = state * 1664525u + 1013904223u;
    data[i] = static_cast<unsigned char>(state >> 24);
  }
  return image;
}

std::vector<unsigned char> PngOf(const wxImage& image) {
  wxMemoryOutputStream encoded;
  if (!image.SaveFile(encoded, wxBITMAP_TYPE_PNG)) return {};
  const auto* start = static_cast<const unsigned char*>(encoded.GetOutputStreamBuffer()->GetBufferStart());
  return std::vector<unsigned char>(start, start + encoded.GetLength());
}

bool HasPixelsOf(const std::vector<unsigned char>& png, const wxImage& image) {
  if (png.empty()) return false;
  wxMemoryInputStream stream(png.data(), png.size());
  const wxImage decoded(stream, wxBITMAP_TYPE_PNG);
  return decoded.IsOk() && decoded.GetSize() == image.GetSize() &&
         std::equal(image.GetData(), image.GetData() + size_t(image.GetWidth()) * image.GetHeight() * 3,
                    decoded.GetData());
}

// The program with a home of the test's own (the harness's), its main window found and the
// pointer over it, where its keys go.
class Program {
 public:
  Program()
      : display(XOpenDisplay(nullptr)),
        program({QUILTORA_PROGRAM}, {"LSAN_OPTIONS=suppressions=" + Suppressions() + ":print_suppressions=0"}) {}
  ~Program() {
    if (display != nullptr) XCloseDisplay(display);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool ShowsItsWindow() {
    Window window = 0;
    if (display == nullptr || !program.Started() ||
        !guitest::WaitUntil([&] { return (window = FindProgramWindow(display, pid, "Quiltora")) != 0; }, kPromptMs))
      return false;
    PointerToCentre(display, window);
    return true;
  }

  void Keys(KeySym modifier, KeySym key) { PressKeys(display, modifier, key); }

  // Ctrl+C, at most every 200 ms however often it is called.
  void CopyAgain() {
    if (MillisecondsBetween(lastCopy, Clock::now()) < 200) return;
    lastCopy = Clock::now();
    Keys(XK_Control_L, XK_c);
  }

  // Ctrl+Q; then AnswerUntilEnded answers No to each question whether to save (the pointer over
  // it), and tells whether the program has ended.
  void Quit() {
    Keys(XK_Control_L, XK_q);
    quit = Clock::now();
  }
  bool AnswerUntilEnded() {
    if (!program.Running()) {
      if (ended == Clock::time_point()) ended = Clock::now();
      return true;
    }
    if (const Window question = FindProgramWindow(display, pid, "Save")) {
      PointerToCentre(display, question);
      Keys(XK_Alt_L, XK_n);
      guitest::WaitUntil([&] { return FindProgramWindow(display, pid, "Save") == 0 || !program.Running(); }, kPromptMs);
    }
    return false;
  }
  bool EndedWell() const { return WIFEXITED(program.ExitStatus()) && WEXITSTATUS(program.ExitStatus()) == 0; }

  Clock::time_point quit, ended;

 private:
  // What the toolkit's system libraries keep until the process ends is no leak of the program's.
  static std::string Suppressions() {
    const std::string file = guitest::TemporaryFolder() + "/program_lsan.supp";
    std::ofstream(file) << guitest::kToolkitLeakSuppressions;
    return file;
  }

  Display* display;
  guitest::ChildProgram program;
  const pid_t pid = program.Pid();
  Clock::time_point lastCopy;
};

// A texture loaded from the clipboard (a PNG large enough for INCR steps), copied with Ctrl+C and
// the program quit: the manager is asked once, at the end and not at the copy, stores the PNG
// and offers it afterwards byte for byte; the program ends once the manager has answered, within
// the toolkit's limit of the request.
TEST(ProgramEnd, TheCopiedTextureOutlivesTheProgramWithAManagerThatStoresIt) {
  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
  ClipboardManager manager(ClipboardManager::Answers::kStores);
  ASSERT_TRUE(manager.Holds());
  const wxImage photo = Noise(640, 480);
  Program program;
  ASSERT_TRUE(program.ShowsItsWindow());

  std::vector<unsigned char> copied;
  {
    ClipboardOwner owner(ClipboardOwner::Answers::kAtOnce, PngOf(photo));
    ASSERT_TRUE(owner.Owns());
    // Once the program knows the clipboard offers a bitmap: File, Load Texture from Clipboard;
    // then Ctrl+C until the clipboard holds its pixels.
    ASSERT_TRUE(guitest::WaitUntil([&] { return owner.Answered("TARGETS") > 0; }, kPromptMs));
    program.Keys(XK_Alt_L, XK_f);
    program.Keys(NoSymbol, XK_b);
    ASSERT_TRUE(guitest::WaitUntil([&] { return owner.Answered("image/png") > 0; }, kPromptMs));
    ASSERT_TRUE(guitest::WaitUntil(
        [&] {
          program.CopyAgain();
          copied = guitest::ClipboardPng();
          return HasPixelsOf(copied, photo);
        },
        kPromptMs));
  }
  EXPECT_GT(copied.size(), 256u * 1024);
  EXPECT_EQ(manager.SaveRequests(), 0) << "the copy asked the manager to store it";

  program.Quit();
  Clock::time_point asked, saved;
  const bool ended = guitest::WaitUntil(
      [&] {
        if (asked == Clock::time_point() && manager.SaveRequests() > 0) asked = Clock::now();
        if (saved == Clock::time_point() && manager.Saved() > 0) saved = Clock::now();
        return program.AnswerUntilEnded();
      },
      kToolkitStoreLimitMs + kPromptMs);
  ASSERT_TRUE(ended);
  // The manager says it has stored the PNG after its answer; the program may end before the
  // line is read.
  if (guitest::WaitUntil([&] { return manager.Saved() > 0; }, kPromptMs) && saved == Clock::time_point())
    saved = Clock::now();
  EXPECT_TRUE(program.EndedWell());
  EXPECT_EQ(manager.SaveRequests(), 1);
  ASSERT_EQ(manager.Saved(), 1);
  EXPECT_LT(MillisecondsBetween(asked, program.ended), kToolkitStoreLimitMs);
  std::printf("store %ld ms; the program ended %ld ms after the quit, %ld ms after the manager's answer\n",
              MillisecondsBetween(asked, saved), MillisecondsBetween(program.quit, program.ended),
              MillisecondsBetween(saved, program.ended));

  EXPECT_EQ(guitest::ClipboardPng(), copied);
}

// Under the Xfce desktop's clipboard manager, which copies what each new owner of the clipboard
// offers and offers it again once that owner has gone, and never answers a request to save the
// clipboard: the texture copied last is pasteable after the program has ended (the program ends
// when the toolkit's wait for the manager runs out).
TEST(ProgramEnd, TheCopiedTextureOutlivesTheProgramUnderTheXfceClipboardManager) {
  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
  guitest::XfceClipboardManager manager;
  ASSERT_TRUE(manager.Holds());
  Program program;
  ASSERT_TRUE(program.ShowsItsWindow());
  program.Keys(XK_Control_L, XK_c);
  std::vector<unsigned char> copied;
  ASSERT_TRUE(guitest::WaitUntil([&] { return !(copied = guitest::ClipboardPng()).empty(); }, kPromptMs));
  wxMemoryInputStream stream(copied.data(), copied.size());
  const wxImage texture(stream, wxBITMAP_TYPE_PNG);
  ASSERT_TRUE(texture.IsOk());

  program.Quit();
  ASSERT_TRUE(guitest::WaitUntil([&] { return program.AnswerUntilEnded(); }, kToolkitStoreLimitMs + kPromptMs));
  EXPECT_TRUE(program.EndedWell());
  std::printf("the program ended %ld ms after the quit\n", MillisecondsBetween(program.quit, program.ended));
  std::vector<unsigned char> kept;
  EXPECT_TRUE(guitest::WaitUntil([&] { return HasPixelsOf(kept = guitest::ClipboardPng(), texture); }, kPromptMs))
      << "the clipboard offers " << kept.size() << " bytes of PNG";
  EXPECT_TRUE(manager.Holds()) << "the manager has quit";
}

// A manager that holds CLIPBOARD_MANAGER and never answers (as some do): after two copies in a
// row the program is asked once, at its end, and ends when the toolkit's wait for the manager
// runs out (a copy made while another waited for the manager once made the end wait for ever);
// once another program has taken the clipboard after the copy, nothing is handed over: the
// manager is not asked and the program ends without waiting.
TEST(ProgramEnd, AManagerThatNeverAnswersIsWaitedForOnlyWhileTheCopyIsTheProgramsOwn) {
  struct Case {
    const char* what;
    bool anotherProgramTakesOver;
    int saveRequests;
  };
  const Case cases[] = {{"two copies", false, 1}, {"another program took the clipboard", true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClipboardManager manager(ClipboardManager::Answers::kNever);
    ASSERT_TRUE(manager.Holds());
    Program program;
    ASSERT_TRUE(program.ShowsItsWindow());
    program.Keys(XK_Control_L, XK_c);
    ASSERT_TRUE(guitest::WaitUntil([&] { return !guitest::ClipboardPng().empty(); }, kPromptMs));
    std::optional<ClipboardOwner> owner;
    if (c.anotherProgramTakesOver) {
      owner.emplace(ClipboardOwner::Answers::kAtOnce, PngOf(Noise(8, 8)));
      ASSERT_TRUE(owner->Owns());
    } else {
      // The program takes its keys in turn: the second copy comes before the quit.
      program.Keys(XK_Control_L, XK_c);
    }
    program.Quit();
    ASSERT_TRUE(guitest::WaitUntil([&] { return program.AnswerUntilEnded(); }, kToolkitStoreLimitMs + kPromptMs));
    EXPECT_TRUE(program.EndedWell());
    EXPECT_EQ(manager.SaveRequests(), c.saveRequests);
    std::printf("%s: the program ended %ld ms after the quit\n", c.what,
                MillisecondsBetween(program.quit, program.ended));
  }
}

}  // namespace
