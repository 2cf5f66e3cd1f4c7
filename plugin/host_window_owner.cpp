#include "plugin/host_window_owner.h"

#include <wx/dialog.h>
#include <wx/toplevel.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

THostWindowOwner::THostWindowOwner(uintptr_t hostWindow) : hostWindow(hostWindow) {
  if (hostWindow != 0) Register();
}

THostWindowOwner::~THostWindowOwner() {
  if (hostWindow != 0) Unregister();
  // A foreign window's last reference only forgets it: the host's window is not destroyed.
  if (hostGdkWindow != nullptr) g_object_unref(hostGdkWindow);
}

bool THostWindowOwner::Own(wxTopLevelWindow* window) {
  if (hostWindow == 0 || window == nullptr) return false;
  GtkWidget* widget = window->GetHandle();
  if (widget == nullptr) return false;
  GdkDisplay* display = gtk_widget_get_display(widget);
  if (!GDK_IS_X11_DISPLAY(display)) return false;
  if (hostGdkWindow == nullptr) {
    // Null when no such window exists on the display.
    hostGdkWindow = gdk_x11_window_foreign_new_for_display(display, Window(hostWindow));
    if (hostGdkWindow == nullptr) return false;
  }
  gtk_widget_realize(widget);
  gdk_window_set_transient_for(gtk_widget_get_window(widget), hostGdkWindow);
  return true;
}

int THostWindowOwner::Enter(wxDialog* dialog) {
  // Dialogs that the toolkit parents to one of our windows keep that owner.
  if (dialog != nullptr && dialog->GetParentForModalDialog() == nullptr) Own(dialog);
  return wxID_NONE;
}
