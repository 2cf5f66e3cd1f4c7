/*
 * Produces MT19937 output. Seed fills the 624-word state from one value and marks it used up. The
 * first Next then regenerates every word before tempering one, and each later call tempers the
 * next word until all 624 are spent.
 */
#include "synthesis/random_stream.h"

namespace {

constexpr uint32_t kShift = 397;
constexpr uint32_t kUpperBit = 0x80000000u;
constexpr uint32_t kLowerBits = 0x7FFFFFFFu;

}  // namespace

void TRandomStream::Seed(uint32_t seed) {
  matrixTable[0] = 0;
  matrixTable[1] = 0x9908B0DFu;
  state[0] = seed;
  for (uint32_t i = 1; i < kStateSize; ++i)
    state[i] = 1812433253u * (state[i - 1] ^ (state[i - 1] >> 30)) + i;
  // Setting index to kStateSize forces a full regeneration on the first Next.
  index = kStateSize;
}

uint32_t TRandomStream::Next() {
  if (index >= kStateSize) {
    for (uint32_t k = 0; k < kStateSize; ++k) {
      // At k = 623 the modulo wraps to state[0], which this pass has already replaced.
      const uint32_t next = state[(k + 1) % kStateSize];
      const uint32_t joined = (state[k] & kUpperBit) | (next & kLowerBits);
      // When k is 227 or more, (k + 397) % 624 reads words this pass has already rewritten. The
      // low bit of next selects 0 or the table constant.
      state[k] = state[(k + kShift) % kStateSize] ^ (joined >> 1) ^ matrixTable[next & 1];
    }
    index = 0;
  }
  uint32_t y = state[index++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}
