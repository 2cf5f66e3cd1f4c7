#include "platform/folders.h"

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
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::string();
  return (program.parent_path().parent_path() / "share" / "quiltora").string();
}

std::string GetApplicationDataFolder() {
  std::string folder = Environment("XDG_CONFIG_HOME");
  if (!folder.empty()) return folder;
  folder = Environment("HOME");
  if (folder.empty()) return folder;
  return folder + "/.config";
}
