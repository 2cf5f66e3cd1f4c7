#pragma once
// Another program holding the clipboard: a separate X client (quiltora-clipboard-owner, Xlib
// only) on the test's display that offers `image/png` and answers at once, late or never.

#include <string>
#include <sys/types.h>
#include <vector>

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
  int Asked(const std::string& target);
  int Answered(const std::string& target);

 private:
  // Reads what it has printed so far; with a deadline, waits up to then for one more line.
  void ReadLines(int waitMs);

  pid_t pid_ = -1;
  int input_ = -1;   // its standard input: closing it ends the owner
  int output_ = -1;  // its standard output, one line per event
  std::string partial_;
  std::vector<std::string> lines_;
  bool owns_ = false;
};

}  // namespace guitest
