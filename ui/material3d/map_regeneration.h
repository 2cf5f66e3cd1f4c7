// TMapRegeneration: runs the material engine's update (Update with type 0) on a thread of its
// own, so that the window keeps answering while the maps are made. One update at a time.
//
// While an update runs the engine belongs to its thread: the owner neither reads nor changes
// the engine until Finish has returned. The callback given to Start runs on the update's
// thread as its last step; it only tells the owner's thread (for example by posting an event).
#pragma once

#include <cstdint>
#include <functional>
#include <thread>

class TMaterialEngine;

class TMapRegeneration {
 public:
  explicit TMapRegeneration(TMaterialEngine& engine) : engine_(engine) {}
  // Waits for a running update.
  ~TMapRegeneration() { Finish(); }
  TMapRegeneration(const TMapRegeneration&) = delete;
  TMapRegeneration& operator=(const TMapRegeneration&) = delete;

  // Starts an update; false (and nothing started) while an earlier one is not finished or
  // no thread can be had.
  bool Start(std::function<void()> done);
  // Started and not yet finished (it may have ended on its thread).
  bool IsRunning() const { return thread_.joinable(); }
  // Waits for the update's end: the map bits it made (those of Update), 0 when none ran.
  uint32_t Finish();

 private:
  TMaterialEngine& engine_;
  std::thread thread_;
  uint32_t bits_ = 0;  // written by the update's thread, read after the join
};

// Runs on the thread of every update, before the engine's work: tests hold an update there.
// Returns the function it replaces; an empty one (the default) does nothing.
std::function<void()> SetMapUpdateHold(std::function<void()> hold);
