// Large heap blocks go back to the system as soon as they are freed.
//
// glibc maps blocks from its mmap threshold up on their own and unmaps them when they are
// freed, but the threshold rises (up to 32 MB) each time such a block is freed; blocks below
// it then come from the heaps of the threads that ask (the generation thread, the workers,
// the 3D tab's update thread), which keep freed memory for later. After large work the
// program would hold hundreds of megabytes it no longer uses. Fixing the threshold keeps
// every block from kLargeBlockBytes up a mapping of its own.
#pragma once

#include <cstddef>

constexpr size_t kLargeBlockBytes = size_t{1} << 20;

// For a program that owns its process (not a plug-in in another program's): call once at
// its start, before any thread. False when the C library refuses.
bool GiveLargeBlocksBackWhenFreed();
