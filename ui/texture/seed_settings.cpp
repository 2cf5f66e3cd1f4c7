/*
 * Writes the texture tab's seed list into a wxConfigBase. Key groups are numbered by a counter
 * that only advances when a seed is written, so the numbers stay contiguous even when seeds are
 * skipped. Float fields are stored through FloatSettingBits, and booleans are stored as 1 or 0.
 */
#include "ui/texture/seed_settings.h"

#include <cstdint>
#include <cstring>
#include <cwchar>

long FloatSettingBits(float value) {
  int32_t bits;
  // memcpy copies the float's raw bits, and widening the int32_t to long keeps the sign, so -1.0f
  // is stored as a negative number.
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

unsigned WriteSeedSettings(wxConfigBase& config, const TGrowArray<SeedRecord>& seeds) {
  // j counts written seeds and i counts all seeds, so a skipped seed leaves no gap in the key
  // numbers.
  unsigned j = 0;
  for (uint64_t i = 0; i < seeds.count; ++i) {
    const SeedRecord& seed = seeds[i];
    if (std::wcschr(seed.Filename, L'*') != nullptr) continue;
    auto key = [j](const wchar_t* name) { return wxString::Format(name, j); };
    config.Write(key(L"LastSeedFilename%u"), wxString(seed.Filename));
    config.Write(key(L"LastSeedHScale%u"), FloatSettingBits(seed.HScale));
    config.Write(key(L"LastSeedVScale%u"), FloatSettingBits(seed.VScale));
    config.Write(key(L"LastSeedScaleLocked%u"), seed.ScaleLocked ? 1L : 0L);
    config.Write(key(L"LastSeedScaleSnap%u"), seed.ScaleSnap ? 1L : 0L);
    for (unsigned c = 0; c < 4; ++c) {
      // The corner keys put the corner number before the seed number, so they are formatted here
      // rather than through key.
      config.Write(wxString::Format(L"LastSeedQ%uX%u", c, j), static_cast<long>(seed.Q[c].x));
      config.Write(wxString::Format(L"LastSeedQ%uY%u", c, j), static_cast<long>(seed.Q[c].y));
    }
    config.Write(key(L"LastSeedRepeatLeft%u"), FloatSettingBits(seed.RepeatLeft));
    config.Write(key(L"LastSeedRepeatTop%u"), FloatSettingBits(seed.RepeatTop));
    config.Write(key(L"LastSeedRepeatRight%u"), FloatSettingBits(seed.RepeatRight));
    config.Write(key(L"LastSeedRepeatBottom%u"), FloatSettingBits(seed.RepeatBottom));
    config.Write(key(L"LastSeedYBalance%u"), seed.YBalance ? 1L : 0L);
    config.Write(key(L"LastSeedCCBalance%u"), seed.CCBalance ? 1L : 0L);
    config.Write(key(L"LastSeedFlipMask%u"), static_cast<long>(seed.FlipMask));
    ++j;
  }
  // The empty filename at index j marks the end. Keys with higher numbers from a longer earlier
  // list are not deleted.
  if (j > 0) config.Write(wxString::Format(L"LastSeedFilename%u", j), wxString());
  return j;
}
