/*
 * Each setter records its part and calls Update. Update starts the timer once the window is shown
 * while some source animates, and stops it when either ends.
 */
#include "app/main_window/fast_timer_gate.h"

void FastTimerGate::SetAnimating(const void* source, bool animating) {
  if (animating) {
    animating_.insert(source);
  } else {
    animating_.erase(source);
  }
  Update();
}

void FastTimerGate::SetWindowShown(bool shown) {
  shown_ = shown;
  Update();
}

void FastTimerGate::Stop() {
  animating_.clear();
  shown_ = false;
  Update();
}

void FastTimerGate::Update() {
  const bool wanted = shown_ && !animating_.empty();
  if (wanted && timer_ == 0) {
    // If start is unset or answers 0, the timer counts as not running, so the next Update tries
    // again.
    timer_ = start_ ? start_() : 0;
  } else if (!wanted && timer_ != 0) {
    if (stop_) stop_(timer_);
    timer_ = 0;
  }
}
