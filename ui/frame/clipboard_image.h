// The clipboard's bitmap: put there as exactly its PNG encoding (`image/png`), and read for the
// two pastes (a texture, a seed) through the image files' loader, so that a damaged bitmap is
// refused as a damaged file is, without the toolkit's own message box: the caller says so, with
// why.
#pragma once

class TBitmap3U8;
class wxImage;

// The clipboard's bitmap, decoded from its bytes by the image files' loader. False with
// loadResult 0 when the clipboard cannot be opened or holds no bitmap; false with the load
// result (image_types.h) when its bytes cannot be had or decoded.
bool ReadClipboardImage(TBitmap3U8& image, int& loadResult);

// Puts the image (its RGB pixels) on the clipboard as its PNG encoding, byte for byte: the
// toolkit's bitmap object would hand out bytes of its heap after the PNG's end. The same pixels
// always give the same bytes. Then hands them to a desktop clipboard manager, so they outlive
// the program. False when the image cannot be encoded or the clipboard cannot be opened.
bool PutClipboardImage(const wxImage& image);
