// The clipboard's bitmap: put there as exactly its PNG encoding (`image/png`), and read for the
// two pastes (a texture, a seed) without the toolkit's own message box about a bitmap it cannot
// decode: the caller says so, with why.
#pragma once

class wxImage;

// The clipboard's bitmap as an RGB image. False with loadResult 0 when the clipboard cannot be
// opened or holds no bitmap; false with a load result (image_types.h) when its bitmap cannot be
// decoded, found by decoding the bitmap's bytes again with the image files' loader.
bool ReadClipboardImage(wxImage& image, int& loadResult);

// Puts the image (its RGB pixels) on the clipboard as its PNG encoding, byte for byte: the
// toolkit's bitmap object would hand out bytes of its heap after the PNG's end. The same pixels
// always give the same bytes. Then hands them to a desktop clipboard manager, so they outlive
// the program. False when the image cannot be encoded or the clipboard cannot be opened.
bool PutClipboardImage(const wxImage& image);
