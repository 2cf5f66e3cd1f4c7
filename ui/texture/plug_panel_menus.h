// Texture-tab commands that only the standalone program's menus give.
#pragma once

class TPlugPanel;

// Removes every seed, current one first, as the Delete button would one by one. Nothing
// happens while a generation runs (it reads the seeds).
void DeleteAllSeeds(TPlugPanel& panel);
