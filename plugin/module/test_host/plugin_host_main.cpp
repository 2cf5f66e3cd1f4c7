// GoogleTest main of the test host: a program without toolkit. It checks that no toolkit
// library is mapped before the plug-in is loaded.
#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "plugin/module/test_host/host_test_main.h"

namespace {

bool ToolkitMapped() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find("libwx_") != std::string::npos || line.find("libgtk-") != std::string::npos) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  if (ToolkitMapped()) {
    std::fprintf(stderr, "the test host must not load a toolkit of its own\n");
    return 1;
  }
  return RunHostTests();
}
