#pragma once
// The worker's task list and the wait dialog pointer, shared by the UI thread (which
// appends and replaces the dialog) and the worker (which reads the front, removes it and
// ends the dialog). One lock guards both and is held only for the list operation itself,
// never while a task runs.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "device/clock.h"

// What ends a wait dialog. The queue shares ownership of it, so ending never reaches
// through a pointer the UI thread may have deleted; the wait dialog's own implementation
// only posts to its window's handle (a window that is gone ignores the post).
class WaitDialogHandle {
 public:
  virtual ~WaitDialogHandle() = default;
  // Ends the dialog as if OK had been pressed; any thread, any number of times.
  virtual void DoOK() = 0;
};

class WorkerTaskQueue {
 public:
  void Append(int code);
  // Appends unless the same code is already waiting to be started; answers whether it
  // appended. A task that is already running does not count: its routine may have read the
  // state before the caller's change, so the change needs a run of its own.
  bool AppendIfIdle(int code);
  std::optional<int> Front() const;
  // The worker takes the front code to run it; from now on it counts as running.
  std::optional<int> BeginFront();
  // Removes the front code once its task has finished.
  void PopFront();
  // Codes of `code` that wait to be started.
  size_t Waiting(int code) const;
  bool Empty() const;
  size_t Size() const;

  // Blocks until a code is queued or `give_up` answers true; answers whether a code waits.
  // `give_up` is checked under the queue's lock, so a caller that sets its condition and
  // then calls WakeWaiters() is never missed.
  bool WaitForCode(const std::function<bool()>& give_up);
  // The same, giving up too at `deadline_us` on `clock` (a virtual clock moves to it).
  bool WaitForCodeUntil(Clock& clock, int64_t deadline_us, const std::function<bool()>& give_up);
  // Wakes WaitForCode callers to check their `give_up` again.
  void WakeWaiters();

  // The wait dialog that the UI thread opened for the queued work, if any. A different
  // dialog that was registered before is ended: only one waits at a time.
  void SetWaitDialog(std::shared_ptr<WaitDialogHandle> dialog);
  // Registers the wait dialog, then appends the code (with `if_idle`, only when the code
  // is not already waiting, as AppendIfIdle), under one lock: the task cannot end before
  // its dialog is known, which would leave the dialog open and the window disabled.
  // Answers whether the code was appended; a dialog whose code was not appended is not
  // registered.
  bool AppendWithWaitDialog(int code, std::shared_ptr<WaitDialogHandle> dialog, bool if_idle);
  // Ends and forgets the wait dialog; nothing happens when none is open.
  void EndWaitDialog();

 private:
  mutable std::mutex lock_;
  std::deque<int> codes_;
  std::condition_variable queued_;  // a code was appended, or a waiter should look again
  bool WaitingLocked(int code) const;

  bool front_started_ = false;  // the front code's routine is running
  std::shared_ptr<WaitDialogHandle> wait_dialog_;
};
