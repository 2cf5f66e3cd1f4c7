// TSynthesisEngine: fills a target rectangle of an output image with patches taken
// from seed images, so that the result tiles across the output's borders when asked.
//
// Shared rules of the engine:
// - The output image and the seed images are borrowed; the engine owns its copy of
//   the known-pixel mask (255 known, 0 to be generated), the seed variants it makes
//   and all its work buffers, which persist and are reused between generations.
// - Tiling bits: bit 1 tiles horizontally, bit 0 vertically. On a tiling axis every
//   read or write that runs over an output edge continues at the opposite edge.
// - Failures travel as negative floats inside the region synthesis (-1 failed,
//   -2 aborted, -3 no candidate) and leave Generate as a TGenerateResult code.
// - A generation runs on one thread. abortRequested and the progress fields are
//   atomic: the user interface reads the progress and sets the abort flag while it
//   runs. Generate never clears abortRequested; the caller clears it first.
// - Random numbers come from the engine's own stream in the processing context, so
//   the same non-zero seed gives the same output whatever the pool size.
#pragma once

#include <atomic>
#include <cstdint>

#include "imaging/bitmap1.h"
#include "imaging/bitmap3.h"
#include "imaging/image_types.h"
#include "synthesis/depth_work.h"
#include "synthesis/grow_array.h"
#include "synthesis/patch_paster.h"
#include "synthesis/search_array_set.h"

class TProcessingContext;

// Result of TSynthesisEngine::Generate.
using TGenerateResult = int32_t;
constexpr TGenerateResult kGenerateDone = 0;
constexpr TGenerateResult kGenerateAborted = -1;
constexpr TGenerateResult kGenerateFailed = -2;         // out of memory, no start patch, failed retry
constexpr TGenerateResult kGenerateNoSeed = -3;         // no seed entry or no output
constexpr TGenerateResult kGenerateBadTarget = -4;      // empty target, or not inside the output
constexpr TGenerateResult kGenerateSeedTooSmall = -5;   // seeds too small, or no usable position
constexpr TGenerateResult kGenerateOutputTooSmall = -6; // output too small for patch and overlaps
constexpr TGenerateResult kGenerateSeedAddFailed = -7;  // set by the generation thread

// Region synthesis errors (negative floats).
constexpr float kRegionFailed = -1.0f;
constexpr float kRegionAborted = -2.0f;
constexpr float kRegionNoCandidate = -3.0f;

// The output around one retried patch, saved before the finer retry.
struct TRegionBackup {
  TBitmap3* image;  // output's pixel type, owned
  TIntPoint origin; // output position of the image's corner, possibly negative
};

// The cell grid of one region and the walk's current state.
struct TPatchGrid {
  TIntRect rect;
  int32_t cellWidth;
  int32_t cellHeight;
  int32_t startColumn;
  int32_t startRow;
  int32_t columns;
  int32_t rows;
  int32_t column;  // current; -1 before the first cell
  int32_t row;     // current; 0 at first
  int32_t cellsLeft;
  int32_t directionX;  // +1 or -1
  int32_t directionY;
};

class TSynthesisEngine {
 public:
  explicit TSynthesisEngine(TProcessingContext* context);
  ~TSynthesisEngine();
  TSynthesisEngine(const TSynthesisEngine&) = delete;
  TSynthesisEngine& operator=(const TSynthesisEngine&) = delete;

  // ---- Seeds ----------------------------------------------------------------------
  // Adds a seed (borrowed; it must outlive the generation) and the variants its
  // symmetry flags ask for: bit 0 top-bottom mirror, bit 1 left-right mirror,
  // bit 2 rotation by 180 degrees. False when out of memory.
  bool AddSeed(TBitmap3* image, TBitmap1Core<unsigned char>* mask, uint32_t symmetryFlags, float periodX,
               float periodY);
  // One search array and one entry.
  bool AddSeedVariant(TBitmap3* image, TBitmap1Core<unsigned char>* mask, uint8_t borrowed, int32_t group,
                      int32_t variant, float periodX, float periodY);
  // Removes every entry and array, deleting the variants the engine made.
  void ClearSeeds();

  // ---- Match search ---------------------------------------------------------------
  // The chosen error, or -1 when no array offers a candidate. seedPosition is the
  // patch's top-left corner in level 0 of the chosen array.
  float FindBestMatch(int32_t& arrayIndex, TIntPoint& seedPosition, TDepthWork& patch, int32_t x, int32_t y,
                      int32_t w, int32_t h);
  void PickCandidate(int32_t& arrayIndex, TIntPoint& position, float& error,
                     const TGrowArray<TMatchCandidate>& candidates, int32_t patchWidth, int32_t patchHeight);
  // A random fully usable seed position for a patch of the depth-0 cell size.
  bool PickStartPatch(int32_t& arrayIndex, TIntPoint& position);

  // ---- Generation -----------------------------------------------------------------
  // Borrows the output, copies the known mask (when it has the output's size; else
  // nothing is known) and prepares the paster.
  bool SetOutput(TBitmap3* outputImage, const TBitmap1Core<unsigned char>* mask);
  TGenerateResult Generate(const TIntRect& target, uint32_t tilingBits, float matchThreshold,
                           uint32_t maxBlendLevels, uint32_t randomSeed);
  // Mean match error of the region's patches, or a kRegion* error.
  float SynthesizeRegion(const TIntRect& region, int32_t cellWidth, int32_t cellHeight, int32_t overlapWidth,
                         int32_t overlapHeight, int32_t depth);
  // Square patch side for the target from the output and the smallest seed.
  int32_t EstimatePatchSize(const TIntRect& target) const;
  bool PlanPatchGrid(const TIntRect& region, int32_t cellWidth, int32_t cellHeight, int32_t depth);
  // One axis of a depth-0 cell: the walk visits the start cell, moves forward to the
  // second-to-last cell, jumps back to the cell before the start, moves backward to the
  // first and visits the last (partial) cell at the far end last.
  static void CellPosition(int32_t lo, int32_t hi, int32_t cellSize, int32_t step, int32_t start, int32_t count,
                           int32_t direction, int32_t& position, int32_t& size);
  // The next cell of the depth's grid (clipped to its rectangle); false when none is left.
  bool NextPatchPosition(int32_t depth, TIntRect& cell);
  // Starts the depth-0 grid beside the side of the target with the most known pixels.
  bool FindStartCell(TPatchGrid& grid);
  bool SaveRegionBackup(int32_t depth, const TIntRect& patch);

  // ---- Patch context ----------------------------------------------------------------
  // Gathers the known pixels around a patch of the output into the record. False when
  // the context image cannot be had; nothing is copied then.
  bool BuildPatchContext(TDepthWork& work, const TIntRect& patch, int32_t overlapWidth, int32_t overlapHeight);
  // Appends the known pieces of a region given relative to the patch at (x, y),
  // splitting it at the output's edges; whether the region counts as known.
  bool SplitWrappedRect(TDepthWork& work, int32_t x, int32_t y, const TIntRect& region, uint32_t sides);
  // Whether every mask value under the rectangle is 255, after moving a rectangle that
  // lies beyond an edge of a tiling axis into the output (written back when true).
  bool IsRectKnown(TIntRect& rect) const;
  // Fills the unknown parts of a context from their surroundings, at most `rings`
  // rings deep.
  static void FillUnknownContext(TBitmap3& image, const TIntRect& margins, const uint8_t neighbourKnown[8],
                                 int32_t rings);

  // ---- State ------------------------------------------------------------------------
  TProcessingContext* context;
  std::atomic<uint8_t> abortRequested{0};
  std::atomic<float> progressPercent{0};
  uint32_t progressCells = 0;
  std::atomic<int32_t> progressTop{INT32_MAX};
  std::atomic<int32_t> progressBottom{INT32_MIN};
  TGrowArray<TSeedEntry> seedEntries{48};
  uint32_t smallestSeedWidth = INT32_MAX;
  uint32_t smallestSeedHeight = INT32_MAX;
  TBitmap3* output = nullptr;
  TBitmap1Core<unsigned char> knownMask;
  TIntRect targetRect;
  int32_t firstPatchX = -1;
  int32_t firstPatchY = -1;
  float threshold = 0;
  float blendFloor = 1e-4f;
  TGrowArray<TMatchCandidate> matchCandidates{48};
  uint32_t minOverlapX = 0;
  uint32_t minOverlapY = 0;
  uint32_t overlapX = 0;
  uint32_t overlapY = 0;
  uint32_t border = 0;
  TPatchPaster paster;
  TSearchArraySet searchArrays;
  uint32_t outputWidth = 0;
  uint32_t outputHeight = 0;
  uint32_t tiling = 0;
  int32_t streamIndex = -1;
  TGrowArray<TRegionBackup> regionBackups{48};
  TGrowArray<TDepthWork*> depthWork{48};  // owned records, one per depth
  TGrowArray<TPatchGrid> patchGrids{48};

  // Figures of the last generation, for measurements only.
  uint32_t retryCount = 0;       // patches retried with halved cells
  float lastMeanError = 0;       // the depth-0 region's mean match error
};
