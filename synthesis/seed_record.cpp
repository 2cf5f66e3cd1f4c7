/*
 * Helpers for SeedRecord: a byte-for-byte copy, freeing the record's five image pointers, removing
 * a record from a grow array by shifting the later ones down, a capped filename copy, and a repeat
 * period measured on the straightened image and scaled to the scaled image.
 */
#include "synthesis/seed_record.h"

#include <cstring>

void SeedRecord::Copy(SeedRecord& destination, const SeedRecord& source) {
  // The copy is raw bytes, so both records end up holding the same image pointers.
  std::memcpy(static_cast<void*>(&destination), &source, sizeof(SeedRecord));
}

void FreeSeedImages(SeedRecord& record) {
  delete record.scaled;
  delete record.processed;
  delete record.straightened;
  delete record.loaded;
  delete record.mask;
  record.scaled = nullptr;
  record.processed = nullptr;
  record.straightened = nullptr;
  record.loaded = nullptr;
  record.mask = nullptr;
}

void RemoveSeed(TGrowArray<SeedRecord>& seeds, uint64_t index) {
  FreeSeedImages(seeds[index]);
  // Moves the count - index - 1 later records down one slot, so index must be below count.
  std::memmove(static_cast<void*>(seeds.data + index), seeds.data + index + 1,
               (seeds.count - index - 1) * sizeof(SeedRecord));
  --seeds.count;
}

void SetSeedFilename(SeedRecord& record, const wchar_t* path) {
  int n = 0;
  // Stops at the length cap or the terminator; the closing L'\0' goes at index n, which can equal
  // kSeedFilenameLength.
  for (; n < kSeedFilenameLength && path[n] != L'\0'; ++n) record.Filename[n] = path[n];
  record.Filename[n] = L'\0';
}

void GetSeedRepeatPeriod(const SeedRecord& record, float& periodX, float& periodY) {
  const float scaledWidth = static_cast<float>(record.scaled->GetWidth());
  const float scaledHeight = static_cast<float>(record.scaled->GetHeight());
  // A repeat span of 50 on a 200-wide straightened image with a 100-wide scaled image gives a
  // period of 25.
  periodX = scaledWidth * (record.RepeatRight - record.RepeatLeft) /
            static_cast<float>(record.straightened->GetWidth());
  periodY = scaledHeight * (record.RepeatBottom - record.RepeatTop) /
            static_cast<float>(record.straightened->GetHeight());
}
