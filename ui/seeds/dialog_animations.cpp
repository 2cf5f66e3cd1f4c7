/*
 * Decodes GIF bytes held in memory into a wxAnimation through a memory input stream.
 */
#include "ui/seeds/dialog_animations.h"

#include <wx/animate.h>
#include <wx/mstream.h>

bool LoadAnimationFromMemory(wxAnimation& animation, const unsigned char* bytes, size_t size) {
  wxMemoryInputStream stream(bytes, size);
  return animation.Load(stream, wxANIMATION_TYPE_GIF) && animation.IsOk();
}
