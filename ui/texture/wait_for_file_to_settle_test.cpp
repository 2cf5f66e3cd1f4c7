/*
 * Timing tests for WaitForFileToSettle on files in the real temporary folder. The names carry the
 * process id so that concurrent runs use different files.
 */
#include "ui/texture/wait_for_file_to_settle.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <chrono>
#include <fstream>

#include "platform/clock.h"

namespace {

wxString TempPath(const char* name) {
  return wxFileName(wxFileName::GetTempDir(), wxString::Format("quiltora-settle-%d-%s", int(getpid()), name))
      .GetFullPath();
}

}  // namespace

TEST(WaitForFileToSettle, PathsOutsideTheTemporaryFolderPassAtOnce) {
  const uint32_t start = GetMilliseconds();
  EXPECT_TRUE(WaitForFileToSettle("/nonexistent-folder/x.png", 5000, 700, 5000));
  // Staying under 200 ms shows that no 250 ms poll took place.
  EXPECT_LT(GetMilliseconds() - start, 200u);
}

TEST(WaitForFileToSettle, AStableFileSettlesAfterTheStableTime) {
  const wxString path = TempPath("stable.png");
  // The stream is written and closed before the call, so the file's time never changes while the
  // call waits.
  std::ofstream(path.utf8_string()) << "pixels";
  const uint32_t start = GetMilliseconds();
  EXPECT_TRUE(WaitForFileToSettle(path, 5000, 700, 5000));
  EXPECT_GE(GetMilliseconds() - start, 700u);
  wxRemoveFile(path);
}

TEST(WaitForFileToSettle, AMissingFileTimesOut) {
  const uint32_t start = GetMilliseconds();
  // existTimeout is 600, so the wait gives up at the first existence check after 600 ms, which is
  // about 750 ms with 250 ms polls.
  EXPECT_FALSE(WaitForFileToSettle(TempPath("missing.png"), 600, 700, 5000));
  EXPECT_GE(GetMilliseconds() - start, 600u);
}
