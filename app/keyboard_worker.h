#pragma once
// The worker thread: every 16 ms it takes one task code from the queue and runs its routine,
// or, with nothing queued and a keyboard interface present, drives the live lighting preview
// and the status poll. Device tasks run only while the keyboard answers; otherwise they are
// dropped and their wait dialog is closed.
//
// Without a keyboard interface the idle cycle has nothing to do: the thread then waits on the
// queue until a task arrives (or a stop is asked for) instead of waking every cycle. With the
// main window out of sight (in the tray, minimised) nothing is drawn either: the thread waits
// on the queue until the next status request is due, then reads what the keyboard reported
// meanwhile and asks for its status. Showing the window (the owner calls WakeIdle()) brings
// the 16 ms cycle back at once.
//
// Stopping (Stop() or the destructor) waits for the task in progress to return: routines
// that may run long check StopRequested() and return early; the start-up task skips its
// hook once a stop is asked for.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "app/task_table.h"
#include "app/thread_basic.h"
#include "app/worker_task_queue.h"
#include "device/clock.h"
#include "device/connection_view.h"
#include "device/device_monitor.h"

// The pause after a device task, before the main window is enabled again.
inline constexpr int kAfterDeviceTaskPauseMs = 100;

class KeyboardWorker : public CThreadBasic {
 public:
  // Registers the device routines (tasks 1, 2, 3) in `tasks`. Everything must outlive the
  // worker; the clock times the pause after device tasks.
  KeyboardWorker(WorkerTaskQueue& queue, TaskTable& tasks, DeviceMonitor& monitor,
                 ConnectionView& view, Clock* clock = &SteadyClock::Instance());
  ~KeyboardWorker() override;

  // Draws the live music or screen colours; called on idle cycles while the lighting page
  // is shown for a family that streams them. The hook checks the current mode's caps.
  void SetLiveLightingHook(std::function<void()> hook);
  // The rest of the start-up task after the first discovery (the music capture).
  void SetStartupHook(std::function<void()> hook);

  // One cycle; Run() calls it on the worker thread, tests call it directly.
  void Cycle();
  // Blocks while there is nothing to do before the next cycle (see above); Run() calls it
  // before each cycle. With a virtual clock it returns at once, the clock moved on.
  void WaitWhileIdle();
  // The main window was shown or hidden: an idle wait looks again. Any thread.
  void WakeIdle() { queue_.WakeWaiters(); }

  // Before the computer sleeps: waits until the cycle in progress (a task, a status poll)
  // has ended; from then on no cycle runs (tasks stay queued, nothing is polled) until
  // Resume(). Any thread but the worker's own.
  void Pause();
  void Resume();

 protected:
  void Run() override;
  void WakeForStop() override;

 private:
  void Startup();
  void RunDeviceTask(int code);
  void IdleWork();

  WorkerTaskQueue& queue_;
  TaskTable& tasks_;
  DeviceMonitor& monitor_;
  ConnectionView& view_;
  Clock* clock_;

  std::mutex hook_lock_;
  std::function<void()> live_lighting_hook_;
  std::function<void()> startup_hook_;
  std::atomic<bool> started_up_{false};

  std::mutex pause_lock_;
  std::condition_variable pause_changed_;
  bool paused_ = false;    // under pause_lock_
  bool in_cycle_ = false;  // under pause_lock_
};
