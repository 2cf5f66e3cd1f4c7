#pragma once
// System metrics with the values measured on GTK where the toolkit reports none (-1): the menu
// bar height, an edge of 2 and a border of 0, scroll bars of 15.

#include <wx/settings.h>

class wxWindow;

constexpr int kMeasuredMenuBarHeight = 25;
constexpr int kFallbackEdge = 2;
constexpr int kFallbackBorder = 0;
constexpr int kFallbackScrollBar = 15;

// wxSystemSettings::GetMetric, or the fallback above when the toolkit has no value.
int GetSystemMetric(wxSystemMetric index, const wxWindow* window = nullptr);
