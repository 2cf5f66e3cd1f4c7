// Test host services: a basic suite handing out a colour-space suite that records every call.
#pragma once

#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "plugin/host_interface.h"

// A host whose colour-space suite records every call. Convert8 XORs each byte with a key
// that depends only on the pair of spaces, so converting there and back is exact; the 16/8
// bit conversions are >> 8 and * 257, exact for samples that are multiples of 257. A
// conversion function can be made to fail: from its call number `...FailsFrom` on (counted
// from 0, recorded like the others) it writes nothing and returns `failure`, which may be 0
// for a suite that claims success.
struct RecordingHost {
  static inline RecordingHost* current = nullptr;
  int acquired = 0, released = 0;
  bool refuseSuite = false;
  bool handOutNullSuite = false;  // AcquireSuite reports success without a suite
  int convert8FailsFrom = -1, convert8to16FailsFrom = -1, convert16to8FailsFrom = -1;  // -1: never
  int32_t failure = -1;
  std::function<void()> onAcquire;  // called on every acquisition, before the suite is handed out
  std::vector<std::pair<int16_t, int16_t>> convert8Spaces;
  std::vector<int> convert8Counts, convert16to8Counts, convert8to16Counts;
  std::vector<host::Color8> lastColors;

  host::BasicSuite basic{&Acquire, &Release};
  host::ColorSpaceSuite colorSpace{&Convert8, &Convert8to16, &Convert16to8};
  host::FilterRecord record{};

  RecordingHost() {
    current = this;
    record.sSPBasic = &basic;
  }
  ~RecordingHost() { current = nullptr; }

  // Whether the call just recorded in `calls` is one that fails.
  static bool Fails(int from, const std::vector<int>& calls) { return from >= 0 && int(calls.size()) > from; }

  static uint8_t Key(int16_t a, int16_t b) { return uint8_t((a + 1) * (b + 1) * 37); }

  static int32_t Acquire(const char* name, int32_t version, const void** suite) {
    if (current->refuseSuite || std::strcmp(name, host::kColorSpaceSuiteName) != 0 || version != 1) return -1;
    ++current->acquired;
    if (current->onAcquire) current->onAcquire();
    *suite = current->handOutNullSuite ? nullptr : &current->colorSpace;
    return 0;
  }
  static int32_t Release(const char*, int32_t) {
    ++current->released;
    return 0;
  }
  static int32_t Convert8(int16_t from, int16_t to, host::Color8* colors, int16_t count) {
    current->convert8Spaces.emplace_back(from, to);
    current->convert8Counts.push_back(count);
    current->lastColors.assign(colors, colors + count);
    if (Fails(current->convert8FailsFrom, current->convert8Counts)) return current->failure;
    for (int i = 0; i < count; ++i)
      for (uint8_t& b : colors[i].bytes) b ^= Key(from, to);
    return 0;
  }
  static int32_t Convert8to16(const uint8_t* in, uint16_t* out, int16_t count) {
    current->convert8to16Counts.push_back(count);
    if (Fails(current->convert8to16FailsFrom, current->convert8to16Counts)) return current->failure;
    for (int i = 0; i < count; ++i) out[i] = uint16_t(in[i] * 257);
    return 0;
  }
  static int32_t Convert16to8(const uint16_t* in, uint8_t* out, int16_t count) {
    current->convert16to8Counts.push_back(count);
    if (Fails(current->convert16to8FailsFrom, current->convert16to8Counts)) return current->failure;
    for (int i = 0; i < count; ++i) out[i] = uint8_t(in[i] >> 8);
    return 0;
  }
};
