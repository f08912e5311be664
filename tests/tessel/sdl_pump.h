#pragma once
// Waiting in the SDL tests: the UI thread keeps dispatching while input from xdotool or an
// answer to another X client is on its way.
#include <chrono>
#include <functional>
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

}  // namespace sdl_test
