// Millisecond clock and thread identifier (they seed each generation).
#pragma once

#include <cstdint>

// Milliseconds of a monotonic clock; wraps like a 32-bit tick counter.
uint32_t GetMilliseconds();
// Identifier of the calling thread.
uint32_t GetThreadId();
