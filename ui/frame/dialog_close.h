// The close handler that the program's modal dialogs share: closing ends the dialog as Cancel.
#pragma once

class wxCloseEvent;

// Ends the modal loop of the event's dialog with wxID_CANCEL (5101). Bind it with
// Bind(wxEVT_CLOSE_WINDOW, OnCloseDialogCancel).
void OnCloseDialogCancel(wxCloseEvent& event);
