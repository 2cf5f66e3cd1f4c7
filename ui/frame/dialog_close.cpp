/*
 * When a modal dialog is closed, ends its modal loop as Cancel; any other sender is left
 * untouched.
 */
#include "ui/frame/dialog_close.h"

#include <wx/dialog.h>

void OnCloseDialogCancel(wxCloseEvent& event) {
  auto* dialog = wxDynamicCast(event.GetEventObject(), wxDialog);
  if (dialog && dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
}
