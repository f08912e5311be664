#pragma once
// Hands work to the UI thread. WindowSystemPoster implements it with the toolkit's message
// queue; tests may run the tasks themselves.
#include <functional>

class UiTaskPoster {
 public:
  virtual ~UiTaskPoster() = default;
  // Whether the caller runs on the UI thread.
  virtual bool OnUiThread() const = 0;
  // Queues the task to run on the UI thread, after those queued before it; any thread.
  virtual void Post(std::function<void()> task) = 0;
};
