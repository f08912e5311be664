/*
 * Implements the two clocks. SteadyClock reads and sleeps on std::chrono::steady_clock. FakeClock
 * keeps time in an atomic microsecond counter that only SleepMs, WaitUntil and AdvanceUs move, and
 * it logs each SleepMs under a mutex so that tests can read back the pause sequence.
 */
#include "device/clock.h"

#include <chrono>
#include <thread>

namespace {
using Steady = std::chrono::steady_clock;
}

int64_t SteadyClock::NowUs() const {
  return std::chrono::duration_cast<std::chrono::microseconds>(Steady::now().time_since_epoch())
      .count();
}

void SteadyClock::SleepMs(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void SteadyClock::WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                            int64_t deadlineUs) {
  // The deadline is taken as microseconds since the steady clock's epoch, the same origin NowUs
  // reports, so a value built from NowUs converts back unchanged.
  cv.wait_until(lock, Steady::time_point(std::chrono::microseconds(deadlineUs)));
}

SteadyClock& SteadyClock::Instance() {
  static SteadyClock clock;
  return clock;
}

void FakeClock::SleepMs(int ms) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    pauses_.push_back(ms);
  }
  // A zero or negative pause is recorded but leaves time where it is.
  if (ms > 0) now_us_ += int64_t{ms} * 1000;
}

void FakeClock::WaitUntil(std::condition_variable&, std::unique_lock<std::mutex>&,
                          int64_t deadlineUs) {
  int64_t now = now_us_.load();
  // The loop retries until time reaches the deadline. A deadline already passed, or overtaken by
  // another thread, changes nothing, so time never runs backwards.
  while (now < deadlineUs && !now_us_.compare_exchange_weak(now, deadlineUs)) {
  }
}

std::vector<int> FakeClock::Pauses() const {
  std::lock_guard<std::mutex> guard(lock_);
  return pauses_;
}

void FakeClock::ClearPauses() {
  std::lock_guard<std::mutex> guard(lock_);
  pauses_.clear();
}

int64_t FakeClock::TotalPauseMs() const {
  std::lock_guard<std::mutex> guard(lock_);
  int64_t total = 0;
  for (int p : pauses_) total += p;
  return total;
}
