/*
 * Loads the plug-in with dlopen and resolves its entry and property list, and calls the entry with
 * a preset result. Loads the dialog driver once and fills a static table with each function it
 * exports, returning that table only when every lookup succeeds.
 */
#include "plugin/module/test_host/host_libraries.h"

#include <dlfcn.h>

#include <cstdio>

bool PluginLibrary::Load(const std::string& path) {
  handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    error = dlerror();
    return false;
  }
  entry = reinterpret_cast<host::PluginMainFunction>(dlsym(handle, "PluginMain"));
  propertyList = static_cast<const uint8_t*>(dlsym(handle, "QuiltoraPropertyList"));
  // A missing property list leaves it null without failing the load; only a missing entry does,
  // and the handle then stays open until Unload.
  return entry != nullptr;
}

void PluginLibrary::Unload() {
  if (handle != nullptr) dlclose(handle);
  handle = nullptr;
  entry = nullptr;
  propertyList = nullptr;
}

int16_t PluginLibrary::Call(int16_t selector, void* record) {
  // The preset stays as the result when the entry writes none; Call needs a successful Load.
  int16_t result = 12345;
  intptr_t data = 0;
  entry(selector, record, &data, &result);
  return result;
}

const char* PluginLibraryPath() { return QUILTORA2_LIBRARY; }

namespace {

template <typename Function>
bool Find(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  if (function == nullptr) std::fprintf(stderr, "dialog driver: no %s\n", name);
  return function != nullptr;
}

DriverLibrary* LoadDriver() {
  void* handle = dlopen(QUILTORA2_DIALOG_DRIVER, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    std::fprintf(stderr, "dialog driver: %s\n", dlerror());
    return nullptr;
  }
  static DriverLibrary driver;
  // The chain stops at the first missing name, so only that name is reported and null is returned.
  const bool found =
      Find(handle, "DriverSetScript", driver.SetScript) &&
      Find(handle, "DriverSetScreenshotPrefix", driver.SetScreenshotPrefix) &&
      Find(handle, "DriverSetStepObserver", driver.SetStepObserver) && Find(handle, "DriverReset", driver.Reset) &&
      Find(handle, "DriverMessageBoxCount", driver.MessageBoxCount) &&
      Find(handle, "DriverMessageBoxCaption", driver.MessageBoxCaption) &&
      Find(handle, "DriverMessageBoxText", driver.MessageBoxText) &&
      Find(handle, "DriverMessageBoxStyle", driver.MessageBoxStyle) &&
      Find(handle, "DriverDialogCount", driver.DialogCount) && Find(handle, "DriverDialogTitle", driver.DialogTitle) &&
      Find(handle, "DriverDialogName", driver.DialogName) &&
      Find(handle, "DriverDialogGeometry", driver.DialogGeometry) && Find(handle, "DriverFailures", driver.Failures) &&
      Find(handle, "DriverToolkitRunning", driver.ToolkitRunning);
  return found ? &driver : nullptr;
}

}  // namespace

const DriverLibrary* Driver() {
  // The load is tried once per process; a failure stays null.
  static const DriverLibrary* driver = LoadDriver();
  return driver;
}
