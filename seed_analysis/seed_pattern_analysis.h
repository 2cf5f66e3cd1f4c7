// Seed pattern analysis: is a seed a regular repeating pattern (tiles, bricks, fabric),
// and if so, what are the two lattice vectors of its repeat, how sure is that, and by
// which angle is the pattern rotated.
//
// The seed's luminance is thresholded to two levels; its autocorrelation (a real 2-D
// FFT) has a peak for every lattice translation. The most isolated peaks give two base
// vectors, which are refined by walking from peak to peak; the confidence is the share
// of expected lattice points that carry a peak. A projection-profile search gives an
// independent skew angle.
//
// Shared rules:
// - Vectors are (x, y) with y growing downwards; [0] is x, [1] is y.
// - Lattice vectors inside the analysis are integers in analysis pixels (the seed
//   halved until its longer side is at most 512); the outputs are floats in seed pixels.
// - Angles are in degrees; a positive angle turns a level line so that it climbs to
//   the right on screen.
// - Peak and candidate lists grow in steps of 48.
#pragma once

#include <cstdint>

#include "imaging/bitmap1.h"
#include "imaging/bitmap3.h"
#include "imaging/image_types.h"
#include "synthesis/grow_array.h"

// One autocorrelation peak. In the list of FindPeaks the key is the value; in the list
// of dominant peaks it is the isolation (squared distance to the nearest stronger peak).
struct TPatternPeak {
  float key;
  int32_t x;
  int32_t y;
  float value;
};

// A candidate lattice vector: (dx << 16) | (dy & 0xFFFF) with dx and dy 16-bit signed.
struct TLatticeCandidate {
  int32_t packed;
  float score;
  int32_t peakIndex;
};

using TPeakList = TGrowArray<TPatternPeak>;
using TCandidateList = TGrowArray<TLatticeCandidate>;

constexpr uint64_t kPeakListGrowStep = 48;

// The size the seed is analysed at: W x H halved (both sides, integer, never below 1) while
// the longer side is above 512.
void CalcAnalysisSize(uint32_t width, uint32_t height, uint32_t& analysisWidth, uint32_t& analysisHeight);

// Confidence and angle are set to 0 first. skewRange 0 skips the skew search. False when
// memory runs out or no usable lattice is found; base1 and base2 are then undefined.
bool AnalyseSeedPattern(float base1[2], float base2[2], float& confidence, float& angle, float skewRange,
                        const TBitmap3U8& seed);

// The skew of the plane's horizontal structure within +-range degrees, on a 0.2-degree
// grid refined to 0.05; returns the best projection score over the mean score (0 for a
// plane under 128 pixels on a side, an ambiguous answer or a flat plane).
float DetectSkewAngle(float& angle, float range, const TBitmap1U8& plane);

// Sum of squared differences of successive line sums along lines at the angle.
void CalcProjectionScore(uint64_t& score, float angle, const TBitmap1U8& plane);

// Circular autocorrelation of the plane (values 0..1), not normalised by size, zero
// shift moved to ((w + 1) / 2, h / 2), scaled so that its largest value is 1. The
// destination takes the plane's size with a stride of the width rounded up to even.
// False for an empty plane or when memory runs out.
bool CalcAutocorrelation(TBitmap1Float& destination, const TBitmap1U8& source);

// Cyclic shift by shiftX columns and shiftY rows; false when the scratch cannot grow.
bool SwapQuadrants(TBitmap1Float& image, int shiftX, int shiftY);

// The count largest pixels inside rect shrunk by the margin fraction on each side,
// ascending by value, each as {value, x, y, value}. False when memory runs out.
bool FindPeaks(TPeakList& list, uint64_t count, float margin, const TIntRect& rect, const TBitmap1Float& image);

// Keeps the peaks that lie at least minDistance2 (squared) from every stronger peak,
// ascending by isolation; the strongest peak always comes last. Returns the key of that
// last entry, or -1 when memory runs out.
float SelectDominantPeaks(TPeakList& dominant, const TPeakList& peaks, int minDistance2);

// The two base vectors best supported by the pairs of dominant peaks; base2 is (0, 0)
// when no second direction exists. Returns their score sum, or -2 for fewer than three
// peaks, -1 without candidates, -4 when memory runs out.
float CalcVectorBases(int base1[2], int base2[2], const TPeakList& dominant, const int centre[2]);

// Bubble sort, ascending by the given float field.
void SortPeaksByKey(TCandidateList& list, float TLatticeCandidate::*key);

// Share of the lattice points within three steps of the centre that carry a dominant
// peak (may exceed 1); 0 when fewer than minCount such points lie in the image, -1 for
// collinear bases, -2 for fewer than three peaks.
float CalcPeriodicityFactor(const int base1[2], const int base2[2], const TPeakList& dominant,
                            const int centre[2], uint32_t minCount);

// The rotation of the lattice, within 45 degrees of 0 for a sensible lattice.
float CalcBasesAngle(const float base1[2], const float base2[2]);

// The axis-aligned repeat size of an integer lattice.
void CombineLatticeBases(uint32_t& width, uint32_t& height, const int base1[2], const int base2[2]);
