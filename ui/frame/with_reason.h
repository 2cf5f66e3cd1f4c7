// Messages that refuse a load or a save keep their given text and say why on a line of their
// own below it (LoadResultText, SaveResultText), starting with a capital letter.
#pragma once

#include <wx/string.h>

// The text, then the reason on the next line (a text that ends with a line break gets none more).
wxString WithReason(const wxString& text, const wxString& reason);
