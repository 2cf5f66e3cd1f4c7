#pragma once
// The settings store: one per-user text configuration (wxFileConfig) per application key, held
// in one process-wide slot, created on first use and written to its file only when it is
// deleted, and then only when its text differs from what was read. Values are returned exactly
// as stored (no environment expansion). The file is $XDG_CONFIG_HOME/<key>/<key> Preferences;
// its damaged lines are ignored (settings_file_conv.h). When it is a symbolic link the file the
// link leads to is read and written. The file is written only when it is a regular file or does
// not exist yet: it is replaced in one step (imaging/atomic_file_write.h); a FIFO, device,
// socket or folder is left as it is, and the deletion logs the toolkit's "can't open user
// configuration file." as for a file that cannot be written. A file larger than
// kLargestSettingsFile is renamed unread to "<name>.too-large" ("-2" to "-100" when taken)
// beside it and the settings start from their defaults (one that cannot be renamed is neither
// read nor written). User-interface thread only; the slot has no lock.

#include <cstddef>

#include <wx/string.h>

class wxConfigBase;
class wxFileConfig;

// The two application keys; the host-mode flag (0 plug-in, 1 standalone) selects one.
extern const wxString kPluginApplicationKey;      // "Quiltora2"
extern const wxString kStandaloneApplicationKey;  // "QuiltoraApp2"
const wxString& ApplicationKeyForHostMode(int hostMode);

// Far larger than any settings file this program writes (about half a kilobyte), and read in a
// fraction of a second.
constexpr size_t kLargestSettingsFile = 256 * 1024;

// The id of the per-user configuration object, the only one there is.
constexpr int kUserConfigId = 1;

// Empties the slot without deleting what it held.
void ResetConfigObjects();
// The object of `id` (only kUserConfigId has one) or null; never creates.
wxFileConfig* GetConfig(int id);
// The existing object of `id`, else CreateConfig.
wxFileConfig* GetOrCreateConfig(const wxString& applicationKey, int id);
// Creates the object in the empty slot (its folder made when missing; when that fails the
// file keeps its place, so that writing it fails too); returns the slot's object. Null for ids
// other than kUserConfigId.
wxFileConfig* CreateConfig(const wxString& applicationKey, int id);
// Writes the object to its file (when it changed), deletes it and empties the slot.
void DeleteConfigObjects();

// The number stored under `key` when it is an integer within [minimum, maximum]; otherwise (no
// object, no such key, not a number, out of range) `fallback`. Every stored number is read
// through here, so a damaged file cannot hand its readers a value they cannot use.
long ReadSettingInRange(const wxConfigBase* config, const wxString& key, long fallback, long minimum, long maximum);

// The user data folder <application-data folder>/<key>. With `create`, missing levels are made
// and the result is empty when the folder still does not exist; without, the path is returned
// whether or not it exists. Empty when there is no application-data folder (no HOME).
wxString GetUserDataFolder(const wxString& applicationKey, bool create);

// The installation folder (empty when it does not exist) and the user data folder (created),
// each with a trailing "/" unless empty.
void GetBaseDirectories(const wxString& applicationKey, wxString& baseFolder, wxString& userFolder);
