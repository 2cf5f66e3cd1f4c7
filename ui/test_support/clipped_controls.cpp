/*
 * Walks a window tree and reports each shown control whose current size is below what it needs.
 * Needed combines the GTK widget's minimum with a rule per kind of control, and Collect recurses
 * through the children, appending one formatted line per clipped control.
 */
#include "ui/test_support/clipped_controls.h"

#include <algorithm>

#include <gtk/gtk.h>
#include <wx/control.h>
#include <wx/gauge.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

namespace guitest {

namespace {

wxSize Needed(wxWindow* window) {
  auto* widget = static_cast<GtkWidget*>(window->GetHandle());
  GtkRequisition minimum{};
  gtk_widget_get_preferred_size(widget, &minimum, nullptr);
  wxSize needed(minimum.width, minimum.height);
  auto* text = dynamic_cast<wxTextCtrl*>(window);
  if (text != nullptr && text->IsSingleLine() && GTK_IS_ENTRY(widget)) {
    // The field's frame and padding around its text area, plus the text's own extent.
    GdkRectangle area{};
    gtk_entry_get_text_area(GTK_ENTRY(widget), &area);
    PangoRectangle logical{};
    pango_layout_get_pixel_extents(gtk_entry_get_layout(GTK_ENTRY(widget)), nullptr, &logical);
    const wxSize size = window->GetSize();
    // Worked numbers: a 200x30 field with a 180x18 text area and text 250x16 wide needs at least
    // 270x28, its frame plus the text's extent.
    needed.IncTo(wxSize(size.x - area.width + logical.width, size.y - area.height + logical.height));
  } else if (dynamic_cast<wxSlider*>(window) != nullptr || dynamic_cast<wxGauge*>(window) != nullptr) {
    // A (horizontal) bar's best length is a default, not something it shows: the toolkit's
    // minimum holds.
    needed.y = std::max(needed.y, window->GetBestSize().y);
  } else {
    // Any other control needs the larger of its best size and the toolkit minimum, on each axis.
    needed.IncTo(window->GetBestSize());
  }
  return needed;
}

void Collect(wxWindow* window, std::vector<std::string>& clipped) {
  // A hidden window's whole subtree is skipped, shown children included.
  if (!window->IsShown()) return;
  if (dynamic_cast<wxControl*>(window) != nullptr) {
    const wxSize size = window->GetSize();
    const wxSize needed = Needed(window);
    if (needed.x > size.x || needed.y > size.y)
      clipped.push_back(wxString::Format("%s \"%s\": %dx%d, needs %dx%d", window->GetClassInfo()->GetClassName(),
                                         window->GetLabel(), size.x, size.y, needed.x, needed.y)
                            .ToStdString());
  }
  // Top-level children such as dialogs are left out, while windows that are not controls are still
  // descended into.
  for (wxWindow* child : window->GetChildren())
    if (!child->IsTopLevel()) Collect(child, clipped);
}

}  // namespace

std::vector<std::string> ClippedControls(wxWindow* top) {
  std::vector<std::string> clipped;
  Collect(top, clipped);
  return clipped;
}

}  // namespace guitest
