#pragma once
// The program's icon "mainapp" (a 48 x 48 quilt block), kept as PNG bytes in the program.

#include <wx/icon.h>

// The icon that every window of the program shows.
wxIcon GetMainAppIcon();

// The embedded PNG file itself.
const unsigned char* MainAppIconPng();
int MainAppIconPngSize();
