/*
 * Works out a decode's processor-second limits: a file share of 5 seconds plus 10 per started MiB
 * beyond 4 MiB, capped at a day, and an image share in quarter seconds per started million pixels,
 * doubled for float.
 */
#include "imaging/decoder/decode_limits.h"

namespace {

constexpr uint32_t kFileSeconds = 5;
constexpr uint64_t kSmallFileBytes = uint64_t{4} << 20;
constexpr uint64_t kSecondsPerMiB = 10;
constexpr uint64_t kMaxDecodeSeconds = 86400;

}  // namespace

uint32_t FileDecodeSeconds(uint64_t fileBytes) {
  const uint64_t beyond = fileBytes > kSmallFileBytes ? fileBytes - kSmallFileBytes : 0;
  // A started MiB counts whole, so 4 MiB + 1 byte gives 15, and 74 MiB gives 5 + 10 × 70 = 705.
  const uint64_t seconds = kFileSeconds + kSecondsPerMiB * ((beyond + (uint64_t{1} << 20) - 1) >> 20);
  return static_cast<uint32_t>(seconds < kMaxDecodeSeconds ? seconds : kMaxDecodeSeconds);
}

uint32_t ImageDecodeSeconds(uint64_t pixelCount, TDecodeTarget target) {
  const uint64_t pixels = pixelCount < kLargestImagePixels ? pixelCount : kLargestImagePixels;
  // Quarter seconds per million (2^20) pixels, rounded up.
  const uint64_t quarters = (target == kDecodeRgbFloat ? 2 : 1) * ((pixels + (uint64_t{1} << 20) - 1) >> 20);
  // Rounds the quarters up to whole seconds: 1 pixel gives 1 quarter, so 1 second, and 16384 ×
  // 16384 in float gives 512 quarters, so 128.
  return static_cast<uint32_t>((quarters + 3) / 4);
}

uint32_t DecodeWallSeconds(uint32_t processorSeconds) { return 4 * processorSeconds + 10; }
