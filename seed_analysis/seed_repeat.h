// Repeat detection and scale snapping of a seed: the lattice of the pattern analysis
// becomes an axis-aligned repeat rectangle placed in the middle of the seed (or the seed
// is marked as needing a user-drawn grid), a rotated pattern is straightened, and the
// seed's scales are snapped so that a whole number of repeats fits into the texture.
//
// Shared rules:
// - Everything runs on the user-interface thread and writes fields of the SeedRecord;
//   the host gives the texture size and the busy cursor.
// - Scales are percentages: at scale s a repeat of r seed pixels is r x s / 100 texture
//   pixels long.
// - Repeat rectangles are in pixels of the image they were detected on; an axis whose
//   extent is not above kFloatEpsilon has no repeat.
#pragma once

#include <cstdint>

#include "imaging/bitmap3.h"
#include "seed_analysis/seed_analysis_host.h"
#include "synthesis/seed_record.h"

// The analysis figures behind a detection, kept for reports; they change no result.
struct TSeedPatternStats {
  bool analysed = false;  // the pattern analysis found a lattice
  float base1[2] = {};    // lattice vectors in seed pixels
  float base2[2] = {};
  float angle = 0;        // degrees
  float confidence = 0;
};

// Bits of SnapSeedScaleToPattern's result.
constexpr int kSnapHorizontalInRange = 2;
constexpr int kSnapVerticalInRange = 1;

// True when a repeat with a confidence of at least 0.45 was found. The skew search runs
// only when angle is given. stats, when given, receives the analysis figures.
bool DetectSeedPattern(TSeedAnalysisHost& host, SeedRecord& record, const TBitmap3U8& image, float* angle,
                       TSeedPatternStats* stats = nullptr);

// Detection on loaded, a deskew quad from the detected angle, straightening, and scale
// snapping with preferred scales of 100 %. False only when straightening fails.
bool AnalyseNewSeed(TSeedAnalysisHost& host, SeedRecord& record, TSeedPatternStats* stats = nullptr);

// Straightening by the record's quad, detection on the result, and snapping around the
// record's present scales. False only when straightening fails.
bool RedetectSeedPattern(TSeedAnalysisHost& host, SeedRecord& record);

// Scales next to the preferred ones at which the repeat fits the canvas a whole number
// of times; returns kSnap* bits for the axes that have a repeat and whose result lies
// in [minimum, maximum], 0 when the record has no repeat (the scales stay the record's).
int SnapSeedScaleToPattern(TSeedAnalysisHost& host, float& hScale, float& vScale, float preferredH,
                           float preferredV, float minimum, float maximum, const SeedRecord& record,
                           uint32_t seedWidth, uint32_t seedHeight, uint32_t canvasWidth, uint32_t canvasHeight);

// The size a seed is measured at for the texture: the seed fitted to the texture along
// its shorter side with its own aspect ratio, or the seed's own size when that would
// enlarge it. Scales are percentages of this size.
void CalcSeedReferenceSize(uint32_t& refWidth, uint32_t& refHeight, uint32_t seedWidth, uint32_t seedHeight,
                           uint32_t textureWidth, uint32_t textureHeight);

// The repeat size of the lattice after turning it by angle degrees, in seed pixels
// (each at least 1).
void CalcRotatedRepeatSize(float& width, float& height, float angle, const float base1[2], const float base2[2],
                           uint32_t seedWidth, uint32_t seedHeight);

// The smallest axis-aligned rectangle that tiles the lattice, allowing the vectors to
// move by a pixel or two where that gives a clearly smaller repeat; outBase1 and
// outBase2 are the vectors it was found with.
void CalcRepeatableSize(uint32_t& width, uint32_t& height, int outBase1[2], int outBase2[2], const int base1[2],
                        const int base2[2]);
