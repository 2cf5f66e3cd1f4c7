/*
 * Measures a GTK entry's natural size for a given number of characters. It temporarily sets the
 * entry's width in characters and clears its size request, then restores both.
 */
#include "ui/frame/text_field_size.h"

#include <gtk/gtk.h>

wxSize TextFieldSize(wxTextCtrl* field, int characters) {
  auto* widget = static_cast<GtkWidget*>(field->GetHandle());
  // A handle that is not a GTK entry gets the toolkit's best size instead.
  if (!GTK_IS_ENTRY(widget)) return field->GetBestSize();
  GtkEntry* entry = GTK_ENTRY(widget);
  // The field's natural size for that many characters, without the size the window gave it.
  const int previousCharacters = gtk_entry_get_width_chars(entry);
  int requestedWidth = -1;
  int requestedHeight = -1;
  gtk_widget_get_size_request(widget, &requestedWidth, &requestedHeight);
  gtk_entry_set_width_chars(entry, characters);
  // A size request of -1, -1 removes the fixed size, so the preferred size reflects only the
  // characters and font.
  gtk_widget_set_size_request(widget, -1, -1);
  GtkRequisition natural{};
  gtk_widget_get_preferred_size(widget, nullptr, &natural);
  // The size request and the width in characters are restored afterwards, leaving the field's
  // layout as it was before the measurement.
  gtk_widget_set_size_request(widget, requestedWidth, requestedHeight);
  gtk_entry_set_width_chars(entry, previousCharacters);
  return wxSize(natural.width, natural.height);
}
