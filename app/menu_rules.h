// Which menu items of the standalone frame are enabled or checked, given the menu state.
#pragma once

#include "ui/main_panel/main_panel.h"

// Menu ids of the standalone frame (5006 is the toolkit's exit id).
enum TMenuId : int {
  kMenuNewTexture = 1000,
  kMenuLoadTexture = 1100,
  kMenuPasteTexture = 1200,
  kMenuGenerate = 1250,
  kMenuGenerateCurrent = 1251,
  kMenuSaveTexture = 1400,
  kMenuSaveNormalMap = 1401,
  kMenuSaveDisplacementMap = 1402,
  kMenuSaveSpecularMap = 1403,
  kMenuSaveDiffuseMap = 1404,
  kMenuSaveAllMaps = 1410,
  kMenuOptions = 1411,
  kMenuUndo = 2000,
  kMenuRedo = 2100,
  kMenuCopyTexture = 1500,
  kMenuCopyNormalMap = 1501,
  kMenuCopyDisplacementMap = 1502,
  kMenuCopySpecularMap = 1503,
  kMenuCopyDiffuseMap = 1504,
  kMenuZoomActual = 3000,
  kMenuZoomIn = 3100,
  kMenuZoomOut = 3200,
  kMenuZoomFit = 3300,
  kMenuFullScreen = 3400,
  kMenuRenderRelief = 3401,
  kMenuRenderSpecular = 3402,
  kMenuRenderDiffuse = 3403,
  kMenuReset3DPreview = 3404,
  kMenuAddSeedFromFile = 4000,
  kMenuAddSeedFromClipboard = 4100,
  kMenuAddSeedFromCanvas = 4101,
  kMenuFindSeedsOnline = 4200,
  kMenuDeleteSeed = 4400,
  kMenuDeleteAllSeeds = 4500,
  kMenuQuickHelp = 5000,
  kMenuExit = 5006,
  kMenuHelpContents = 5009,
  kMenuAbout = 5014,
  kMenuOnlineSupport = 5100,
  kMenuCheckUpdate = 5200,
  kMenuHomePage = 5400,
};

// The first and last id the frame's update-UI handler looks at.
constexpr int kFirstRuledMenuId = 1000;
constexpr int kLastRuledMenuId = 5400;

// For the three render items only the check mark is set; for every other item only the
// enabled state.
struct TMenuItemRule {
  bool isCheck;
  bool value;
};

TMenuItemRule RuleMenuItem(int id, const TMenuState& state);
