#pragma once
// A home folder of its own for each test of a test program: HOME and XDG_CONFIG_HOME point
// into a fresh temporary folder from the start of a test to its end, then the folder goes, so
// settings written by one test never reach another test or the user's files. Toolkit-free:
// also used by the plug-in's test host.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

namespace guitest {

// Makes a fresh folder under `parent` and points HOME (and XDG_CONFIG_HOME inside it) there;
// returns its path, or an empty string when it cannot be made.
inline std::string MakeHome(const std::filesystem::path& parent) {
  std::string pattern = (parent / "quiltora-home-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return {};
  setenv("HOME", pattern.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (pattern + "/.config").c_str(), 1);
  return pattern;
}

inline void RemoveFolder(const std::string& folder) {
  std::error_code ignored;
  if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
}

// Gives every test a home of its own under `root` and removes it after the test.
class HomePerTest : public testing::EmptyTestEventListener {
 public:
  explicit HomePerTest(std::filesystem::path root) : root_(std::move(root)) {}
  void OnTestStart(const testing::TestInfo&) override { home_ = MakeHome(root_); }
  void OnTestEnd(const testing::TestInfo&) override { RemoveFolder(home_); }

 private:
  std::filesystem::path root_;
  std::string home_;
};

}  // namespace guitest
