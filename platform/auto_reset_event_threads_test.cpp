#include "platform/auto_reset_event.h"

#include <gtest/gtest.h>

#include <thread>

TEST(AutoResetEvent, SetBeforeWaitIsNotLost) {
  TAutoResetEvent event;
  event.Set();
  event.Wait();  // returns at once: the earlier Set is kept
  event.Set();
  event.Set();   // a second Set while signalled adds nothing ...
  event.Wait();
  // ... and the event is reset again: another thread's Set is needed now.
  std::thread setter([&] { event.Set(); });
  event.Wait();
  setter.join();
}

TEST(AutoResetEvent, PingPongHandsEveryTurnOver) {
  TAutoResetEvent ping, pong;
  int turns = 0;  // written by each side only while the other one waits
  std::thread partner([&] {
    for (int i = 0; i < 2000; ++i) {
      ping.Wait();
      ++turns;
      pong.Set();
    }
  });
  for (int i = 0; i < 2000; ++i) {
    ping.Set();
    pong.Wait();
    ASSERT_EQ(turns, i + 1);
  }
  partner.join();
}
