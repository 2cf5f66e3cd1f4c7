// Where the program finds its installed files and keeps per-user data.
// Paths are UTF-8 strings without a trailing separator.
#pragma once

#include <string>

// The installation folder (help pages, 3D assets): $QUILTORA_BASE_DIR when set and
// not empty, else ../share/quiltora beside the file this code was loaded from (the program,
// or the plug-in library inside its host) when that folder exists, else the configured
// install prefix's share/quiltora when that exists, else the one beside the file.
std::string GetInstallationFolder();

// The folder of the helper programs installed with Quiltora: libexec/quiltora beside the
// installation folder's share/quiltora (the build folder has the same layout).
std::string GetHelperProgramFolder();

// The user's application-data folder: $XDG_CONFIG_HOME when set and not empty,
// else $HOME/.config. Empty when neither variable is set.
std::string GetApplicationDataFolder();
