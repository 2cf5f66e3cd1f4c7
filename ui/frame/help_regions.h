// Region records of the quick-help overlay. A tab describes its controls with a constant
// table of templates (window ids, text, where the text box goes); the overlay turns the rows
// whose controls exist into regions: rectangles in the coordinates of the overlay's picture.
#pragma once

#include <cstdint>

#include "synthesis/grow_array.h"

// Where the text box is attached to its region.
enum THelpAnchorKind : int32_t {
  kAnchorTopLeft = 0,
  kAnchorTopRight = 1,
  kAnchorBottomLeft = 2,
  kAnchorBottomRight = 3,
  kAnchorCentre = 4,
};

// On which side of the anchor the text box lies.
enum THelpPlacementKind : int32_t {
  kBoxRightBelow = 0,
  kBoxLeftBelow = 1,
  kBoxRightAbove = 2,
  kBoxLeftAbove = 3,
  kBoxCentred = 4,
};

// Template flags: the low 16 bits are the group mask (0 = always shown); this bit marks a
// control whose content a copy of the window cannot be trusted to see (hardware-drawn): it gives
// its own picture (THelpPhotograph) or is painted over.
constexpr int32_t kHelpRegionGroupMask = 0xFFFF;
constexpr int32_t kHelpRegionPaintedOver = 0x10000;

// One row of a tab's table; a row with firstId -1 ends the table.
struct THelpRegionTemplate {
  int32_t firstId;
  int32_t lastId;        // below firstId + 1: a single control
  const wchar_t* text;   // null: the text of the row before (the first row always has one)
  int32_t anchorKind;
  int32_t placementKind;
  int32_t flags;
};

// A point is inside when left <= x < right and top <= y < bottom.
struct THelpRegion {
  int32_t left, top, right, bottom;
  int32_t firstId, lastId;  // -1, -1 for extra regions
  const wchar_t* text;      // not owned
  int32_t anchorKind;
  int32_t placementKind;
  int32_t group;            // the template's group mask without the painted-over bit
};

using THelpRegionArray = TGrowArray<THelpRegion>;
constexpr uint64_t kHelpRegionGrowStep = 48;
