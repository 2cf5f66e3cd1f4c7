// TWorkerPool: a few long-lived worker threads that run jobs handed over by one
// posting thread (the generation thread, through the multi-resolution blender).
//
// No lock protects the pool: each slot hands a job over through two auto-reset
// events. The poster writes the job and its arguments and sets busy before it
// signals startEvent; the worker signals doneEvent when the job has finished, and
// the poster's Wait returns only then. Rules for callers:
// - Only one thread posts and waits at a time.
// - Every successful Post is matched by exactly one Wait on the returned index,
//   before the pool stops.
// - When Post returns -1 the caller runs the work itself.
// The number of running workers is the element count, `count`.
#pragma once

#include <cstdint>
#include <thread>

#include "platform/auto_reset_event.h"
#include "synthesis/grow_array.h"

// A job for the worker pool. Whoever posts a job owns it; the pool only borrows
// the pointer from Post to Wait.
class TThreadCallable {
 public:
  virtual void Run(int32_t arg0, int32_t arg1, int32_t arg2, int32_t arg3) = 0;

 protected:
  ~TThreadCallable() = default;
};

// One worker. A plain record moved with memory copies: the thread and the events
// live on the heap.
struct TWorkerSlot {
  std::thread* thread;
  uint32_t threadId;            // written by the worker when it starts
  TAutoResetEvent* startEvent;  // a job, or the order to quit, waits for the worker
  TAutoResetEvent* doneEvent;   // the worker finished its job
  uint8_t busy;                 // from Post until the matching Wait; the worker never touches it
  uint8_t quit;                 // set by Stop
  TThreadCallable* job;
  int32_t args[4];
};

class TWorkerPool : private TGrowArray<TWorkerSlot> {
 public:
  TWorkerPool() : TGrowArray<TWorkerSlot>(48) {}
  ~TWorkerPool() { Stop(); }

  using TGrowArray<TWorkerSlot>::count;

  // Stops the running workers, then starts workerCount new ones. False when a
  // slot, an event or a thread cannot be had; no worker runs then.
  bool Start(uint32_t workerCount);
  // Ends every worker and joins its thread; the slot memory stays allocated.
  void Stop();
  // Hands the job to the first idle worker and returns its index, or -1 when
  // every worker is busy or there is none.
  int64_t Post(TThreadCallable* job, int32_t arg0, int32_t arg1, int32_t arg2, int32_t arg3);
  // Waits until the job posted to that worker has finished. False at once when the
  // index names no worker or its slot is idle.
  bool Wait(int64_t index);

 private:
  static void ThreadProc(TWorkerSlot* slot);
};
