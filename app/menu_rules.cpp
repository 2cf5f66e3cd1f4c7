/*
 * Decides each menu item's enabled or check state: render items copy their check flags, undo, redo
 * and zoom copy their enabled flags, and the rest pass a base rule.
 */
#include "app/menu_rules.h"

namespace {

bool BaseEnabled(int id, const TMenuState& state) {
  // While generating, only ids 5000 to 5400 and finding seeds online stay enabled; kMenuExit
  // (5006) passes, kMenuSaveTexture (1400) fails.
  if (state.generating) return (id >= kMenuQuickHelp && id <= kMenuHomePage) || id == kMenuFindSeedsOnline;
  if (state.noSeed)
    return id != kMenuGenerate && id != kMenuGenerateCurrent && id != kMenuDeleteSeed && id != kMenuDeleteAllSeeds;
  return true;
}

}  // namespace

TMenuItemRule RuleMenuItem(int id, const TMenuState& state) {
  switch (id) {
    case kMenuRenderRelief: return {true, state.renderRelief};
    case kMenuRenderSpecular: return {true, state.renderSpecular};
    case kMenuRenderDiffuse: return {true, state.renderDiffuse};
    // These follow the texture tab's buttons alone, also while generating.
    case kMenuUndo: return {false, state.undo};
    case kMenuRedo: return {false, state.redo};
    case kMenuZoomActual: return {false, state.zoomActual};
    case kMenuZoomIn: return {false, state.zoomIn};
    case kMenuZoomOut: return {false, state.zoomOut};
    case kMenuZoomFit: return {false, state.zoomFit};
    case kMenuPasteTexture:
    // Both must hold, so a clipboard bitmap never enables these while generating.
    case kMenuAddSeedFromClipboard: return {false, BaseEnabled(id, state) && state.clipboardHasBitmap};
    default: return {false, BaseEnabled(id, state)};
  }
}
