#include "platform/folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnvironment() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace

TEST(Folders, InstallationFolderFromTheEnvironmentFirst) {
  ScopedEnvironment base("QUILTORA_BASE_DIR", "/opt/quiltora data");
  EXPECT_EQ(GetInstallationFolder(), "/opt/quiltora data");
}

TEST(Folders, EmptyVariableFallsBackToAnInstalledDataFolder) {
  ScopedEnvironment base("QUILTORA_BASE_DIR", "");
  const std::string folder = GetInstallationFolder();
  EXPECT_TRUE(folder.starts_with("/")) << folder;
  EXPECT_TRUE(folder.ends_with("/share/quiltora")) << folder;
}

// An installed tree reads the data beside its program even when another installation exists
// under the configured prefix. The test program's own tree is the build folder, whose
// share/quiltora the data targets fill.
TEST(Folders, FolderBesideTheProgramComesBeforeTheConfiguredPrefix) {
  const std::string besideTests = std::string(QUILTORA_BINARY_DIR) + "/share/quiltora";
  if (!std::filesystem::is_directory(besideTests)) GTEST_SKIP() << "the build has no " << besideTests;
  ScopedEnvironment base("QUILTORA_BASE_DIR", nullptr);
  EXPECT_EQ(std::filesystem::canonical(GetInstallationFolder()), std::filesystem::canonical(besideTests));
}

TEST(Folders, HelperProgramsLieBesideTheInstalledData) {
  ScopedEnvironment base("QUILTORA_BASE_DIR", "/opt/quiltora/share/quiltora");
  EXPECT_EQ(GetHelperProgramFolder(), "/opt/quiltora/libexec/quiltora");
}

TEST(Folders, ApplicationDataFolder) {
  {
    ScopedEnvironment config("XDG_CONFIG_HOME", "/tmp/cfg");
    EXPECT_EQ(GetApplicationDataFolder(), "/tmp/cfg");
  }
  {
    ScopedEnvironment config("XDG_CONFIG_HOME", nullptr);
    ScopedEnvironment home("HOME", "/home/someone");
    EXPECT_EQ(GetApplicationDataFolder(), "/home/someone/.config");
  }
  {
    ScopedEnvironment config("XDG_CONFIG_HOME", "");
    ScopedEnvironment home("HOME", nullptr);
    EXPECT_EQ(GetApplicationDataFolder(), "");
  }
}
