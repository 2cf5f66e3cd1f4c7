#include "plugin/module/test_host/host_test_main.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "ui/test_support/test_home.h"
#include "ui/test_support/toolkit_leaks.h"

namespace {

bool leakCheckOff = false;

}  // namespace

extern "C" const char* __lsan_default_suppressions() { return guitest::kToolkitLeakSuppressions; }

extern "C" int __lsan_is_turned_off() { return leakCheckOff ? 1 : 0; }

void LeaveLeaksUncheckedAtExit() { leakCheckOff = true; }

int RunHostTests() {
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
