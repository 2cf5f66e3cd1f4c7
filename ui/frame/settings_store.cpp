#include "ui/frame/settings_store.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "imaging/atomic_file_write.h"
#include "platform/folders.h"
#include "ui/frame/settings_file_conv.h"

const wxString kPluginApplicationKey = "Quiltora2";
const wxString kStandaloneApplicationKey = "QuiltoraApp2";

namespace {

wxFileConfig* configSlot = nullptr;
// The file the object is written to (empty: it must not be written) and the object's text as
// it was read, which the file keeps while the object is unchanged.
std::string settingsFile;
std::string textAsRead;

void AppendSeparator(wxString& folder) {
  if (!folder.empty() && !folder.EndsWith("/") && !folder.EndsWith("\\")) folder += "/";
}

// The file a chain of symbolic links ends at (the path itself when it is no link): the toolkit
// writes a new file and renames it over the old one, which would replace a link by a file.
wxString FinalLinkTarget(const wxString& path) {
  namespace fs = std::filesystem;
  fs::path file(path.utf8_string());
  std::error_code error;
  for (int hop = 0; hop < 40 && fs::is_symlink(file, error); ++hop) {
    const fs::path target = fs::read_symlink(file, error);
    if (error) break;
    file = target.is_absolute() ? target : file.parent_path() / target;
  }
  return wxString::FromUTF8(file.string());
}

// The object's text as it is written to the file.
std::string SettingsText(wxFileConfig& config) {
  wxMemoryOutputStream stream;
  config.Save(stream, wxConvUTF8);
  const wxStreamBuffer& buffer = *stream.GetOutputStreamBuffer();
  return std::string(static_cast<const char*>(buffer.GetBufferStart()), buffer.GetIntPosition());
}

bool IsRegularFileLargerThan(const std::string& path, size_t bytes) {
  struct stat info{};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && static_cast<size_t>(info.st_size) > bytes;
}

// Renames the file beside itself to "<name>.too-large" or, when that name is taken,
// "<name>.too-large-2" and so on; false when it cannot.
bool SetAside(const std::string& file) {
  std::error_code error;
  for (int number = 1; number <= 100; ++number) {
    std::string aside = file + ".too-large";
    if (number > 1) aside += '-' + std::to_string(number);
    if (std::filesystem::symlink_status(aside, error).type() != std::filesystem::file_type::not_found) continue;
    return std::rename(file.c_str(), aside.c_str()) == 0;
  }
  return false;
}

}  // namespace

const wxString& ApplicationKeyForHostMode(int hostMode) {
  return hostMode == 1 ? kStandaloneApplicationKey : kPluginApplicationKey;
}

void ResetConfigObjects() { configSlot = nullptr; }

wxFileConfig* GetConfig(int id) { return id == kUserConfigId ? configSlot : nullptr; }

wxFileConfig* GetOrCreateConfig(const wxString& applicationKey, int id) {
  if (wxFileConfig* existing = GetConfig(id)) return existing;
  return CreateConfig(applicationKey, id);
}

wxFileConfig* CreateConfig(const wxString& applicationKey, int id) {
  if (id != kUserConfigId) return nullptr;
  if (configSlot == nullptr) {
    // A folder that cannot be made keeps its name: the write at the end fails and says so, as
    // for a file that cannot be written, instead of going to another file.
    wxString folder = GetUserDataFolder(applicationKey, true);
    if (folder.empty()) folder = GetUserDataFolder(applicationKey, false);
    // Without an application-data folder the toolkit's default per-user file for the key is used.
    const wxString localFile = FinalLinkTarget(folder.empty() ? wxFileConfig::GetLocalFileName(applicationKey)
                                                              : folder + "/" + applicationKey + " Preferences");
    settingsFile = localFile.utf8_string();
    // A file far larger than any this program writes is set aside unread; one that cannot be
    // is neither read nor written.
    if (IsRegularFileLargerThan(settingsFile, kLargestSettingsFile) && !SetAside(settingsFile)) settingsFile.clear();
    configSlot = settingsFile.empty()
                     ? new wxFileConfig(applicationKey, wxEmptyString, wxEmptyString, wxEmptyString, 0)
                     : new wxFileConfig(applicationKey, wxEmptyString, localFile, wxEmptyString,
                                        wxCONFIG_USE_LOCAL_FILE, TSettingsFileConv());
    configSlot->DisableAutoSave();
    configSlot->SetExpandEnvVars(false);
    textAsRead = SettingsText(*configSlot);
  }
  return configSlot;
}

void DeleteConfigObjects() {
  if (configSlot == nullptr) return;
  const std::string text = SettingsText(*configSlot);
  if (text != textAsRead && !WriteFileAtomically(settingsFile.c_str(), text.data(), text.size()))
    wxLogError("can't open user configuration file.");
  delete configSlot;
  configSlot = nullptr;
}

long ReadSettingInRange(const wxConfigBase* config, const wxString& key, long fallback, long minimum, long maximum) {
  long value = 0;
  if (config == nullptr || !config->Read(key, &value) || value < minimum || value > maximum) return fallback;
  return value;
}

wxString GetUserDataFolder(const wxString& applicationKey, bool create) {
  wxString folder = wxString::FromUTF8(GetApplicationDataFolder());
  if (folder.empty()) return folder;
  AppendSeparator(folder);
  folder += applicationKey;
  if (create && !wxDirExists(folder)) {
    wxLogNull quiet;  // a folder that cannot be made gives the empty result, not a message
    wxFileName::Mkdir(folder, 0777, wxPATH_MKDIR_FULL);
    if (!wxDirExists(folder)) return wxString();
  }
  return folder;
}

void GetBaseDirectories(const wxString& applicationKey, wxString& baseFolder, wxString& userFolder) {
  baseFolder.clear();
  userFolder.clear();
  const wxString installation = wxString::FromUTF8(GetInstallationFolder());
  if (!installation.empty() && wxDirExists(installation)) baseFolder = installation;
  userFolder = GetUserDataFolder(applicationKey, true);
  AppendSeparator(baseFolder);
  AppendSeparator(userFolder);
}
