/*
 * Lets files be dropped on the texture tab. A drag shows a copy cursor only while enabled, and a
 * drop shifts its point by offsetWindow's position and its parent's before queueing.
 */
#include "ui/texture/plug_panel_drop_target.h"

#include "ui/texture/plug_panel.h"

wxDragResult TPlugPanelDropTarget::OnDragOver(wxCoord, wxCoord, wxDragResult) {
  return enabled ? wxDragCopy : wxDragNone;
}

bool TPlugPanelDropTarget::OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& fileNames) {
  if (!enabled) return false;
  if (offsetWindow != nullptr) {
    x += offsetWindow->GetPosition().x;
    y += offsetWindow->GetPosition().y;
    if (wxWindow* parent = offsetWindow->GetParent()) {
      x += parent->GetPosition().x;
      y += parent->GetPosition().y;
    }
  }
  owner->QueueDroppedFiles(x, y, fileNames);
  return true;
}
