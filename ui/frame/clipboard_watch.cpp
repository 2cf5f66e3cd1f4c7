#include "ui/frame/clipboard_watch.h"

#include <gtk/gtk.h>
#include <wx/dataobj.h>

namespace {

bool watching = false;
bool offersBitmap = false;
// The number of the last question; each answer carries the number of its own.
unsigned lastQuestion = 0;

void OnFormats(GtkClipboard*, GtkSelectionData* data, gpointer question) {
  if (GPOINTER_TO_UINT(question) != lastQuestion) return;
  const GdkAtom bitmap = wxDataFormat(wxDF_BITMAP).GetFormatId();
  GdkAtom* formats = nullptr;
  gint count = 0;
  if (!gtk_selection_data_get_targets(data, &formats, &count)) return;
  for (gint i = 0; i < count; ++i) offersBitmap = offersBitmap || formats[i] == bitmap;
  g_free(formats);
}

// GTK's request returns at once (wxWidgets' check spins the event loop until the owner answers)
// and each request waits on a window of its own, so a silent owner holds up no later question
// (wxWidgets' asynchronous check takes one question at a time).
void AskOwner(GtkClipboard* clipboard) {
  offersBitmap = false;
  ++lastQuestion;
  gtk_clipboard_request_contents(clipboard, gdk_atom_intern_static_string("TARGETS"), OnFormats,
                                 GUINT_TO_POINTER(lastQuestion));
}

void OnOwnerChange(GtkClipboard* clipboard, GdkEvent*, gpointer) { AskOwner(clipboard); }

}  // namespace

void WatchClipboard() {
  if (watching) return;
  watching = true;
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  g_signal_connect(clipboard, "owner-change", G_CALLBACK(OnOwnerChange), nullptr);
  AskOwner(clipboard);
}

bool ClipboardOffersBitmap() {
  WatchClipboard();
  return offersBitmap;
}
