#include "app/keyboard_worker.h"

#include <cstdio>

#include "app/task_codes.h"
#include "protocol/family_table.h"

KeyboardWorker::KeyboardWorker(WorkerTaskQueue& queue, TaskTable& tasks, DeviceMonitor& monitor,
                               ConnectionView& view, Clock* clock)
    : queue_(queue),
      tasks_(tasks),
      monitor_(monitor),
      view_(view),
      clock_(clock ? clock : &SteadyClock::Instance()) {
  tasks_.Register(TASK_STARTUP, [this] { Startup(); });
  tasks_.Register(TASK_DEVICE_ARRIVED, [this] { monitor_.RefreshDevice(); });
  tasks_.Register(TASK_DEVICE_REMOVED, [this] { monitor_.RefreshDevice(); });
}

KeyboardWorker::~KeyboardWorker() {
  // The thread calls into this object: it has to end before the members go, however
  // long the routine in progress takes.
  Stop();
}

void KeyboardWorker::SetLiveLightingHook(std::function<void()> hook) {
  std::lock_guard guard(hook_lock_);
  live_lighting_hook_ = std::move(hook);
}

void KeyboardWorker::SetStartupHook(std::function<void()> hook) {
  std::lock_guard guard(hook_lock_);
  startup_hook_ = std::move(hook);
}

void KeyboardWorker::Startup() {
  if (started_up_.exchange(true)) return;  // once per run of the program
  monitor_.RefreshDevice();
  if (StopRequested()) return;  // the rest would only delay the stop
  std::function<void()> hook;
  {
    std::lock_guard guard(hook_lock_);
    hook = startup_hook_;
  }
  if (hook) hook();
}

void KeyboardWorker::Run() {
  WaitWhileIdle();
  {
    std::unique_lock guard(pause_lock_);
    pause_changed_.wait(guard, [this] { return !paused_ || StopRequested(); });
    if (StopRequested()) return;
    in_cycle_ = true;
  }
  Cycle();
  {
    std::lock_guard guard(pause_lock_);
    in_cycle_ = false;
  }
  pause_changed_.notify_all();
}

void KeyboardWorker::WakeForStop() {
  queue_.WakeWaiters();
  std::lock_guard guard(pause_lock_);  // a pause wait sees the stop, never misses it
  pause_changed_.notify_all();
}

void KeyboardWorker::Pause() {
  std::unique_lock guard(pause_lock_);
  paused_ = true;
  pause_changed_.wait(guard, [this] { return !in_cycle_; });
}

void KeyboardWorker::Resume() {
  {
    std::lock_guard guard(pause_lock_);
    paused_ = false;
  }
  pause_changed_.notify_all();
}

void KeyboardWorker::WaitWhileIdle() {
  if (!monitor_.State().interfaceFound) {
    queue_.WaitForCode([this] { return StopRequested(); });
    return;
  }
  if (view_.MainWindowShown()) return;
  queue_.WaitForCodeUntil(*clock_, monitor_.NextStatusRequestMs() * 1000,
                          [this] { return StopRequested() || view_.MainWindowShown(); });
}

void KeyboardWorker::Cycle() {
  std::optional<int> front = queue_.BeginFront();
  if (!front) {
    IdleWork();
    return;
  }
  const int code = *front;
  // The code is removed below as ever; one without a routine is removed loudly.
  if (!tasks_.HasRoutine(code)) std::fputs(TaskTable::RemovalLine(code).c_str(), stderr);
  if (TaskRunsWithoutDevice(code)) tasks_.Run(code);

  const ConnectionState state = monitor_.State();
  if (state.interfaceFound && state.keyboardPresent) {
    if (TaskNeedsDevice(code)) RunDeviceTask(code);
    queue_.PopFront();
    return;
  }
  // No keyboard to talk to: a device task is dropped and its wait dialog closed.
  queue_.PopFront();
  queue_.EndWaitDialog();
}

void KeyboardWorker::RunDeviceTask(int code) {
  view_.ShowDeviceBusy(true);
  tasks_.Run(code);
  queue_.EndWaitDialog();
  clock_->SleepMs(kAfterDeviceTaskPauseMs);
  view_.ShowDeviceBusy(false);
}

void KeyboardWorker::IdleWork() {
  if (!monitor_.State().interfaceFound) return;
  if (!view_.MainWindowShown()) {
    monitor_.StatusPoll(DeviceMonitor::InputReads::kAllBuffered);
    return;
  }
  if (view_.LightingPageShown() && FamilyOf(monitor_.DeviceType()).streams_live_colours) {
    std::function<void()> hook;
    {
      std::lock_guard guard(hook_lock_);
      hook = live_lighting_hook_;
    }
    if (hook) hook();
  }
  monitor_.StatusPoll();
}
