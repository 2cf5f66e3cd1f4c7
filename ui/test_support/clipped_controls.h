#pragma once
// Finds controls that the layout gives less room than their text and frame need (the toolkit
// then cuts their text short or off): how a window looks at a large font or display scale.

#include <string>
#include <vector>

#include <wx/window.h>

namespace guitest {

// Each shown control under `top` (top included) smaller than it needs, described by class,
// label and both sizes; empty when every control has its room. A control needs its best size
// and the toolkit widget's minimum. A one-line text field needs what the toolkit draws: its
// current text inside the field's text area (its best size is a default width for typing, and
// its best height does not follow a large font); a horizontal slider or gauge, any
// length the toolkit allows.
std::vector<std::string> ClippedControls(wxWindow* top);

}  // namespace guitest
