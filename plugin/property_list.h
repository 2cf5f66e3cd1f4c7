#pragma once
// The plug-in's property list: how the host finds and describes the filter (kind, menu
// command, category, interface version, entry point, enabled image modes, filter cases,
// supported modes). 362 bytes, little-endian; each four-character code is stored as a
// little-endian 32-bit number, so its bytes appear reversed. The library exports the array
// and also keeps it in its own ELF section, so a host can read it without running code.

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kPropertyListSize = 362;
using TPropertyListBytes = std::array<uint8_t, kPropertyListSize>;

extern "C" const TPropertyListBytes QuiltoraPropertyList;
