#pragma once
// The two question boxes, shown through the replaceable message box (modal_functions.h).

#include <wx/string.h>

class wxWindow;

// Question icon, Yes/No/Cancel: 2 Yes, 8 No, 16 anything else (Cancel, Escape, close box).
int AskYesNoCancel(const wxString& text, const wxString& caption, wxWindow* parent);
// Warning icon, Yes/No: 2 Yes, 8 anything else.
int AskYesNo(const wxString& text, const wxString& caption, wxWindow* parent);
