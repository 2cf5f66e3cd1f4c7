#pragma once
// A TGenericObserver that remembers every notification, for tests of windows that report to
// their owner.

#include <cstdint>
#include <vector>

#include "ui/frame/generic_observer.h"

namespace guitest {

class RecordingObserver : public TGenericObserver {
 public:
  struct Call {
    intptr_t sender;
    intptr_t code;
    intptr_t extra;
    bool operator==(const Call&) const = default;
  };

  void Notify(intptr_t sender, intptr_t code, intptr_t extra) override {
    calls.push_back({sender, code, extra});
  }

  int Count(intptr_t code) const {
    int count = 0;
    for (const Call& call : calls) count += call.code == code ? 1 : 0;
    return count;
  }

  std::vector<Call> calls;
};

}  // namespace guitest
