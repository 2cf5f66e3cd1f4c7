// The two libraries the test host loads with dlopen: the plug-in under test (Quiltora2, loaded
// and unloaded like an image editor does) and the dialog driver (loaded once, kept to the end).
#pragma once

#include <cstdint>
#include <string>

#include "plugin/host_interface.h"
#include "plugin/module/test_host/dialog_driver.h"

// Paths of the built libraries.
const char* PluginLibraryPath();

class PluginLibrary {
 public:
  // Loads the library at `path` (RTLD_NOW | RTLD_LOCAL) and looks up its entry and property
  // list. A copy of the file under another name is loaded as a library of its own.
  bool Load(const std::string& path = PluginLibraryPath());
  // dlclose; the library stays mapped (it is linked nodelete) but the handle is gone.
  void Unload();
  ~PluginLibrary() { Unload(); }

  // Calls PluginMain with a data word of its own; returns the result it wrote.
  int16_t Call(int16_t selector, void* record);

  void* handle = nullptr;
  host::PluginMainFunction entry = nullptr;
  const uint8_t* propertyList = nullptr;
  std::string error;
};

// The driver's C interface, looked up once.
struct DriverLibrary {
  decltype(&DriverSetScript) SetScript;
  decltype(&DriverSetScreenshotPrefix) SetScreenshotPrefix;
  decltype(&DriverSetStepObserver) SetStepObserver;
  decltype(&DriverReset) Reset;
  decltype(&DriverMessageBoxCount) MessageBoxCount;
  decltype(&DriverMessageBoxCaption) MessageBoxCaption;
  decltype(&DriverMessageBoxText) MessageBoxText;
  decltype(&DriverMessageBoxStyle) MessageBoxStyle;
  decltype(&DriverDialogCount) DialogCount;
  decltype(&DriverDialogTitle) DialogTitle;
  decltype(&DriverDialogName) DialogName;
  decltype(&DriverDialogGeometry) DialogGeometry;
  decltype(&DriverFailures) Failures;
  decltype(&DriverToolkitRunning) ToolkitRunning;
};

// Loads the driver on first use (null with the reason on stderr when it cannot be loaded).
const DriverLibrary* Driver();
