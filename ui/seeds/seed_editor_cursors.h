// The seed editor's two cursors: the canvas's thin cross (32 x 32, hot spot (16, 16)) with a
// small boxed plus sign (include) or minus sign (exclude) below and right of the centre.
#pragma once

#include <memory>

#include <wx/cursor.h>

std::unique_ptr<wxCursor> MakeAddCursor();
std::unique_ptr<wxCursor> MakeRemoveCursor();
