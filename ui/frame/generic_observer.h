#pragma once
// The one interface through which windows report to their owner: a child calls its owner's
// Notify with its own window id (sign-extended), a code and an extra value. Receivers ignore
// senders and codes they do not know. Notify runs synchronously inside the sender's event
// handler, so a receiver may destroy or rebuild windows only after returning to the toolkit.

#include <cstdint>

class TGenericObserver {
 public:
  virtual void Notify(intptr_t senderId, intptr_t code, intptr_t extra) = 0;

 protected:
  ~TGenericObserver() = default;
};

// Window ids of the two tabs, the senders of the codes that reach the main panel.
constexpr int kTextureTabId = 9950;
constexpr int kMaterialTabId = 9951;

// Codes that the tabs forward to the main panel.
constexpr intptr_t kNotifyCopyTexture = 264;         // texture tab: copy to the clipboard
constexpr intptr_t kNotifySaveTextureAs = 265;       // texture tab: save under a new name
constexpr intptr_t kNotifyCopyMap = 2200;            // 3D tab: copy the map shown
constexpr intptr_t kNotifySaveMap = 2201;            // 3D tab: save the map shown
constexpr intptr_t kNotifySaveAllMaps = 2202;        // 3D tab: save all four maps
constexpr intptr_t kNotifyPreferences = 2251;        // either tab: the options dialog
constexpr intptr_t kNotifyAbout = 2254;              // either tab: the about dialog
constexpr intptr_t kNotifyPaste = 2255;              // 3D tab: Ctrl+V, paste a seed
constexpr intptr_t kNotifyGoToTextureTab = 2256;     // 3D tab: files dragged over it
constexpr intptr_t kNotifyLoadDroppedTexture = 7654; // either tab: load the dropped file
constexpr intptr_t kNotifyModifiedChanged = 8989;    // either tab: its modified state changed

// Commands the tabs keep for themselves and never forward.
constexpr intptr_t kCommandMainMenu = 2250;          // the main-menu button
constexpr intptr_t kCommandQuickHelp = 2252;         // quick help (also Shift+F1)
constexpr intptr_t kCommandTabHelp = 2253;           // the tab's help page (also F1)
constexpr intptr_t kCommandMaterialSaveMenu = 2100;  // the 3D tab's save-menu button
constexpr intptr_t kCommandTextureSaveMenu = 2270;   // the texture tab's save-menu button

// Codes inside the tabs (sender: the child's own window id).
constexpr intptr_t kNotifyButtonDown = 0;            // press button / repeater went down (extra 0)
constexpr intptr_t kNotifyLabelClicked = -1;         // clickable label clicked (extra 0)
constexpr intptr_t kNotifyCanvasPanned = -2;         // texture canvas: a pan step moved it
constexpr intptr_t kNotifyCanvasZoomed = -3;         // texture canvas: the zoom changed
constexpr intptr_t kNotifySeedListNoSeed = -1;       // seed list: right click or beside the items
constexpr intptr_t kNotifySeedViewClicked = 0;       // seed view clicked while it shows no seed
constexpr intptr_t kNotifyQuadShowUnstraightened = 1;  // quad editor: pointer inside
constexpr intptr_t kNotifyQuadShowStraightened = 0;    // quad editor: preview shown again
constexpr intptr_t kNotifyQuadEscapeReleased = -1;     // quad editor: Escape released

// Window ids of the senders inside the texture tab.
constexpr int kSeedListId = 210;
constexpr int kSeedViewId = 211;
constexpr int kTextureCanvasId = 212;
