/*
 * Fixes glibc's mmap threshold at kLargeBlockBytes; mallopt returns 1 on success.
 */
#include "platform/large_blocks.h"

#include <malloc.h>

bool GiveLargeBlocksBackWhenFreed() { return mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeBlockBytes)) == 1; }
