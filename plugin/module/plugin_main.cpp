// The library's entry: the toolkit's application factory and the exported PluginMain.
#include <wx/app.h>

#include "plugin/plug_dll_app.h"
#include "plugin/plugin_entry.h"

// Registers the factory when the library is loaded; the toolkit itself starts on first use.
static wxAppInitializer plugDllAppInitializer(CreatePlugDllApp);

extern "C" __attribute__((visibility("default"))) void PluginMain(int16_t selector, void* record, intptr_t* data,
                                                                  int16_t* result) {
  HandlePluginCall(selector, record, data, result);
}
