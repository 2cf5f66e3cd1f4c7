// Whether the clipboard offers a bitmap (`image/png`, the toolkit's bitmap format here), known
// without waiting for the program that holds the clipboard. The display tells of every change
// of the clipboard's owner; at each change the owner is asked once for its formats, and its
// answer arrives later from the event loop. Until it has answered, and when it never does
// (the toolkit gives up after 30 s), the clipboard counts as offering no bitmap. An answer
// that comes after the clipboard has changed again is dropped.
#pragma once

// Starts watching the clipboard (once per process; later calls do nothing), so that the first
// answer is in before a menu asks.
void WatchClipboard();

// The last answer for the clipboard's current owner; starts watching when not yet. Never waits.
bool ClipboardOffersBitmap();
