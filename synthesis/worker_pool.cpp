/*
 * Runs borrowed jobs on long-lived threads, one slot each. Each thread sits in ThreadProc waiting
 * on its slot's startEvent. Post fills the first idle slot and signals it, and Wait blocks on that
 * slot's doneEvent and then marks it idle. Stop sets quit, wakes each worker, waits for its last
 * doneEvent, joins it and frees it. Start always stops first and counts a slot only once its
 * thread runs.
 */
#include "synthesis/worker_pool.h"

#include <new>

#include "platform/clock.h"

bool TWorkerPool::Start(uint32_t workerCount) {
  // Each worker holds a pointer into the slot array, so every worker must end before Reserve
  // touches that array.
  Stop();
  if (!Reserve(workerCount)) return false;
  for (uint32_t i = 0; i < workerCount; ++i) {
    TWorkerSlot& slot = data[i];
    // Resetting the slot clears busy, quit and job left over from an earlier run of the pool.
    slot = TWorkerSlot{};
    slot.startEvent = new (std::nothrow) TAutoResetEvent;
    slot.doneEvent = new (std::nothrow) TAutoResetEvent;
    if (slot.startEvent != nullptr && slot.doneEvent != nullptr) {
      try {
        // The std::thread constructor throws when no thread can be started. Catching it turns that
        // failure into the false return.
        slot.thread = new std::thread(ThreadProc, &slot);
      } catch (...) {
        slot.thread = nullptr;
      }
    }
    // This slot is not counted yet, so Stop ends only slots 0..i-1, and this slot's events are
    // freed here. Deleting a null event pointer does nothing.
    if (slot.thread == nullptr) {
      delete slot.startEvent;
      delete slot.doneEvent;
      Stop();
      return false;
    }
    count = i + 1;
  }
  return true;
}

void TWorkerPool::Stop() {
  for (uint64_t i = 0; i < count; ++i) {
    TWorkerSlot& slot = data[i];
    // quit is written before the wake-up, so ThreadProc sees it right after startEvent returns and
    // goes to its final doneEvent Set.
    slot.quit = 1;
    slot.startEvent->Set();
    slot.doneEvent->Wait();
    // The worker signals doneEvent as its last act; joining makes sure it has
    // also stopped touching the events before they go.
    slot.thread->join();
    delete slot.thread;
    delete slot.doneEvent;
    delete slot.startEvent;
    slot.thread = nullptr;
    slot.doneEvent = nullptr;
    slot.startEvent = nullptr;
  }
  // With count at 0, Post returns -1 and Wait refuses every index, even though the slot memory is
  // kept.
  count = 0;
}

int64_t TWorkerPool::Post(TThreadCallable* job, int32_t arg0, int32_t arg1, int32_t arg2, int32_t arg3) {
  // The scan is first-fit from index 0. With slot 0 busy and slot 1 waited on, the next Post
  // returns 1.
  for (uint64_t i = 0; i < count; ++i) {
    TWorkerSlot& slot = data[i];
    if (slot.busy) continue;
    slot.job = job;
    slot.args[0] = arg0;
    slot.args[1] = arg1;
    slot.args[2] = arg2;
    slot.args[3] = arg3;
    // The job and its arguments are written before startEvent is set, so the woken worker reads
    // complete values.
    slot.busy = 1;
    slot.startEvent->Set();
    return static_cast<int64_t>(i);
  }
  return -1;
}

bool TWorkerPool::Wait(int64_t index) {
  // The unsigned cast folds negative indexes into this check: -1 becomes 2^64-1, which is never
  // below count.
  if (static_cast<uint64_t>(index) >= count) return false;
  TWorkerSlot& slot = data[index];
  // An idle slot has no doneEvent pending, so waiting on it would block forever.
  if (!slot.busy) return false;
  slot.doneEvent->Wait();
  // busy clears only after doneEvent, so Post cannot reuse a slot whose job is still running.
  slot.busy = 0;
  return true;
}

void TWorkerPool::ThreadProc(TWorkerSlot* slot) {
  slot->threadId = GetThreadId();
  for (;;) {
    slot->startEvent->Wait();
    if (slot->quit) break;
    if (slot->job != nullptr) {
      try {
        slot->job->Run(slot->args[0], slot->args[1], slot->args[2], slot->args[3]);
      } catch (...) {
        // A failing job must not take the worker down; its poster still gets doneEvent.
      }
    }
    // When quit is seen after a job, this Set is skipped and the worker signals doneEvent once,
    // below the loop.
    if (slot->quit) break;
    slot->doneEvent->Set();
  }
  // This last Set releases the doneEvent Wait in Stop.
  slot->doneEvent->Set();
}
