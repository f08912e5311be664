/*
 * Keeps the loss handlers and the re-sync steps under one lock; each caller copies the list under
 * it and runs the copies outside it, so a handler or step that adds another does not deadlock.
 */
#include "app/keyboard_resync.h"

#include "app/task_codes.h"

void KeyboardResync::AddLossHandler(std::function<void()> handler) {
  std::lock_guard guard(steps_lock_);
  loss_handlers_.push_back(std::move(handler));
}

bool KeyboardResync::ConnectedAfterLoss() {
  // The exchange clears the flag as it reads it, so of several connections after one loss only the
  // first runs the handlers and answers true.
  if (!lost_.exchange(false)) return false;
  std::vector<std::function<void()>> handlers;
  {
    std::lock_guard guard(steps_lock_);
    handlers = loss_handlers_;
  }
  for (const auto& handler : handlers) handler();
  return true;
}

void KeyboardResync::AddStep(std::function<void()> step) {
  std::lock_guard guard(steps_lock_);
  steps_.push_back(std::move(step));
}

void KeyboardResync::RegisterTask(TaskTable& tasks) {
  tasks.Register(TASK_RESYNC, [this] {
    std::vector<std::function<void()>> steps;
    {
      std::lock_guard guard(steps_lock_);
      steps = steps_;
    }
    ++runs_;
    for (const auto& step : steps) step();
  });
}
