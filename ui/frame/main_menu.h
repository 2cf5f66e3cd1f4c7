// The tabs' popup main menu, opened just above their "?"/"Menu" button.
#pragma once

#include <wx/gdicmn.h>

class wxWindow;

// Heights the menus are placed with: an item counts as 17/20 of the menu bar's height and a
// separator as 9/17 of an item (integer arithmetic).
int MenuItemHeight(int menuBarHeight);
int MenuSeparatorHeight(int itemHeight);

// Top-left corner of a menu of `items` items and `separators` separators that ends just above
// a button at `button` (its parent's coordinates); negative border sizes count as 0.
wxPoint MainMenuPosition(const wxPoint& button, int borderWidth, int borderHeight,
                         int menuBarHeight, int items, int separators);

// Shows "&Preferences", a separator, "&Help", "&Quick Help", a separator and "&About" above
// the button; an id below 0 leaves its item out (and the separator that would stand alone).
// The button's parent shows the menu modally and receives the chosen item as a menu event.
void ShowMainMenu(wxWindow* button, int preferencesId, int quickHelpId, int helpId, int aboutId);
