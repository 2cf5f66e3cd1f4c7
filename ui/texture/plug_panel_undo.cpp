// TPlugPanel: undo and redo over the texture, its mask and the canvas's tiling preview.

#include <wx/button.h>
#include <wx/choice.h>

#include "ui/canvas/canvas_window.h"
#include "ui/texture/plug_panel.h"

bool TPlugPanel::PushUndo() {
  const int tiling = tilingChoice->GetSelection();
  // The tiling choice's index carries both preview flags: 1 or 3 sets horizontal and 2 or 3 sets
  // vertical, so index 3 stores both and index 0 stores neither.
  const bool pushed = undo.Push(*texture, *maskSlot, tiling == 1 || tiling == 3, tiling == 2 || tiling == 3);
  // The buttons are refreshed even when the push fails, so they always match the stack afterwards.
  UpdateUndoButtons();
  return pushed;
}

bool TPlugPanel::Undo() {
  // Nothing is restored while a worker is set. A refused or failed step still refreshes the
  // buttons.
  if (worker != nullptr || !undo.Undo(*texture, maskSlot)) {
    UpdateUndoButtons();
    return false;
  }
  canvas->Refresh(true);
  // Current() is already the restored state here, because the stack moves undoIndex only after a
  // successful restore.
  canvas->SetTiling(undo.Current().tiledH, undo.Current().tiledV);
  UpdateUndoButtons();
  // Undo and Redo set textureChanged. RestoreCurrentUndo leaves it alone, since it only puts back
  // the state that is already current.
  textureChanged = true;
  return true;
}

bool TPlugPanel::Redo() {
  if (worker != nullptr || !undo.Redo(*texture, maskSlot)) {
    UpdateUndoButtons();
    return false;
  }
  canvas->SetTiling(undo.Current().tiledH, undo.Current().tiledV);
  canvas->Refresh(true);
  UpdateUndoButtons();
  textureChanged = true;
  return true;
}

bool TPlugPanel::RestoreCurrentUndo() {
  if (!undo.RestoreCurrent(*texture, maskSlot)) {
    UpdateUndoButtons();
    return false;
  }
  canvas->Refresh(true);
  canvas->SetTiling(undo.Current().tiledH, undo.Current().tiledV);
  UpdateUndoButtons();
  return true;
}

void TPlugPanel::UpdateUndoButtons() {
  // Enable is called only when the wanted state differs from the button's present one.
  if (undoButton->IsEnabled() != undo.CanUndo()) undoButton->Enable(undo.CanUndo());
  if (redoButton->IsEnabled() != undo.CanRedo()) redoButton->Enable(undo.CanRedo());
}

// The buttons are not refreshed here; a later UpdateUndoButtons call brings them in line.
void TPlugPanel::ResetUndoStack() { undo.Reset(); }

void TPlugPanel::OnUndo(wxCommandEvent&) { Undo(); }

void TPlugPanel::OnRedo(wxCommandEvent&) { Redo(); }
