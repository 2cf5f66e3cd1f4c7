#include "plugin/process_call_guard.h"

#include <glib-object.h>

namespace {

// The mark is a field of the class structure of a type registered under a fixed name: every
// copy of the library finds the type by that name, and GLib makes its class structure once,
// zeroed, and keeps it while a reference is held (never given back here).
struct TCallMarkClass {
  GObjectClass base;
  gint running;
};

constexpr char kTypeName[] = "QuiltoraPluginCallMark";

gint* Mark() {
  static gint* const mark = [] {
    GType type = g_type_from_name(kTypeName);
    if (type == 0)
      type = g_type_register_static_simple(G_TYPE_OBJECT, kTypeName, sizeof(TCallMarkClass), nullptr,
                                           sizeof(GObject), nullptr, GTypeFlags(0));
    // Registered by another copy in the meantime.
    if (type == 0) type = g_type_from_name(kTypeName);
    return &static_cast<TCallMarkClass*>(g_type_class_ref(type))->running;
  }();
  return mark;
}

// Found when the library is loaded, as the loader runs one library's initialisers at a time:
// two copies do not race to register the type (which would make GLib warn).
[[maybe_unused]] gint* const markAtLoad = Mark();

}  // namespace

bool EnterPluginCall() { return g_atomic_int_compare_and_exchange(Mark(), 0, 1); }

void LeavePluginCall() { g_atomic_int_set(Mark(), 0); }

bool PluginCallRunning() { return g_atomic_int_get(Mark()) != 0; }
