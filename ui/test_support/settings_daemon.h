#pragma once
// A desktop settings daemon (Debian's xsettingsd) on the test's display: it serves the theme it
// is given to every program there over XSETTINGS, as a desktop session's daemon does, and
// switches it while the programs run.

#include <memory>
#include <string>

#include "ui/test_support/child_program.h"

namespace guitest {

class SettingsDaemon {
 public:
  // Starts the daemon serving `theme` (a GTK theme name, e.g. "Adwaita-dark") and waits (up to
  // 20 s) until it holds the display's settings and this program's toolkit uses the theme.
  explicit SettingsDaemon(const std::string& theme);
  // Ends it; the programs' toolkits go back to their own settings.
  ~SettingsDaemon();
  SettingsDaemon(const SettingsDaemon&) = delete;
  SettingsDaemon& operator=(const SettingsDaemon&) = delete;

  // True once it serves the display and this program's toolkit has taken its theme.
  bool Serves() const { return serves_; }
  // Serves `theme` from now on; true once this program's toolkit has taken it (within 20 s).
  // The toolkit's windows have been told by then, and repaint afterwards.
  bool Switch(const std::string& theme);

 private:
  void WriteSettings(const std::string& theme) const;

  std::string settingsFile_;
  std::unique_ptr<ChildProgram> program_;
  bool serves_ = false;
};

}  // namespace guitest
