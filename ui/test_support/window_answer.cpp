/*
 * Times how quickly a top-level X window answers _NET_WM_PING. The constructor opens a second X
 * connection and starts Run on a thread of its own. Run sends one ping, waits for the answer with
 * the same serial, records the wait under the mutex, pauses, and pings again. Answers, LongestMs,
 * ResetLongest and WaitForAnswers read that shared state from the caller's thread under the same
 * mutex, and the condition variable wakes waiters after each answer. The destructor sets the stop
 * flag and joins the thread before it closes the display, because Run uses the display until it
 * returns.
 */
#include "ui/test_support/window_answer.h"

#include <poll.h>

#include <algorithm>
#include <chrono>

namespace {

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A pause between pings, so that the watch itself keeps the window's loop hardly busy.
constexpr int kPingIntervalMs = 20;
// How long one poll of the connection lasts before the stop flag is looked at again.
constexpr int kPollMs = 10;

}  // namespace

WindowAnswerWatch::WindowAnswerWatch(Window window, const std::string& displayName) : window(window) {
  // An empty name passes null, so Xlib uses $DISPLAY. If the display cannot be opened, no thread
  // starts and IsWatching reports false.
  display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
  if (display == nullptr) return;
  // The answer goes to the root window, as it would to a window manager.
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  // The thread starts only after the display and the root window's event mask are set, so Run
  // never works on a connection that is half set up.
  thread = std::thread([this] { Run(); });
}

WindowAnswerWatch::~WindowAnswerWatch() {
  stop = true;
  if (thread.joinable()) thread.join();
  if (display != nullptr) XCloseDisplay(display);
}

int WindowAnswerWatch::Answers() const {
  const std::lock_guard<std::mutex> lock(mutex);
  return answers;
}

int64_t WindowAnswerWatch::LongestMs() const {
  const std::lock_guard<std::mutex> lock(mutex);
  // A ping still waiting counts the time it has waited so far. With a longest wait of 30 and a
  // ping sent 50 ms ago, the result is 50.
  return waitingSince < 0 ? longestMs : std::max(longestMs, NowMs() - waitingSince);
}

void WindowAnswerWatch::ResetLongest() {
  const std::lock_guard<std::mutex> lock(mutex);
  longestMs = 0;
  if (waitingSince >= 0) waitingSince = NowMs();
}

bool WindowAnswerWatch::WaitForAnswers(int count, int timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex);
  // Returns false when the timeout passes first. Answers are counted from construction on, so
  // `count` is a running total, not a number of new answers.
  return answered.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return answers >= count; });
}

void WindowAnswerWatch::Run() {
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
  long serial = 0;
  pollfd connection{ConnectionNumber(display), POLLIN, 0};
  while (!stop) {
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = protocols;
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(ping);
    message.xclient.data.l[1] = ++serial;  // stands for the time stamp the answer repeats
    message.xclient.data.l[2] = static_cast<long>(window);
    {
      const std::lock_guard<std::mutex> lock(mutex);
      // The clock starts before the send, so the wait covers the whole round trip through the
      // window's event loop.
      waitingSince = NowMs();
    }
    XSendEvent(display, window, False, NoEventMask, &message);
    XFlush(display);
    bool gotAnswer = false;
    while (!gotAnswer && !stop) {
      while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        // All pending events are drained. Only a ClientMessage with the ping atom and this round's
        // serial counts, so a late answer to an earlier ping is not taken for this one.
        gotAnswer = gotAnswer || (event.type == ClientMessage && event.xclient.message_type == protocols &&
                                  static_cast<Atom>(event.xclient.data.l[0]) == ping &&
                                  event.xclient.data.l[1] == serial);
      }
      // Sleeps on the socket for at most 10 ms, so the stop flag is seen within about that time.
      if (!gotAnswer) poll(&connection, 1, kPollMs);
    }
    // Only the stop flag ends the inner loop without an answer. The thread then returns with
    // waitingSince still set.
    if (!gotAnswer) break;
    {
      const std::lock_guard<std::mutex> lock(mutex);
      longestMs = std::max(longestMs, NowMs() - waitingSince);
      waitingSince = -1;
      ++answers;
    }
    answered.notify_all();
    // The 20 ms pause is taken in 10 ms steps, so the stop flag is checked between the steps.
    for (int waited = 0; waited < kPingIntervalMs && !stop; waited += kPollMs) poll(nullptr, 0, kPollMs);
  }
}
