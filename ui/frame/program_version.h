// The version texts the program shows and sends with its web links.
#pragma once

// The plug-in's version, also shown by the about dialog.
inline constexpr const char* kProgramVersion = "2.1.68";
// The standalone program's own version, sent by its web links.
inline constexpr const char* kStandaloneVersion = "2.0.43";
