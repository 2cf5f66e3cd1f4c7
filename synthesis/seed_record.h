// SeedRecord: everything known about one seed image of the texture tab.
//
// A plain record: it lives in a TGrowArray<SeedRecord> (grow step 48), is moved
// and copied with memory copies, and owns its images through raw pointers that
// only FreeSeedImages and RemoveSeed delete. A record in the seed array always
// has loaded, straightened, processed and scaled; mask may be null (every pixel
// usable). processed has the size of straightened; mask the size of scaled.
// Records are changed on the user-interface thread only; the generation thread
// reads them while the panel keeps every seed control disabled.
#pragma once

#include <cstdint>

#include "imaging/bitmap1.h"
#include "imaging/bitmap3.h"
#include "imaging/image_types.h"
#include "synthesis/grow_array.h"

// FlipMask bits: extra symmetries of a seed.
constexpr int32_t kFlipVertical = 1;    // top-bottom mirror
constexpr int32_t kFlipHorizontal = 2;  // left-right mirror
constexpr int32_t kFlipRotate180 = 4;

// Longest path kept in SeedRecord::Filename (the field holds one more for the 0).
constexpr int kSeedFilenameLength = 260;
// Filename of a seed made from pixels in memory.
inline constexpr const wchar_t* kMemoryBitmapName = L"*MemoryBitmap*";

struct SeedRecord {
  TBitmap3U8* straightened = nullptr;  // loaded rectified by Q
  TBitmap3U8* processed = nullptr;     // straightened after light/colour equalization
  TBitmap3U8* scaled = nullptr;        // processed resized by the seed scale: what the engine reads
  TBitmap1U8* mask = nullptr;          // usable pixels of scaled (255), null = all usable
  float HScale = 100;                  // percent, 40 to 240
  float VScale = 100;
  bool ScaleLocked = true;
  bool ScaleSnap = true;
  bool needsGrid = false;              // detection found no complete repeat grid
  bool patternGridShown = false;
  bool straightenShown = false;
  TIntPoint Q[4] = {};                 // loaded pixels: top-left, top-right, bottom-left, bottom-right
  int32_t FlipMask = 0;                // kFlip* bits
  bool YBalance = true;
  bool CCBalance = false;
  // Repeat rectangle in straightened pixels; an axis whose extent is not above
  // kFloatEpsilon has no repeat.
  float RepeatLeft = 0;
  float RepeatTop = 0;
  float RepeatRight = 0;
  float RepeatBottom = 0;
  TBitmap3U8* loaded = nullptr;        // the image as loaded
  wchar_t Filename[kSeedFilenameLength + 1] = {};
  float detectedRepeat[4] = {};        // left, top, right, bottom of the last detection
  TIntPoint detectedQ[4] = {};

  // Member-wise copy; the image pointers are shared, not cloned, so the copy must
  // never be freed as a seed.
  static void Copy(SeedRecord& destination, const SeedRecord& source);
};

// Deletes the record's images (scaled, processed, straightened, loaded, mask) and
// sets the pointers to null; null pointers are skipped.
void FreeSeedImages(SeedRecord& record);

// Frees the images of seeds[index] and moves the records behind it down by one
// place; the buffer is not shrunk. index must be below the count.
void RemoveSeed(TGrowArray<SeedRecord>& seeds, uint64_t index);

// Copies path into Filename, cut to kSeedFilenameLength characters.
void SetSeedFilename(SeedRecord& record, const wchar_t* path);

// The repeat period in pixels of scaled: width(scaled) x (RepeatRight - RepeatLeft)
// / width(straightened), likewise vertically (multiplication first). An axis whose
// repeat extent is 0 gives 0. scaled and straightened must be present.
void GetSeedRepeatPeriod(const SeedRecord& record, float& periodX, float& periodY);
