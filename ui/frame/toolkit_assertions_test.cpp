#include "ui/frame/toolkit_assertions.h"

#include <string>

#include <gtest/gtest.h>

#include "ui/test_support/gui_test.h"
#include "ui/test_support/modal_hooks.h"

namespace {

// A user's build (every build but Debug) logs a failed toolkit assertion, with where and what,
// and shows no box; a Debug build leaves it to the toolkit's box.
TEST(ToolkitAssertions, AUserBuildLogsTheAssertionAndShowsNoBox) {
  guitest::LogRecorder log;
  guitest::ModalAnswerer boxes;
  const bool logged = LogAssertionInUserBuild(L"src/gtk/clipbrd.cpp", 756, L"GetData", L"m_formatSupported",
                                              L"error retrieving data from clipboard");
#ifdef NDEBUG
  EXPECT_TRUE(logged);
  ASSERT_EQ(log.messages.size(), 1u);
  // After the log's time and level.
  const std::string line = log.messages[0].utf8_string();
  EXPECT_TRUE(wxString(line).EndsWith("Debug: src/gtk/clipbrd.cpp(756): assertion \"m_formatSupported\" failed in "
                                      "GetData(): error retrieving data from clipboard"))
      << line;
#else
  EXPECT_FALSE(logged);
  EXPECT_TRUE(log.messages.empty());
#endif
  EXPECT_TRUE(boxes.MessageBoxes().empty());
  EXPECT_TRUE(boxes.DriveDialogTitles().empty());
}

}  // namespace
