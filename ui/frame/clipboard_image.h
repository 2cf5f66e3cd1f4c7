// The clipboard's bitmap: put there as exactly its PNG encoding (`image/png`), and read for the
// two pastes (a texture, a seed) through the image files' loader, so that a damaged bitmap is
// refused as a damaged file is, without the toolkit's own message box: the caller says so, with
// why. Reading never spins the event loop: it sleeps between events until the clipboard's
// owner replies, with a busy cursor; the windows repaint, and the user's input waits for the
// paste's end.
#pragma once

class TBitmap3U8;
class wxImage;

// How long a paste waits for the clipboard's owner to answer at all.
constexpr int kOwnerAnswerMs = 5000;

// The clipboard's bitmap, decoded from its bytes by the image files' loader. False with
// loadResult 0 when no bitmap came: the clipboard offers none, its owner refused it or said
// nothing for kOwnerAnswerMs (as if the clipboard could not be opened), or another paste is
// waiting. False with the load result (image_types.h) when its bytes cannot be decoded;
// kLoadDamaged when the owner handed over none of them.
bool ReadClipboardImage(TBitmap3U8& image, int& loadResult);

// Puts the image (its RGB pixels) on the clipboard as its PNG encoding, byte for byte: the
// toolkit's bitmap object would hand out bytes of its heap after the PNG's end. The same pixels
// always give the same bytes. Returns at once: nothing waits for a clipboard manager here.
// False when the image cannot be encoded or the clipboard cannot be taken.
bool PutClipboardImage(const wxImage& image);

// For a program's end: when the clipboard still holds the last image put there, hands it to the
// desktop's clipboard manager, if one runs, so that it outlives the program. Waits, running the
// toolkit's events, until the manager says it has stored it, or for the toolkit's limit of 10 s
// (a manager that never answers). Returns at once without a manager or when another program has
// taken the clipboard since.
void HandClipboardImageToManager();
