/*
 * Runs TMaterialEngine::Update(0) on a new std::thread for each successful Start, storing its
 * result in bits_, which Finish returns after joining. A process-wide hold function is copied into
 * the thread when it starts and runs there before the engine's work.
 */
#include "ui/material3d/map_regeneration.h"

#include <system_error>
#include <utility>

#include "material/material_engine.h"

namespace {

std::function<void()>& UpdateHold() {
  // A hold set after a Start does not reach that update, because the thread captured its own copy.
  static std::function<void()> hold;
  return hold;
}

}  // namespace

std::function<void()> SetMapUpdateHold(std::function<void()> hold) { return std::exchange(UpdateHold(), std::move(hold)); }

bool TMapRegeneration::Start(std::function<void()> done) {
  if (IsRunning()) return false;
  // Resetting bits_ means an update that throws makes Finish return 0.
  bits_ = 0;
  try {
    thread_ = std::thread([this, hold = UpdateHold(), done = std::move(done)] {
      // Nothing thrown here leaves the thread; the owner still hears of the end.
      try {
        if (hold) hold();
        bits_ = engine_.Update(0);
      } catch (...) {
      }
      try {
        if (done) done();
      } catch (...) {
      }
    });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

uint32_t TMapRegeneration::Finish() {
  // Without a started thread, or on a second call, Finish returns 0.
  if (!IsRunning()) return 0;
  thread_.join();
  return bits_;
}
