/*
 * Builds the tabs' popup menu from whichever ids are 0 or above and pops it up from the button's
 * parent, so that it ends just above the button. The menu's height is estimated, not measured.
 * Items and separators are counted while appending, and MainMenuPosition subtracts their heights
 * and three border heights from the button's top.
 */
#include "ui/frame/main_menu.h"

#include <algorithm>

#include <wx/menu.h>
#include <wx/window.h>

#include "ui/frame/system_metrics.h"

int MenuItemHeight(int menuBarHeight) { return menuBarHeight * 17 / 20; }

int MenuSeparatorHeight(int itemHeight) { return itemHeight * 9 / 17; }

wxPoint MainMenuPosition(const wxPoint& button, int borderWidth, int borderHeight,
                         int menuBarHeight, int items, int separators) {
  const int item = MenuItemHeight(menuBarHeight);
  const int separator = MenuSeparatorHeight(item);
  // E.g. button at (40, 500), borders 1 and 2, menu bar 25, 3 items and 1 separator: (41, 500 - 6
  // - 63 - 11) = (41, 420).
  return wxPoint(button.x + std::max(borderWidth, 0),
                 button.y - 3 * std::max(borderHeight, 0) - items * item - separators * separator);
}

void ShowMainMenu(wxWindow* button, int preferencesId, int quickHelpId, int helpId, int aboutId) {
  wxMenu menu;
  int items = 0, separators = 0;
  if (preferencesId >= 0) {
    menu.Append(preferencesId, "&Preferences");
    menu.AppendSeparator();
    items++, separators++;
  }
  if (helpId >= 0) menu.Append(helpId, "&Help"), items++;
  if (quickHelpId >= 0) menu.Append(quickHelpId, "&Quick Help"), items++;
  if (aboutId >= 0) {
    if (items > 0) menu.AppendSeparator(), separators++;
    menu.Append(aboutId, "&About"), items++;
  }
  const wxPoint position = MainMenuPosition(
      button->GetPosition(), GetSystemMetric(wxSYS_BORDER_X, button),
      GetSystemMetric(wxSYS_BORDER_Y, button), GetSystemMetric(wxSYS_MENU_Y, button), items, separators);
  button->GetParent()->PopupMenu(&menu, position);
}
