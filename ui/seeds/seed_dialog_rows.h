// The rows the pattern-grid and straighten dialogs share: the explanation beside its looping
// animation, and the reset button with the "Automatically Show this Dialog:" choice. Both rows
// use the dialogs' common ids (animation 190, reset 220, choice 230, texts 5105).
#pragma once

#include <wx/arrstr.h>

#include <cstddef>

class wxAnimation;
class wxAnimationCtrl;
class wxButton;
class wxChoice;
class wxDialog;
class wxSizer;

constexpr int kSeedDialogAnimationId = 190;
constexpr int kSeedDialogResetId = 220;
constexpr int kSeedDialogAutoShowChoiceId = 230;
constexpr int kSeedDialogTextId = 5105;

// The information icon, the text and the animation (decoded from GIF bytes and started).
wxSizer* CreateExplanationRow(wxDialog* dialog, const wxString& text, const unsigned char* animationBytes,
                              size_t animationSize, wxAnimation& animation, wxAnimationCtrl*& animationCtrl);

// "Reset to Detected Settings" on the left, the auto-show choice with its label on the right.
wxSizer* CreateAutoShowRow(wxDialog* dialog, const wxArrayString& choices, int selection,
                           wxButton*& resetButton, wxChoice*& autoShowChoice);
