#include "ui/frame/theme_change.h"

#include <utility>

#include <wx/event.h>
#include <wx/window.h>

void FollowThemeChanges(wxWindow& window, std::function<void()> recolour) {
  recolour();
  window.Bind(wxEVT_SYS_COLOUR_CHANGED, [recolour = std::move(recolour)](wxSysColourChangedEvent& event) {
    recolour();
    // The toolkit's own handler passes the change on to the children and repaints.
    event.Skip();
  });
}
