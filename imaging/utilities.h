// Small helpers shared by every engine: random words, integer arithmetic, float
// comparison and rounding, narrow strings, the placeholder picture, debug traces.
#pragma once

#include <cstdint>

#include "platform/clock.h"

class TBitmap3;

// Two 16-bit multiply-with-carry generators; the caller owns and seeds x and y.
uint32_t NextRandomMWC(uint32_t& x, uint32_t& y);

// a * b / gcd(a, b) in 32-bit integers; b must not be 0.
int LeastCommonMultiple(int a, int b);

// Position of the highest set bit plus one (0 for 0, 32 for 2^31 and above).
int BitLength(uint32_t v);

// Characters below 256 become that byte, others the replacement; 0-terminated.
// destination holds the source's length plus one.
void NarrowString(const wchar_t* source, char* destination, char replacement);

// Eight soft horizontal ridges on grey 108, shown where a texture would be.
void DrawPlaceholderPattern(TBitmap3& image);

// The engines' debug traces, one printf-style line each (a missing line end is added): in a
// debug build they go to standard output, in other builds nowhere, unless a sink takes them.
void DebugTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Where the traces go from now on: `sink` gets each line with `context`; null restores the
// build's default. Any thread may trace meanwhile.
using TDebugTraceSink = void (*)(const char* line, void* context);
void SetDebugTraceSink(TDebugTraceSink sink, void* context);

// True when |a - b| <= max(|a|, |b|) * 2^-23: 0 equals only 0.
bool FloatNearlyEqual(float a, float b);

// sign(x) * floor(|x| + 0.5) in single precision: halves go away from zero. When
// |x| + 0.5 does not fit a signed 32-bit integer it is returned unrounded.
float RoundAwayFromZero(float x);
