// Resident memory of the benchmark process, from /proc/self (Linux).
#pragma once

#include <cstdio>
#include <cstring>

// Resident set size now ("VmRSS") or its peak ("VmHWM"), in MB; -1 when unreadable.
inline double ResidentMegabytes(const char* field) {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return -1;
  char line[256];
  double megabytes = -1;
  const size_t length = std::strlen(field);
  while (std::fgets(line, sizeof line, status) != nullptr) {
    long kilobytes = 0;
    if (std::strncmp(line, field, length) == 0 && line[length] == ':' &&
        std::sscanf(line + length + 1, "%ld", &kilobytes) == 1) {
      megabytes = kilobytes / 1024.0;
      break;
    }
  }
  std::fclose(status);
  return megabytes;
}

// Starts a new peak ("VmHWM") at the present resident size, so that the peak of what
// follows can be told from what came before; false when the kernel refuses.
inline bool ResetResidentPeak() {
  FILE* refs = std::fopen("/proc/self/clear_refs", "w");
  if (refs == nullptr) return false;
  const bool written = std::fputs("5", refs) >= 0;
  return std::fclose(refs) == 0 && written;
}
