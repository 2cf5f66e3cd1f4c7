/*
 * Tests the settings store against real files under a temporary XDG_CONFIG_HOME: what one run
 * writes the next reads, each host mode keeps its own file, one object lives in the slot, damaged
 * or repeated lines are read silently and dropped at the next write, links are followed and kept,
 * only regular or new files are written, oversized files are set aside, and stored numbers are
 * read only within range. LogRecorder captures toolkit messages so a test can require silence or
 * one error; the fixture empties the slot before each test and writes and deletes whatever object
 * is left after it.
 */
#include "ui/frame/settings_store.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/log.h>

#include "ui/frame/window_geometry.h"
#include "ui/test_support/gui_test.h"

namespace {

// Each line without its '\n' (a '\r' before it stays); a file that cannot be opened gives no
// lines.
std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream file(path);
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

// Records what the toolkit logs (errors and warnings become message boxes in the programs)
// while it lives.
class LogRecorder : public wxLog {
 public:
  // Becomes the active log target at once and hands the target back to the previous one on
  // destruction, so only messages logged while the recorder is in scope are kept.
  LogRecorder() : previous(wxLog::SetActiveTarget(this)) {}
  ~LogRecorder() override { wxLog::SetActiveTarget(previous); }
  std::vector<std::string> messages;

 protected:
  // Every level is kept, so an error and a warning count alike.
  void DoLogRecord(wxLogLevel, const wxString& message, const wxLogRecordInfo&) override {
    messages.push_back(message.utf8_string());
  }

 private:
  wxLog* previous;
};

// Each test gets its own application-data folder, named with a space.
class SettingsStore : public testing::Test {
 protected:
  void SetUp() override {
    // Empties the slot without deleting, so each test's first call makes a new object that reads
    // the file afresh.
    ResetConfigObjects();
    saved = std::getenv("XDG_CONFIG_HOME");
    // The folder is only named here, not made: the store must create it, and the space in its name
    // is carried into every path.
    configHome = guitest::TemporaryFolder() + "/my config";
    setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
  }
  void TearDown() override {
    // Writes and deletes any object the test left behind, before the environment is put back.
    DeleteConfigObjects();
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  }
  std::string saved;
  std::string configHome;
};

TEST_F(SettingsStore, WhatOneRunWritesTheNextRunReads) {
  // First run: nothing stored yet; the folder is made, the file only at the end.
  wxFileConfig* first = CreateConfig(kPluginApplicationKey, kUserConfigId);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetConfig(kUserConfigId), first);
  const std::string file = configHome + "/Quiltora2/Quiltora2 Preferences";
  EXPECT_TRUE(std::filesystem::is_directory(configHome + "/Quiltora2"));
  EXPECT_EQ(first->ReadLong("JPEGQuality", 95), 95);
  first->Write("JPEGQuality", 80);
  first->Write("NormalAxisDown", false);
  first->Write("MapSuffixNormal", wxString("_NRM $HOME"));
  // Window geometry with host mode 0 goes into the same object under the plug-in key, after the
  // three settings.
  ASSERT_TRUE(SaveWindowGeometry(wxPoint(40, 30), wxSize(990, 600), 0));
  EXPECT_FALSE(std::filesystem::exists(file));
  DeleteConfigObjects();
  EXPECT_EQ(GetConfig(kUserConfigId), nullptr);

  // Lines come out in the order they were written, all at the root, with '$HOME' left unexpanded.
  const std::vector<std::string> lines = Lines(file);
  const std::vector<std::string> expected = {
      "JPEGQuality=80", "NormalAxisDown=0",  "MapSuffixNormal=_NRM $HOME", "WindowPosX=40",
      "WindowPosY=30",  "WindowWidth=990",   "WindowHeight=600"};
  EXPECT_EQ(lines, expected);

  // Next run: a new object reads the file; values come back exactly as stored.
  wxPoint position;
  wxSize size;
  ASSERT_TRUE(LoadWindowGeometry(position, size, 0));  // creates the object
  EXPECT_EQ(position, wxPoint(40, 30));
  EXPECT_EQ(size, wxSize(990, 600));
  // The object LoadWindowGeometry made is the one in the slot; JPEGQuality reads 80 rather than
  // the default 95.
  wxFileConfig* next = GetConfig(kUserConfigId);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->ReadLong("JPEGQuality", 95), 80);
  EXPECT_FALSE(next->ReadBool("NormalAxisDown", true));
  EXPECT_EQ(next->Read("MapSuffixNormal", ""), "_NRM $HOME");
}

TEST_F(SettingsStore, TheStandaloneKeyHasItsOwnFile) {
  EXPECT_EQ(ApplicationKeyForHostMode(0), "Quiltora2");
  EXPECT_EQ(ApplicationKeyForHostMode(1), "QuiltoraApp2");
  // Host mode 1 selects the standalone key, so its folder and file are made and the plug-in folder
  // never is.
  ASSERT_TRUE(SaveWindowGeometry(wxPoint(1, 2), wxSize(819, 599), 1));
  DeleteConfigObjects();
  EXPECT_TRUE(std::filesystem::exists(configHome + "/QuiltoraApp2/QuiltoraApp2 Preferences"));
  EXPECT_FALSE(std::filesystem::exists(configHome + "/Quiltora2"));
}

TEST_F(SettingsStore, OnlyTheUserObjectExistsAndItIsNeverReplaced) {
  EXPECT_EQ(GetConfig(kUserConfigId), nullptr);
  EXPECT_EQ(CreateConfig(kPluginApplicationKey, 2), nullptr);
  wxFileConfig* object = GetOrCreateConfig(kPluginApplicationKey, kUserConfigId);
  ASSERT_NE(object, nullptr);
  // With the slot full, CreateConfig returns the existing object, and a different key does not
  // replace it.
  EXPECT_EQ(CreateConfig(kPluginApplicationKey, kUserConfigId), object);
  EXPECT_EQ(GetOrCreateConfig(kStandaloneApplicationKey, kUserConfigId), object);
  EXPECT_EQ(GetConfig(2), nullptr);
}

TEST_F(SettingsStore, UserDataFolderIsMadeOnlyWhenAsked) {
  // Without `create` the path is only computed: even the configuration home itself does not exist
  // afterwards.
  const wxString folder = GetUserDataFolder(kPluginApplicationKey, false);
  EXPECT_EQ(folder, wxString::FromUTF8(configHome + "/Quiltora2"));
  EXPECT_FALSE(std::filesystem::exists(configHome));
  // With `create` every missing level, the configuration home included, is made and the same path
  // returned.
  EXPECT_EQ(GetUserDataFolder(kPluginApplicationKey, true), folder);  // missing levels made
  EXPECT_TRUE(std::filesystem::is_directory(configHome + "/Quiltora2"));
}

TEST_F(SettingsStore, DamagedLinesAreIgnoredWithoutAWordAndDroppedAtTheNextWrite) {
  const std::string folder = configHome + "/Quiltora2";
  std::filesystem::create_directories(folder);
  const std::string file = folder + "/Quiltora2 Preferences";
  const char kGarbage[] =
      "JPEGQuality=80\n"
      "\x00\x01\xff\xfe\x89PNG\r\n\x1a\n"    // binary bytes, a NUL
      "LastSeedFolder=/home/jos\xc3\xa9/seeds\n"  // UTF-8: kept exactly
      "Tiling=\xc3\x28\n"                          // not UTF-8
      "=7\n"                                       // no name: the toolkit asserts
      "NormalAxisDown\n"                           // no value
      "[group\n"                                   // header without its end
      "[other] rest\n"                             // header with more after it
      "ActiveTab=0\r\n"
      "ActiveTab=1\n"                              // again: the last one counts
      "K\x00ey=5\n"
      "; a comment\n"
      "MapSuffixNormal=_NRM\n";
  // The length is given so the string keeps the embedded NUL bytes at which a plain C string would
  // stop.
  std::ofstream(file, std::ios::binary) << std::string(kGarbage, sizeof kGarbage - 1);

  // Recording starts before the object is made, so any message raised while the file is parsed
  // would show.
  LogRecorder log;
  wxFileConfig* config = CreateConfig(kPluginApplicationKey, kUserConfigId);
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(log.messages, std::vector<std::string>());
  EXPECT_EQ(config->ReadLong("JPEGQuality", 95), 80);
  EXPECT_EQ(config->Read("LastSeedFolder", ""), wxString::FromUTF8("/home/jos\xc3\xa9/seeds"));
  // Both ActiveTab lines are read as one entry and the later value 1 wins.
  EXPECT_EQ(config->ReadLong("ActiveTab", 0), 1);
  EXPECT_EQ(config->Read("MapSuffixNormal", ""), "_NRM");
  EXPECT_FALSE(config->HasEntry("Tiling"));
  EXPECT_FALSE(config->HasEntry("NormalAxisDown"));
  EXPECT_FALSE(config->HasGroup("group"));
  EXPECT_FALSE(config->HasGroup("other"));
  // The change makes the text differ from what was read, so the deletion writes the file.
  config->Write("Tiling", 2);
  DeleteConfigObjects();
  EXPECT_EQ(log.messages, std::vector<std::string>());

  // The rewritten file holds only the sound lines: the earlier ActiveTab is gone, the comment
  // stays, and the new Tiling entry comes last.
  const std::vector<std::string> expected = {"JPEGQuality=80", "LastSeedFolder=/home/jos\xc3\xa9/seeds",
                                             "ActiveTab=1",     "; a comment",
                                             "MapSuffixNormal=_NRM", "Tiling=2"};
  EXPECT_EQ(Lines(file), expected);
}

TEST_F(SettingsStore, ASettingsFileThatIsALinkStaysALink) {
  const std::string folder = configHome + "/Quiltora2";
  const std::string elsewhere = guitest::TemporaryFolder() + "/dotfiles";
  std::filesystem::create_directories(folder);
  std::filesystem::create_directories(elsewhere);
  std::ofstream(elsewhere + "/prefs") << "JPEGQuality=70\n";
  // A relative link to a relative link: both stay, the file at the end gets the settings.
  const std::filesystem::path links = std::filesystem::path(elsewhere).parent_path();
  std::filesystem::create_symlink("dotfiles/prefs", links / "link-one");
  std::filesystem::create_symlink(links / "link-one", folder + "/Quiltora2 Preferences");
  wxFileConfig* config = CreateConfig(kPluginApplicationKey, kUserConfigId);
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->ReadLong("JPEGQuality", 95), 70);
  config->Write("JPEGQuality", 60);
  DeleteConfigObjects();
  // Both links survive the write; only the file at the end of the chain holds the new text.
  EXPECT_TRUE(std::filesystem::is_symlink(folder + "/Quiltora2 Preferences"));
  EXPECT_TRUE(std::filesystem::is_symlink(links / "link-one"));
  EXPECT_EQ(Lines(elsewhere + "/prefs"), std::vector<std::string>{"JPEGQuality=60"});
}

// What the settings path, or the end of its link, is before the settings are written.
enum class TargetKind { kRegularFile, kMissingFile, kFifo, kSocket, kFolder };

// Creates a target of the given kind at `path`; for a missing file nothing is created. A failed
// assertion ends only this helper, not the test.
void MakeTarget(const std::string& path, TargetKind target) {
  switch (target) {
    case TargetKind::kRegularFile:
      std::ofstream(path) << "JPEGQuality=70\n";
      break;
    case TargetKind::kMissingFile:
      break;
    case TargetKind::kFifo:
      ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
      break;
    case TargetKind::kSocket: {
      const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      ASSERT_GE(fd, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      // The path and its terminating NUL must fit in sun_path, which the memcpy copies in full.
      ASSERT_LT(path.size(), sizeof address.sun_path);
      std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
      // Binding leaves a socket file at the path; closing the descriptor does not remove it.
      EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
      close(fd);
      break;
    }
    case TargetKind::kFolder:
      std::filesystem::create_directory(path);
      break;
  }
}

TEST_F(SettingsStore, SettingsGoOnlyIntoARegularFileOrANewOne) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    bool throughLink;
    TargetKind target;
    fs::file_type typeAfter;
  };
  // A link to a regular or missing file ends at a regular file holding the settings; a FIFO,
  // socket or folder keeps its type and the write is refused.
  const Case cases[] = {
      {"link to a regular file", true, TargetKind::kRegularFile, fs::file_type::regular},
      {"link to a missing file", true, TargetKind::kMissingFile, fs::file_type::regular},
      {"link to a FIFO", true, TargetKind::kFifo, fs::file_type::fifo},
      {"link to a socket", true, TargetKind::kSocket, fs::file_type::socket},
      {"link to a folder", true, TargetKind::kFolder, fs::file_type::directory},
      {"a FIFO", false, TargetKind::kFifo, fs::file_type::fifo},
      {"a socket", false, TargetKind::kSocket, fs::file_type::socket},
      {"a folder", false, TargetKind::kFolder, fs::file_type::directory},
  };
  const std::string folder = configHome + "/Quiltora2";
  const std::string path = folder + "/Quiltora2 Preferences";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string target = c.throughLink ? guitest::TemporaryFolder() + "/prefs" : path;
    MakeTarget(target, c.target);
    if (c.throughLink) fs::create_symlink(target, path);

    wxFileConfig* config = CreateConfig(kPluginApplicationKey, kUserConfigId);
    ASSERT_NE(config, nullptr);
    // Only the regular file is read; every other target gives the default 95.
    EXPECT_EQ(config->ReadLong("JPEGQuality", 95), c.target == TargetKind::kRegularFile ? 70 : 95);
    config->Write("JPEGQuality", 60);
    // Recording starts after the object is made, so only the deletion's messages are checked.
    LogRecorder log;
    DeleteConfigObjects();

    // The settings path is a link exactly when the case made one, so the write did not replace the
    // link with a file.
    EXPECT_EQ(fs::is_symlink(path), c.throughLink);
    EXPECT_EQ(fs::symlink_status(target).type(), c.typeAfter);
    if (c.typeAfter == fs::file_type::regular) {
      EXPECT_EQ(log.messages, std::vector<std::string>());
      EXPECT_EQ(Lines(target), std::vector<std::string>{"JPEGQuality=60"});
    } else {
      EXPECT_EQ(log.messages, std::vector<std::string>{"can't open user configuration file."});
      if (c.target == TargetKind::kFolder) {
        EXPECT_TRUE(fs::is_empty(target));
      }
    }
  }
}

// Whole lines on which the toolkit's parser would stop with an assertion or a warning box:
// a section header again (its lines join the section's first header), a header that goes above
// the root (left out), and names that the toolkit reads as one (the last one counts).
TEST_F(SettingsStore, LinesTheToolkitWouldStopOnAreReadWithoutAWord) {
  struct Case {
    const char* what;
    const char* text;
    std::vector<std::pair<const char*, const char*>> reads;
  };
  // In the second case '[G/../G]' and '[/G/H/..]' both resolve to G, while '[]' and '[.]' resolve
  // to the root, so B and C are root entries; in the third, '[..]' and '[G/../..]' go above the
  // root and are left out, so B and C stay at the root.
  const Case cases[] = {
      {"a section header again", "[G]\nA=1\n[G]\nB=2\n", {{"G/A", "1"}, {"G/B", "2"}}},
      {"headers that name one section",
       "A=1\n[G]\nx=1\n[H]\ny=2\n[G/../G]\nz=3\n[/G/H/..]\nw=4\n[]\nB=5\n[.]\nC=6\n",
       {{"A", "1"}, {"B", "5"}, {"C", "6"}, {"G/x", "1"}, {"G/z", "3"}, {"G/w", "4"}, {"H/y", "2"}}},
      {"headers above the root", "A=1\n[..]\nB=2\n[G/../..]\nC=3\n", {{"A", "1"}, {"B", "2"}, {"C", "3"}}},
      {"a fixed entry and the same name again", "!A=1\nA=2\n", {{"A", "2"}}},
      {"an escaped blank ending a name", "K\\ =1\nK=2\n", {{"K", "2"}}},
  };
  const std::string folder = configHome + "/Quiltora2";
  const std::string file = folder + "/Quiltora2 Preferences";
  std::filesystem::create_directories(folder);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case replaces the whole file and reads it into a new object; in the last case the blank
    // is trimmed before escapes are resolved, leaving a name that ends in a lone backslash, which
    // is dropped, so both lines name K.
    std::ofstream(file) << c.text;
    LogRecorder log;
    wxFileConfig* config = CreateConfig(kPluginApplicationKey, kUserConfigId);
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(log.messages, std::vector<std::string>());
    // A key the file did not produce reads as 'missing', which fails the comparison.
    for (const auto& [key, value] : c.reads) EXPECT_EQ(config->Read(key, "missing"), value) << key;
    DeleteConfigObjects();
  }

  // The next write leaves the header once.
  std::ofstream(file) << cases[0].text;
  // The write makes the text differ from what was read; the output then shows section G under a
  // single header, with both earlier entries and the new one.
  CreateConfig(kPluginApplicationKey, kUserConfigId)->Write("G/C", 3);
  DeleteConfigObjects();
  EXPECT_EQ(Lines(file), (std::vector<std::string>{"[G]", "A=1", "B=2", "C=3"}));
}

// The whole file byte for byte, '\r' and NUL bytes included; empty when it cannot be opened.
std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A settings file of `bytes` bytes: one setting, then comment lines.
std::string SettingsFileOf(size_t bytes) {
  // Example: 20 bytes gives the 15-byte setting line plus one line of four '#' and a newline; each
  // comment line is at most 100 bytes, and below 15 bytes the setting line alone is returned.
  std::string text = "JPEGQuality=70\n";
  while (text.size() < bytes) {
    const size_t line = std::min<size_t>(bytes - text.size(), 100);
    text += std::string(line - 1, '#') + "\n";
  }
  return text;
}

TEST_F(SettingsStore, AFileFarLargerThanAnyTheProgramWritesIsSetAsideUnread) {
  const std::string folder = configHome + "/Quiltora2";
  const std::string file = folder + "/Quiltora2 Preferences";
  std::filesystem::create_directories(folder);

  // The largest size is read.
  std::ofstream(file, std::ios::binary) << SettingsFileOf(kLargestSettingsFile);
  // Exactly kLargestSettingsFile bytes is not more than the limit, so the file is read, and
  // because it is unchanged it is not rewritten.
  EXPECT_EQ(CreateConfig(kPluginApplicationKey, kUserConfigId)->ReadLong("JPEGQuality", 95), 70);
  DeleteConfigObjects();
  EXPECT_EQ(FileText(file).size(), kLargestSettingsFile);

  // One byte more, and then a file still larger: each is renamed beside it under a name of its
  // own, and the settings start from their defaults.
  const std::string larger[] = {SettingsFileOf(kLargestSettingsFile + 1), SettingsFileOf(3 * kLargestSettingsFile)};
  // The first oversized file finds the '.too-large' name free; the second finds it taken and gets
  // the '-2' name.
  const std::string asideNames[] = {file + ".too-large", file + ".too-large-2"};
  for (int i = 0; i < 2; ++i) {
    std::ofstream(file, std::ios::binary) << larger[i];
    LogRecorder log;
    wxFileConfig* config = CreateConfig(kPluginApplicationKey, kUserConfigId);
    EXPECT_EQ(config->ReadLong("JPEGQuality", 95), 95);
    // The file was renamed before anything was read, so the path stays empty until the deletion
    // writes the new settings.
    EXPECT_FALSE(std::filesystem::exists(file));
    config->Write("JPEGQuality", 60);
    DeleteConfigObjects();
    EXPECT_EQ(log.messages, std::vector<std::string>());
    const std::string written = FileText(file);
    EXPECT_TRUE(written == "JPEGQuality=60\n") << written.size() << " bytes";
  }
  for (int i = 0; i < 2; ++i) {
    const std::string aside = FileText(asideNames[i]);
    EXPECT_TRUE(aside == larger[i]) << asideNames[i] << ": " << aside.size() << " bytes";
  }
}

TEST_F(SettingsStore, AnOversizedFileThatCannotBeSetAsideIsNeitherReadNorWritten) {
  const std::string folder = configHome + "/Quiltora2";
  const std::string file = folder + "/Quiltora2 Preferences";
  std::filesystem::create_directories(folder);
  std::ofstream(file + ".too-large") << "taken";
  // Every name SetAside tries, '.too-large' and '-2' to '-100', is taken, so the rename fails and
  // the object is left without a file.
  for (int number = 2; number <= 100; ++number) std::ofstream(file + ".too-large-" + std::to_string(number)) << "taken";
  const std::string oversized = SettingsFileOf(kLargestSettingsFile + 1);
  std::ofstream(file, std::ios::binary) << oversized;

  wxFileConfig* config = CreateConfig(kPluginApplicationKey, kUserConfigId);
  EXPECT_EQ(config->ReadLong("JPEGQuality", 95), 95);
  config->Write("JPEGQuality", 60);
  LogRecorder log;
  DeleteConfigObjects();
  // The deletion cannot write, reports the error, and leaves the oversized file untouched.
  EXPECT_EQ(log.messages, std::vector<std::string>{"can't open user configuration file."});
  EXPECT_TRUE(FileText(file) == oversized);
}

TEST_F(SettingsStore, AFolderThatCannotBeMadeGivesAnEmptyName) {
  const std::string blocker = guitest::TemporaryFolder() + "/plain-file";
  std::ofstream(blocker) << "not a folder";
  // The configuration home is a regular file, so no folder can be made under it.
  setenv("XDG_CONFIG_HOME", blocker.c_str(), 1);
  EXPECT_EQ(GetUserDataFolder(kPluginApplicationKey, true), "");
  wxString base;
  // Starts non-empty to show that GetBaseDirectories clears it, and that an empty folder gets no
  // '/' appended.
  wxString user = "stale";
  GetBaseDirectories(kPluginApplicationKey, base, user);
  EXPECT_EQ(user, "");
  // The object still exists; it keeps its values in memory.
  wxFileConfig* object = CreateConfig(kPluginApplicationKey, kUserConfigId);
  // CreateConfig falls back to the folder name computed without `create`, a path under the plain
  // file, so the object is still made.
  ASSERT_NE(object, nullptr);
  object->Write("ActiveTab", 1);
  EXPECT_EQ(object->ReadLong("ActiveTab", 0), 1);
  // Writing it fails and says so, as for a file that cannot be written; nothing goes to the
  // toolkit's own file in the home folder instead.
  LogRecorder log;
  DeleteConfigObjects();
  ASSERT_FALSE(log.messages.empty());
  // Other messages may come first; the last one is the store's own.
  EXPECT_EQ(log.messages.back(), "can't open user configuration file.");
  const char* home = std::getenv("HOME");
  ASSERT_NE(home, nullptr);
  // The toolkit's default per-user file for the key was not used in its place.
  EXPECT_FALSE(std::filesystem::exists(std::string(home) + "/.Quiltora2"));
}

TEST_F(SettingsStore, NumbersAreReadOnlyWithinTheirRange) {
  wxFileConfig* config = CreateConfig(kPluginApplicationKey, kUserConfigId);
  ASSERT_NE(config, nullptr);
  struct Case {
    const char* stored;
    long expected;
  };
  // Bounds are 1 and 9 with fallback -1: 1 and 9 themselves pass, 0, 10 and -3 fall outside, and
  // the large, mixed and empty texts are not accepted either.
  const Case cases[] = {{"5", 5},    {"1", 1},      {"9", 9},   {"0", -1},       {"10", -1},
                        {"-3", -1},  {"2147483647", -1}, {"99999999999999999999", -1}, {"7x", -1},
                        {"", -1}};
  for (const Case& c : cases) {
    config->Write("Number", wxString(c.stored));
    EXPECT_EQ(ReadSettingInRange(config, "Number", -1, 1, 9), c.expected) << '"' << c.stored << '"';
  }
  EXPECT_EQ(ReadSettingInRange(config, "Missing", 4, 1, 9), 4);
  EXPECT_EQ(ReadSettingInRange(nullptr, "Number", 4, 1, 9), 4);
}

TEST_F(SettingsStore, BaseDirectoriesEndInASeparatorOrAreEmpty) {
  const char* savedBase = std::getenv("QUILTORA_BASE_DIR");
  const std::string savedBaseValue = savedBase ? savedBase : "";
  const std::string installed = guitest::TemporaryFolder() + "/Quiltora data";
  std::filesystem::create_directories(installed);
  // QUILTORA_BASE_DIR names the installation folder here; an existing one comes back with '/'
  // appended.
  setenv("QUILTORA_BASE_DIR", installed.c_str(), 1);
  wxString base;
  wxString user;
  GetBaseDirectories(kPluginApplicationKey, base, user);
  EXPECT_EQ(base, wxString::FromUTF8(installed + "/"));
  EXPECT_EQ(user, wxString::FromUTF8(configHome + "/Quiltora2/"));

  // A path that does not exist gives an empty base, while the user folder is unaffected.
  setenv("QUILTORA_BASE_DIR", (installed + "/missing").c_str(), 1);
  GetBaseDirectories(kPluginApplicationKey, base, user);
  EXPECT_EQ(base, "");
  EXPECT_EQ(user, wxString::FromUTF8(configHome + "/Quiltora2/"));
  setenv("QUILTORA_BASE_DIR", savedBaseValue.c_str(), 1);
}

}  // namespace
