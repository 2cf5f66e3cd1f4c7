#include "ui/frame/paint_now.h"

#include <gtk/gtk.h>
#include <wx/toplevel.h>

void PaintNow(wxWindow& window) {
  wxWindow* top = wxGetTopLevelParent(&window);
  if (top == nullptr || !top->IsShownOnScreen()) return;
  // The toolkit gives a control that was just shown its place only in its next layout pass,
  // which the event loop runs: this runs that pass now.
  gtk_container_check_resize(GTK_CONTAINER(top->GetHandle()));
  top->Update();
}
