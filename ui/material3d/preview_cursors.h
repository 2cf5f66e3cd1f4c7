// The 32 x 32 two-colour cursors of the map viewer and the 3D preview.
#pragma once

#include <memory>

#include <wx/cursor.h>

// Open hand (idle, ready to drag) and closed, grabbing hand; hot spot (14, 15).
std::unique_ptr<wxCursor> CreateOpenHandCursor();
std::unique_ptr<wxCursor> CreateClosedHandCursor();
// A light bulb with rays (moving the light); hot spot (15, 14).
std::unique_ptr<wxCursor> CreateLightBulbCursor();
