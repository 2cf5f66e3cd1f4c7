#include "ui/frame/file_names.h"

#include <gtest/gtest.h>

namespace {

TEST(AppendDefaultExtension, OnlyFileNamesWithoutAnExtensionGetOne) {
  struct Case {
    const char* path;
    const char* expected;
    bool appended;
  };
  const Case cases[] = {
      {"/home/me/texture", "/home/me/texture.png", true},
      {"/home/me/texture.jpg", "/home/me/texture.jpg", false},
      {"/home/me/tex.tures/stone", "/home/me/tex.tures/stone.png", true},  // dot in a folder
      {"stone wall", "stone wall.png", true},
  };
  for (const Case& c : cases) {
    wxString path = c.path;
    EXPECT_EQ(AppendDefaultExtension(path, "png"), c.appended) << c.path;
    EXPECT_EQ(path, c.expected) << c.path;
  }
}

}  // namespace
