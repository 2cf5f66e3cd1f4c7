#pragma once
// The host-mode flag the panels and dialogs are made with: 0 when the plug-in runs in an
// image editor, kStandaloneHostMode in the standalone program.
constexpr int kStandaloneHostMode = 1;
