#pragma once
// Helpers of the tests that drive real windows on an X server with xdotool.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "tessel/core/backend/sdl_backend.h"
#include "tessel/core/backend/window_system.h"

namespace sdl_test {

// Puts a fresh window system on the SDL back end of the X server, failing (never skipping)
// without a display, xdotool or SDL video. Call it as ASSERT_NO_FATAL_FAILURE(UseSdlBackend(&b)).
inline void UseSdlBackend(SdlBackend** backend) {
  const char* display = std::getenv("DISPLAY");
  ASSERT_TRUE(display != nullptr && *display != 0) << "no DISPLAY: run under Xvfb";
  ASSERT_EQ(std::system("command -v xdotool >/dev/null 2>&1"), 0) << "xdotool is missing";
  WindowSystem::Get().Reset();
  auto b = std::make_unique<SdlBackend>();
  ASSERT_TRUE(b->IsReady()) << "SDL video unavailable: " << SDL_GetError();
  *backend = b.get();
  WindowSystem::Get().SetBackend(std::move(b));
}

// Dispatches messages until the condition holds; false when the bound, which only a fault
// reaches, passes first. Between rounds it polls the X server every 2 ms.
inline bool PumpUntil(const std::function<bool()>& done, int ms = 5000) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    WindowSystem::Get().PumpPending();
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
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

// Checks that an X server and xdotool are there and puts a fresh SDL back end in place; use with
// ASSERT_NO_FATAL_FAILURE. Nothing stands in for them: without either the test fails.
inline void InstallSdlBackend() {
  const char* display = std::getenv("DISPLAY");
  ASSERT_TRUE(display != nullptr && *display != 0) << "no DISPLAY: run under the test services";
  ASSERT_EQ(std::system("command -v xdotool >/dev/null 2>&1"), 0) << "xdotool is missing";
  WindowSystem::Get().Reset();
  auto backend = std::make_unique<SdlBackend>();
  ASSERT_TRUE(backend->IsReady()) << "SDL video unavailable: " << SDL_GetError();
  WindowSystem::Get().SetBackend(std::move(backend));
}

}  // namespace sdl_test
