/*
 * Checks that a default extension is added only when the file name itself has none. Also checks
 * that the load wildcard starts with an all-formats entry that covers image endings only, followed
 * by the six fixed format filters.
 */
#include "ui/frame/file_names.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/tokenzr.h>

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

// "All Formats" lists what the loader reads and nothing else: no "*.*", no logs or scripts.
TEST(ImageLoadWildcard, AllFormatsListsTheImageEndingsAndNotEveryFile) {
  const wxArrayString fields = wxStringTokenize(ImageLoadWildcard(), "|", wxTOKEN_RET_EMPTY_ALL);
  // "All Formats" adds two fields and each of the six format filters adds two more, which makes
  // 14; index 13 is the TIFF pattern.
  ASSERT_EQ(fields.size(), 14u);
  EXPECT_EQ(fields[0], "All Formats");
  EXPECT_EQ(fields[2], "BMP (*.BMP)");
  EXPECT_EQ(fields[13], "*.tif;*.tiff");
  const wxArrayString patterns = wxStringTokenize(fields[1], ";");
  // The name is lowered before matching because the collected endings are lower case, so "a.JPG"
  // still matches.
  const auto listed = [&](const wxString& name) {
    for (const wxString& pattern : patterns)
      if (wxMatchWild(pattern, name.Lower(), false)) return true;
    return false;
  };
  for (const char* name : {"a.png", "a.JPG", "a.jpeg", "a.tif", "a.tga", "a.vst", "a.gif", "a.bmp", "a.exr", "a.psd",
                           "a.webp", "a.j2k", "a.hdr", "a.pfm", "a.dng"})
    EXPECT_TRUE(listed(name)) << name;
  // A bare "png" has no dot, and "a.png.part" ends in "part", so neither of them matches any
  // "*.ending" pattern.
  for (const char* name : {"quiltora.pid", "run.log", "build.sh", "notes.txt", "png", "a.png.part"})
    EXPECT_FALSE(listed(name)) << name;
}

}  // namespace
