// The bitmap on the clipboard, read for the two pastes (a texture, a seed) without the
// toolkit's own message box about a bitmap it cannot decode: the caller says so, with why.
#pragma once

class wxImage;

// The clipboard's bitmap as an RGB image. False with loadResult 0 when the clipboard cannot be
// opened or holds no bitmap; false with a load result (image_types.h) when its bitmap cannot be
// decoded, found by decoding the bitmap's bytes again with the image files' loader.
bool ReadClipboardImage(wxImage& image, int& loadResult);
