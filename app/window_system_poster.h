#pragma once
// UiTaskPoster over the toolkit's window system: tasks go through WindowSystem::PostTask and
// run in the UI thread's message loop.
#include <thread>

#include "app/ui_task_poster.h"

class WindowSystemPoster final : public UiTaskPoster {
 public:
  // Constructed on the UI thread, which it remembers (the window system only learns its UI
  // thread when the first window is made, and answers "yes" to every thread before).
  WindowSystemPoster();

  bool OnUiThread() const override;
  void Post(std::function<void()> task) override;

 private:
  const std::thread::id ui_thread_;
};
