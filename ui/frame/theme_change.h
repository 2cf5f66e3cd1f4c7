// Parts drawn in colours taken from the theme (a bitmap in the button text colour, a link in the
// theme's link colour) made again when the desktop switches its theme while they are shown; the
// toolkit's own widgets follow by themselves.
#pragma once

#include <functional>

class wxWindow;

// Runs `recolour` now and again each time the toolkit's system colours change while `window`
// lives, with the new theme's colours in place; then the change goes on to the window's
// children, and the window is repainted.
void FollowThemeChanges(wxWindow& window, std::function<void()> recolour);
