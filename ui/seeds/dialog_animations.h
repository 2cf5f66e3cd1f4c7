// The looping animations of the pattern-grid and straighten dialogs: prepared GIF bytes kept
// in the program (dialog_animations_data.cpp, drawn by make_dialog_animations.py), decoded
// from memory when a dialog opens. They are never encoded at run time.
#pragma once

#include <cstddef>

class wxAnimation;

extern const unsigned char kPatternGridAnimation[];
extern const size_t kPatternGridAnimationSize;
extern const unsigned char kStraightenAnimation[];
extern const size_t kStraightenAnimationSize;

// Decodes GIF bytes into animation; false when they cannot be read.
bool LoadAnimationFromMemory(wxAnimation& animation, const unsigned char* bytes, size_t size);
