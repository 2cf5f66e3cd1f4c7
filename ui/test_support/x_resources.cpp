/*
 * Writes the given text, with a newline added, as the RESOURCE_MANAGER string on the default root
 * window. It keeps that connection open until it is destroyed. Null or empty text opens no
 * connection.
 */
#include "ui/test_support/x_resources.h"

#include <cstring>
#include <string>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace guitest {

XResources::XResources(const char* resources) {
  if (resources == nullptr || *resources == '\0') return;
  display = XOpenDisplay(nullptr);
  if (display == nullptr) return;
  const std::string text = std::string(resources) + "\n";
  XChangeProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  XSync(display, False);
}

XResources::~XResources() {
  if (display != nullptr) XCloseDisplay(display);
}

}  // namespace guitest
