#pragma once
// Decides when the window's fast animation timer runs: only while some animation is asked
// for by a control on show and the window itself can be seen. An idle window wakes nobody
// (a 10 ms timer with nothing to animate costs a hundred wake-ups a second).
#include <functional>
#include <set>

class FastTimerGate {
 public:
  // start: starts the timer, answers its id; stop: ends the timer of that id.
  FastTimerGate(std::function<unsigned()> start, std::function<void(unsigned)> stop)
      : start_(std::move(start)), stop_(std::move(stop)) {}
  ~FastTimerGate() { Stop(); }
  FastTimerGate(const FastTimerGate&) = delete;
  FastTimerGate& operator=(const FastTimerGate&) = delete;

  // `source` (any address that names it) animates, or no longer.
  void SetAnimating(const void* source, bool animating);
  // The window is shown and not minimised.
  void SetWindowShown(bool shown);
  bool Running() const { return timer_ != 0; }
  // Ends the timer for good (the window goes).
  void Stop();

 private:
  void Update();

  std::function<unsigned()> start_;
  std::function<void(unsigned)> stop_;
  std::set<const void*> animating_;
  bool shown_ = false;
  unsigned timer_ = 0;
};
