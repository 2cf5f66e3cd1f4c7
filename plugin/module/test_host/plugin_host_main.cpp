// GoogleTest main of the test host: a program without toolkit. It checks that no toolkit
// library is mapped before the plug-in is loaded, and gives each test a home folder of its own,
// where the plug-in writes its settings: the tests call the plug-in one after the other in one
// process, as an image editor does, and none sees another's settings.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "ui/test_support/test_home.h"

namespace {

bool ToolkitMapped() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find("libwx_") != std::string::npos || line.find("libgtk-") != std::string::npos) return true;
  return false;
}

}  // namespace

// LeakSanitizer: GTK's system libraries keep some allocations until the process ends.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libglib-2.0.so\n";
}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  if (ToolkitMapped()) {
    std::fprintf(stderr, "the test host must not load a toolkit of its own\n");
    return 1;
  }
  // A death test's child, which runs its test again and ends inside it, makes its folders in
  // the home of the test that started it, which that test removes.
  const bool deathTestChild = !GTEST_FLAG_GET(internal_run_death_test).empty();
  const char* home = std::getenv("HOME");
  const std::string root = guitest::MakeHome(deathTestChild && home != nullptr ? std::filesystem::path(home)
                                                                               : std::filesystem::temp_directory_path());
  if (root.empty()) return 1;
  testing::UnitTest::GetInstance()->listeners().Append(new guitest::HomePerTest(root));
  const int result = RUN_ALL_TESTS();
  guitest::RemoveFolder(root);
  return result;
}
