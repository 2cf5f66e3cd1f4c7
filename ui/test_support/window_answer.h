#pragma once
// How long a window takes to answer, as a desktop finds windows that no longer answer: while a
// WindowAnswerWatch lives, another X connection on a thread of its own sends the window the
// _NET_WM_PING message, one after another, and times each answer (the toolkit answers from its
// event loop, so a busy loop answers late). Xlib only; used by window tests and benchmarks.

#include <X11/Xlib.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

class WindowAnswerWatch {
 public:
  // Pings `window` (a top-level X window) on the display named `displayName` (empty: $DISPLAY).
  explicit WindowAnswerWatch(Window window, const std::string& displayName = "");
  ~WindowAnswerWatch();
  WindowAnswerWatch(const WindowAnswerWatch&) = delete;
  WindowAnswerWatch& operator=(const WindowAnswerWatch&) = delete;

  // False when the display could not be opened (nothing is pinged then).
  bool IsWatching() const { return display != nullptr; }
  int Answers() const;
  // The longest wait for an answer so far, in milliseconds; a ping still waiting counts the
  // time it has waited.
  int64_t LongestMs() const;
  // Starts the count of the longest wait anew (a ping still waiting counts from now).
  void ResetLongest();
  // Waits until `count` pings in all have been answered or `timeoutMs` passed; the answer.
  bool WaitForAnswers(int count, int timeoutMs);

 private:
  void Run();

  Display* display = nullptr;
  Window window;
  std::thread thread;
  mutable std::mutex mutex;
  std::condition_variable answered;
  std::atomic<bool> stop{false};
  int answers = 0;
  int64_t longestMs = 0;
  int64_t waitingSince = -1;  // steady-clock milliseconds when the ping waiting was sent, or -1
};
