// TRandomStream: one 32-bit Mersenne Twister (MT19937). A stream seeded with a
// value gives the same sequence as the reference generator with that seed.
#pragma once

#include <cstdint>

struct TRandomStream {
  static constexpr uint32_t kStateSize = 624;

  uint32_t matrixTable[2];       // 0 and 0x9908B0DF: what the twist adds by the low bit
  uint32_t state[kStateSize];
  uint32_t index;                // next state word to temper; kStateSize right after seeding

  void Seed(uint32_t seed);
  uint32_t Next();
};
