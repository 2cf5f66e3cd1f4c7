// Straightening geometry: the rectangle a four-corner quad on a seed shows (its
// proportions from the quad's perspective, its size in pixels) and the warp of the quad
// onto that rectangle.
//
// Corner order everywhere: p0 top-left, p1 top-right, p2 bottom-left, p3 bottom-right,
// in pixels of the source image.
#pragma once

#include <cstdint>

#include "imaging/bitmap3.h"
#include "imaging/image_types.h"
#include "seed_analysis/seed_analysis_host.h"
#include "synthesis/seed_record.h"

// Marks the vanishing point of a pair of parallel edges.
constexpr float kVanishingAtInfinity = 3.4028235e38f;

// Length of the edge from a to b.
float QuadEdgeLength(TIntPoint a, TIntPoint b);

// vp1: where the top and bottom edges meet; vp2: where the left and right edges meet.
void CalcVanishingPoints(float vp1[2], float vp2[2], TIntPoint p0, TIntPoint p1, TIntPoint p2, TIntPoint p3);

// Height over width of the rectangle the quad shows; 1 when two corners coincide.
float CalcQuadAspectRatio(TIntPoint p0, TIntPoint p1, TIntPoint p2, TIntPoint p3);

// The longer pair of opposite edges keeps its pixel length, the other side follows
// from the aspect ratio, clamped to [1 / maxRatio, maxRatio]; a ratio that is not a
// positive number (a collapsed quad) counts as 1.
void CalcStraightenedSize(uint32_t& width, uint32_t& height, float maxRatio, TIntPoint p0, TIntPoint p1,
                          TIntPoint p2, TIntPoint p3);

// Fills destination (already of its final size) from the quad of the source, bilinear
// when highQuality is set. The exact full rectangle of a source of the destination's
// size is copied unchanged.
void WarpQuadToBitmap(TBitmap3U8& destination, bool highQuality, TIntPoint p0, TIntPoint p1, TIntPoint p2,
                      TIntPoint p3, const TBitmap3U8& source);

// Rebuilds record.straightened from record.loaded and record.Q (at least 32 pixels on a
// side) and asks the host to rebuild the seed's prepared images. False when memory runs
// out.
bool StraightenSeed(TSeedAnalysisHost& host, SeedRecord& record);
