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
  std::error_code error;
  if (std::filesystem::is_directory(QUILTORA_INSTALL_DATADIR, error)) return QUILTORA_INSTALL_DATADIR;
  // The file this code was loaded from: the program, or the plug-in library inside a host.
  Dl_info info{};
  std::filesystem::path program;
  if (dladdr(reinterpret_cast<void*>(&GetInstallationFolder), &info) != 0 && info.dli_fname != nullptr &&
      info.dli_fname[0] == '/') {
    program = info.dli_fname;
  } else {
    program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::string();
  }
  return (program.parent_path().parent_path() / "share" / "quiltora").string();
}

std::string GetApplicationDataFolder() {
  std::string folder = Environment("XDG_CONFIG_HOME");
  if (!folder.empty()) return folder;
  folder = Environment("HOME");
  if (folder.empty()) return folder;
  return folder + "/.config";
}
