#pragma once
// Helpers of the tests on a real X server: dispatching until something has happened, and
// real input with xdotool while the UI thread keeps dispatching.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "tessel/core/backend/window_system.h"

namespace sdl_test {

// Dispatches messages until the condition holds; false when the bound, which only a fault
// reaches, passes first. Between rounds it polls the X server every 2 ms.
inline bool PumpUntil(const std::function<bool()>& done, int ms = 5000) {
  using Clock = std::chrono::steady_clock;
  const auto until = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    WindowSystem::Get().PumpPending();
    if (done()) return true;
    if (Clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// Runs xdotool while the UI thread keeps dispatching (a window drag reads the live pointer),
// then dispatches until what the input should have caused has happened. False when it does
// not happen within the bound.
inline bool Xdo(const std::string& args, const std::function<bool()>& arrived) {
  std::atomic<bool> finished{false};
  std::thread t([&] {
    const std::string cmd = "xdotool " + args + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    finished = true;
  });
  PumpUntil([&] { return finished.load(); }, 10000);
  t.join();
  return PumpUntil(arrived);
}

}  // namespace sdl_test
