// The size a one-line text field needs, as the toolkit measures it at the font and scale the
// field is drawn with. The toolkit's own best size of a text field is a default width, and its
// height falls short of a large font (GDK_DPI_SCALE, Xft.dpi), cutting the digits.
#pragma once

#include <wx/textctrl.h>

// Wide enough to show `characters` letters or digits whole, and as tall as the toolkit's field.
wxSize TextFieldSize(wxTextCtrl* field, int characters);
