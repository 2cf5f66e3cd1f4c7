/*
 * Polls a file's modification time through stat until it stays put; paths outside the temporary
 * folder return at once. One millisecond clock measures three limits: existTimeout from the start,
 * stableTime since the last change, and hangTimeout since the last readable time that differed.
 */
#include "ui/texture/wait_for_file_to_settle.h"

#include <sys/stat.h>

#include <cstdint>

#include <wx/filename.h>
#include <wx/utils.h>

#include "platform/clock.h"

namespace {

constexpr unsigned kPollMs = 250;

// Modification time in nanoseconds; 0 when the file cannot be read.
int64_t ModificationTime(const wxString& path) {
  struct stat status;
  if (stat(path.utf8_str(), &status) != 0) return 0;
  // st_mtim gives seconds and nanoseconds, which are combined into one count.
  return static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
}

}  // namespace

bool WaitForFileToSettle(const wxString& path, unsigned existTimeout, unsigned stableTime, unsigned hangTimeout) {
  // This is a substring match in lower case, not a prefix check.
  if (!path.Lower().Contains(wxFileName::GetTempDir().Lower())) return true;
  const uint32_t start = GetMilliseconds();
  wxBusyCursor busy;
  while (!wxFileName::Exists(path)) {
    if (GetMilliseconds() - start >= existTimeout) return false;
    wxMilliSleep(kPollMs);
  }
  int64_t time = ModificationTime(path);
  uint32_t lastChange = GetMilliseconds();
  // If the first read fails, the hang limit counts from the start of the wait.
  uint32_t hangStart = time != 0 ? lastChange : start;
  for (;;) {
    wxMilliSleep(kPollMs);
    const int64_t time2 = ModificationTime(path);
    const uint32_t now = GetMilliseconds();
    // A failed read counts as a change, which resets lastChange, but it leaves hangStart alone.
    if (time2 != 0 && time2 == time) {
      // With stableTime 700, unchanged reads come at about 250, 500 and 750 ms, so the call
      // returns after the third read.
      if (now - lastChange >= stableTime) return true;
    } else {
      lastChange = now;
      if (time2 != 0) hangStart = now;
    }
    time = time2;
    // Unsigned subtraction keeps the difference correct if the millisecond counter wraps.
    if (now - hangStart >= hangTimeout) return false;
  }
}
