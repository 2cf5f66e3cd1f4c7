#pragma once
// Another program holding the clipboard: a separate X client (quiltora-clipboard-owner, Xlib
// only) on the test's display that offers `image/png` and answers at once, late or never.

#include <memory>
#include <string>
#include <vector>

#include "ui/test_support/child_program.h"

namespace guitest {

class ClipboardOwner {
 public:
  enum class Answers { kAtOnce, kLate, kNever };

  // Starts the owner and waits (up to 20 s) until the clipboard is its own; `png` is what it
  // hands over as `image/png`, `lateMs` how long a late owner keeps each request waiting.
  explicit ClipboardOwner(Answers answers, const std::vector<unsigned char>& png = {}, int lateMs = 0);
  // Ends it (its late answers still due are never sent); the clipboard goes back to no owner.
  ~ClipboardOwner();
  ClipboardOwner(const ClipboardOwner&) = delete;
  ClipboardOwner& operator=(const ClipboardOwner&) = delete;

  // True once it holds the clipboard.
  bool Owns() const { return owns_; }
  // How many requests for `target` ("TARGETS", "image/png", ...) it has had so far, and how many
  // of them it has answered (the answers are then with the X server); reads without waiting.
  int Asked(const std::string& target) { return program_->Count("request " + target); }
  int Answered(const std::string& target) { return program_->Count("answered " + target); }

 private:
  std::unique_ptr<ChildProgram> program_;
  bool owns_ = false;
};

}  // namespace guitest
