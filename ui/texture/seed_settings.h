// The per-seed keys the texture tab leaves in the settings when it closes: one numbered
// group of keys for each seed loaded from a file, in list order, ended by an empty
// "LastSeedFilename<n>". Floats are stored as the integer holding their 32 bits. The
// program never reads these keys back.
#pragma once

#include <wx/confbase.h>

#include "synthesis/grow_array.h"
#include "synthesis/seed_record.h"

// Writes the keys of every seed whose Filename has no "*" (seeds made from the
// clipboard or the canvas are skipped); returns how many seeds were written. When
// none was, nothing is written and an older list stays.
unsigned WriteSeedSettings(wxConfigBase& config, const TGrowArray<SeedRecord>& seeds);

// The integer holding a float's 32 bits, as stored in the settings.
long FloatSettingBits(float value);
