#pragma once
// The 3D tab's Save menu: its items for the map page shown and where it opens.

#include <wx/gdicmn.h>

class wxMenu;

// "&Copy <map> Map to Clipboard" (2200), a separator, "&Save <map> Map..." (2201) and
// "Save &All 3D Material Maps..." (2202), the map named by page 0 Normal, 1 Displacement,
// 2 Specular, 3 Diffuse. The caller owns the menu.
wxMenu* BuildSaveMenu(int page);

// Top-left corner of the Save menu, in the coordinates of the button's parent: above the
// button, at its left end unless the button's left edge (`buttonScreenX`) lies within 180
// pixels of the screen's right edge, then at its right end.
wxPoint SaveMenuPosition(const wxRect& button, int buttonScreenX, int screenWidth, int itemHeight,
                         int separatorHeight, int borderWidth, int borderHeight);
