// The sides a texture may have, and the messages that refuse the others. Both front ends, the
// main panel and the new-texture dialog use them.
#pragma once

#include <cstdint>

#include <wx/string.h>

constexpr uint32_t kMinTextureSide = 32;
constexpr uint32_t kMaxTextureSide = 16384;

// "Quiltora can only generate texture areas with a size of at least 32x32 pixels. ..."
wxString TextureTooSmallText();
// "Quiltora can only generate texture areas up to 16384x16384 pixels."
wxString TextureTooBigText();
