/*
 * Standalone menu command clearing every seed through the panel's delete.
 */
#include "ui/texture/plug_panel_menus.h"

#include "ui/texture/plug_panel.h"

void DeleteAllSeeds(TPlugPanel& panel) {
  if (panel.worker != nullptr) return;
  while (panel.CurrentSeedIndex() >= 0) panel.DeleteCurrentSeed();
}
