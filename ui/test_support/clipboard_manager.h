#pragma once
// A desktop clipboard manager: a separate X client (quiltora-clipboard-manager, Xlib only) on
// the test's display that holds CLIPBOARD_MANAGER and, when a quitting program asks it to save
// the clipboard, stores what the program offers and takes the clipboard over, or never answers.

#include <memory>
#include <string>

#include "ui/test_support/child_program.h"

namespace guitest {

class ClipboardManager {
 public:
  enum class Answers { kStores, kNever };

  // Starts the manager and waits (up to 20 s) until it holds CLIPBOARD_MANAGER.
  explicit ClipboardManager(Answers answers);
  // Ends it; the clipboard it took over goes back to no owner.
  ~ClipboardManager();
  ClipboardManager(const ClipboardManager&) = delete;
  ClipboardManager& operator=(const ClipboardManager&) = delete;

  bool Holds() const { return holds_; }
  // How many save requests it has had, and how many it has answered having stored the
  // clipboard (it then offers what it stored); read without waiting.
  int SaveRequests() { return program_->Count("request SAVE_TARGETS"); }
  int Saved() { return program_->Count("saved"); }

 private:
  std::unique_ptr<ChildProgram> program_;
  bool holds_ = false;
};

}  // namespace guitest
