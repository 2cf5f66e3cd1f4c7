#include "ui/test_support/settings_daemon.h"

#include <csignal>
#include <fstream>
#include <vector>

#include <glib.h>
#include <gtk/gtk.h>

#include "ui/test_support/gui_test.h"

namespace guitest {

namespace {

constexpr int kServeMs = 20000;

// The theme this program's toolkit uses now.
std::string ToolkitTheme() {
  gchar* name = nullptr;
  g_object_get(gtk_settings_get_default(), "gtk-theme-name", &name, nullptr);
  const std::string theme = name != nullptr ? name : "";
  g_free(name);
  return theme;
}

}  // namespace

SettingsDaemon::SettingsDaemon(const std::string& theme) : settingsFile_(TemporaryFolder() + "/xsettingsd.conf") {
  WriteSettings(theme);
  // Its log (on standard error) comes to the test, which waits for the line that tells the
  // display's settings are its own.
  program_ = std::make_unique<ChildProgram>(
      std::vector<std::string>{"/bin/sh", "-c", "exec xsettingsd --config=\"$0\" 2>&1", settingsFile_});
  serves_ = program_->WaitForLine("xsettingsd: Took ownership of selection _XSETTINGS_S0", kServeMs) &&
            WaitUntil([&] { return ToolkitTheme() == theme; }, kServeMs);
}

SettingsDaemon::~SettingsDaemon() {
  if (program_->Running()) kill(program_->Pid(), SIGTERM);
}

bool SettingsDaemon::Switch(const std::string& theme) {
  if (!program_->Running()) return false;
  WriteSettings(theme);
  // It reads its settings again on a hang-up, and tells the programs what changed.
  kill(program_->Pid(), SIGHUP);
  return WaitUntil([&] { return ToolkitTheme() == theme; }, kServeMs);
}

void SettingsDaemon::WriteSettings(const std::string& theme) const {
  // Without animations: the theme's transitions would show the widgets in colours between the
  // two themes for a while after a switch.
  std::ofstream(settingsFile_) << "Net/ThemeName \"" << theme << "\"\nGtk/EnableAnimations 0\n";
}

}  // namespace guitest
