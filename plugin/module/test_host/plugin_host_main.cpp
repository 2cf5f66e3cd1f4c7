// GoogleTest main of the test host: a program without toolkit. It checks that no toolkit
// library is mapped before the plug-in is loaded, and points HOME and XDG_CONFIG_HOME into a
// fresh temporary folder, where the plug-in writes its settings.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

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
  std::string home = (std::filesystem::temp_directory_path() / "quiltora-host-XXXXXX").string();
  if (mkdtemp(home.data()) == nullptr) return 1;
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
  const int result = RUN_ALL_TESTS();
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  return result;
}
