#pragma once
// Bringing the keyboard back to what the database holds after it may have lost its settings:
// it was unplugged (a keyboard without power may forget them), or the computer slept. At the
// next connection the loss handlers run first (the key rules then upload the current profile
// whole in page loading, rather than take an emptied keyboard's word for it), and the re-sync
// task is queued right after page loading: the lighting mode with its parameters and the
// per-key colours, through the same routines as the pages' own sends.
//
// Re-syncs do not pile up: however many connections follow a loss before the task runs (a
// cable that bounces, a receiver with several interfaces), one re-sync waits in the queue.
// A connection without a loss before it (the program's first, a refresh of a keyboard that
// stayed) leaves the keyboard as it is.
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include "app/task_table.h"

class KeyboardResync {
 public:
  // Told when a connection follows a loss, before its tasks are queued; any thread.
  void AddLossHandler(std::function<void()> handler);
  // A part of the re-sync task, run on the worker in the order added.
  void AddStep(std::function<void()> step);
  // Registers TASK_RESYNC; the table must not outlive this object.
  void RegisterTask(TaskTable& tasks);

  // The keyboard may have lost its settings. Any thread.
  void NoteLost() { lost_ = true; }
  // A connection of the keyboard: when it follows a loss, the loss handlers run and the
  // answer is true (the re-sync task is due); the loss is forgotten either way.
  bool ConnectedAfterLoss();
  // Re-syncs run so far.
  int Runs() const { return runs_; }

 private:
  std::atomic<bool> lost_{false};
  std::atomic<int> runs_{0};
  std::mutex steps_lock_;
  std::vector<std::function<void()>> steps_;
  std::vector<std::function<void()>> loss_handlers_;
};
