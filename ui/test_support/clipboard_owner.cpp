/*
 * Launches the helper program that holds the clipboard and waits until it says so; each instance
 * writes its PNG to a numbered file in a fresh temporary folder and passes mode, delay and path as
 * arguments.
 */
#include "ui/test_support/clipboard_owner.h"

#include <fstream>

#include "ui/test_support/gui_test.h"

namespace guitest {

namespace {

// kNever reaches the default branch and becomes "silent".
const char* ModeName(ClipboardOwner::Answers answers) {
  switch (answers) {
    case ClipboardOwner::Answers::kAtOnce:
      return "answer";
    case ClipboardOwner::Answers::kLate:
      return "late";
    default:
      return "silent";
  }
}

}  // namespace

ClipboardOwner::ClipboardOwner(Answers answers, const std::vector<unsigned char>& png, int lateMs) {
  static int made = 0;
  const std::string file = TemporaryFolder() + "/clipboard_owner_" + std::to_string(++made) + ".png";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  program_ = std::make_unique<ChildProgram>(
      std::vector<std::string>{QUILTORA_CLIPBOARD_OWNER, ModeName(answers), std::to_string(lateMs), file});
  // owns_ records whether WaitForLine saw the "owner" line within 20000 ms, and stays false
  // otherwise.
  owns_ = program_->WaitForLine("owner", 20000);
}

ClipboardOwner::~ClipboardOwner() = default;

}  // namespace guitest
