#include "platform/folders.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

}  // namespace

std::string GetInstallationFolder() {
  std::string folder = Environment("QUILTORA_BASE_DIR");
  if (!folder.empty()) return folder;
  // The file this code was loaded from: the program, or the plug-in library inside a host.
  // Its own installation comes first, so a tree installed under another prefix never reads
  // the files of the one under the configured prefix.
  std::error_code error;
  Dl_info info{};
  std::filesystem::path program;
  if (dladdr(reinterpret_cast<void*>(&GetInstallationFolder), &info) != 0 && info.dli_fname != nullptr &&
      info.dli_fname[0] == '/') {
    program = info.dli_fname;
  } else {
    program = std::filesystem::read_symlink("/proc/self/exe", error);
  }
  const std::string beside =
      program.empty() ? std::string() : (program.parent_path().parent_path() / "share" / "quiltora").string();
  if (!beside.empty() && std::filesystem::is_directory(beside, error)) return beside;
  if (std::filesystem::is_directory(QUILTORA_INSTALL_DATADIR, error)) return QUILTORA_INSTALL_DATADIR;
  return beside;
}

std::string GetHelperProgramFolder() {
  return (std::filesystem::path(GetInstallationFolder()) / ".." / ".." / "libexec" / "quiltora").lexically_normal();
}

std::string GetApplicationDataFolder() {
  std::string folder = Environment("XDG_CONFIG_HOME");
  if (!folder.empty()) return folder;
  folder = Environment("HOME");
  if (folder.empty()) return folder;
  return folder + "/.config";
}
