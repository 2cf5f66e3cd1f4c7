// The texture tab's file drop target, installed on the tab's parent window (the
// notebook) so that files dropped anywhere over the page reach the tab. The tab
// disables it while a generation runs.
#pragma once

#include <wx/dnd.h>

class TPlugPanel;

class TPlugPanelDropTarget : public wxFileDropTarget {
 public:
  explicit TPlugPanelDropTarget(TPlugPanel* owner) : owner(owner) {}

  wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult defaultResult) override;
  // Hands the drop point (plus the offsets of offsetWindow and its parent when set) and
  // the names to TPlugPanel::QueueDroppedFiles; false when disabled.
  bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& fileNames) override;

  TPlugPanel* owner;
  wxWindow* offsetWindow = nullptr;
  bool enabled = true;
};
