/*
 * Maps anonymous pages, makes the whole pages past the rounded-up accessible part inaccessible,
 * and places the bytes so their last byte touches that guard; the destructor unmaps the whole
 * mapping.
 */
#include "plugin/module/test_host/guarded_bytes.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

GuardedBytes::GuardedBytes(size_t size, size_t guardBytes, uint8_t fill) : size_(size) {
  const size_t page = size_t(sysconf(_SC_PAGESIZE));
  // Rounded up to whole pages: with 4096-byte pages and size 5000, accessible is 8192 and data
  // starts 3192 bytes into the mapping.
  const size_t accessible = (size + page - 1) / page * page;
  const size_t guard = std::max(page, (guardBytes + page - 1) / page * page);
  mappingBytes_ = accessible + guard;
  mapping_ = mmap(nullptr, mappingBytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                  -1, 0);
  // Any mapping failure ends the process.
  if (mapping_ == MAP_FAILED || mprotect(static_cast<uint8_t*>(mapping_) + accessible, guard, PROT_NONE) != 0)
    std::abort();
  // The bytes end where the guard starts.
  data_ = static_cast<uint8_t*>(mapping_) + (accessible - size);
  std::memset(data_, fill, size);
}

GuardedBytes::~GuardedBytes() { munmap(mapping_, mappingBytes_); }
