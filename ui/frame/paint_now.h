// Showing a change at once, before long work holds the user-interface thread: until the event
// loop runs again nothing is laid out or painted.
#pragma once

class wxWindow;

// Lays out the window's top-level window and paints what changed in it, without running the
// event loop, so that no other event is handled meanwhile. Nothing happens while it is hidden.
void PaintNow(wxWindow& window);
