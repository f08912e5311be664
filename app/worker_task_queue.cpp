/*
 * Keeps the worker's task codes in a deque and the current wait dialog, both under one mutex.
 * Producers append and notify queued_; the worker waits, marks the front as started with
 * BeginFront, runs it outside the lock and removes it with PopFront, which clears the mark. The
 * mark decides whether the front code still counts as waiting for the duplicate checks. A dialog
 * that is replaced or ended has DoOK called after the lock is released.
 */
#include "app/worker_task_queue.h"

#include <utility>

void WorkerTaskQueue::Append(int code) {
  std::lock_guard guard(lock_);
  codes_.push_back(code);
  queued_.notify_all();
}

// Caller holds lock_. Skips the front while its routine runs: for codes [3, 3] with the front
// started, 3 still waits through the second entry; for [3] alone it does not.
bool WorkerTaskQueue::WaitingLocked(int code) const {
  for (size_t i = front_started_ ? 1 : 0; i < codes_.size(); ++i) {
    if (codes_[i] == code) return true;
  }
  return false;
}

// Example: after BeginFront on [7], AppendIfIdle(7) appends, giving [7, 7]; called again it
// answers false.
bool WorkerTaskQueue::AppendIfIdle(int code) {
  std::lock_guard guard(lock_);
  if (WaitingLocked(code)) return false;
  codes_.push_back(code);
  queued_.notify_all();
  return true;
}

// Leaves the code in place until PopFront, so Front and Size still see it; calling this again
// before PopFront returns the same code.
std::optional<int> WorkerTaskQueue::BeginFront() {
  std::lock_guard guard(lock_);
  if (codes_.empty()) return std::nullopt;
  front_started_ = true;
  return codes_.front();
}

size_t WorkerTaskQueue::Waiting(int code) const {
  std::lock_guard guard(lock_);
  size_t count = 0;
  for (size_t i = front_started_ ? 1 : 0; i < codes_.size(); ++i) count += codes_[i] == code;
  return count;
}

std::optional<int> WorkerTaskQueue::Front() const {
  std::lock_guard guard(lock_);
  if (codes_.empty()) return std::nullopt;
  return codes_.front();
}

void WorkerTaskQueue::PopFront() {
  std::lock_guard guard(lock_);
  // On an empty queue this only clears the started mark.
  if (!codes_.empty()) codes_.pop_front();
  front_started_ = false;
}

bool WorkerTaskQueue::Empty() const {
  std::lock_guard guard(lock_);
  return codes_.empty();
}

size_t WorkerTaskQueue::Size() const {
  std::lock_guard guard(lock_);
  return codes_.size();
}

bool WorkerTaskQueue::WaitForCode(const std::function<bool()>& give_up) {
  std::unique_lock guard(lock_);
  // The predicate covers spurious wakeups; give_up runs with lock_ held, so it must not call back
  // into this queue.
  queued_.wait(guard, [&] { return !codes_.empty() || give_up(); });
  return !codes_.empty();
}

bool WorkerTaskQueue::WaitForCodeUntil(Clock& clock, int64_t deadline_us,
                                       const std::function<bool()>& give_up) {
  std::unique_lock guard(lock_);
  // All three conditions are checked again after each wake, so a wake for another reason waits
  // again until the deadline.
  while (codes_.empty() && !give_up() && clock.NowUs() < deadline_us)
    clock.WaitUntil(queued_, guard, deadline_us);
  return !codes_.empty();
}

void WorkerTaskQueue::WakeWaiters() {
  std::lock_guard guard(lock_);
  queued_.notify_all();
}

void WorkerTaskQueue::SetWaitDialog(std::shared_ptr<WaitDialogHandle> dialog) {
  std::shared_ptr<WaitDialogHandle> previous;
  {
    std::lock_guard guard(lock_);
    previous = std::exchange(wait_dialog_, std::move(dialog));
    // Registering the current dialog again neither ends it nor changes anything; registering null
    // ends the current one.
    if (previous == wait_dialog_) previous.reset();  // the same dialog again
  }
  // previous keeps the old handle alive until DoOK, which is called after the lock is released.
  if (previous) previous->DoOK();
}

bool WorkerTaskQueue::AppendWithWaitDialog(int code, std::shared_ptr<WaitDialogHandle> dialog,
                                           bool if_idle) {
  std::shared_ptr<WaitDialogHandle> previous;
  {
    std::lock_guard guard(lock_);
    // Returns before touching wait_dialog_, so a rejected code leaves the registered dialog in
    // place.
    if (if_idle && WaitingLocked(code)) return false;
    previous = std::exchange(wait_dialog_, std::move(dialog));
    if (previous == wait_dialog_) previous.reset();
    codes_.push_back(code);
    queued_.notify_all();
  }
  if (previous) previous->DoOK();
  return true;
}

void WorkerTaskQueue::EndWaitDialog() {
  std::shared_ptr<WaitDialogHandle> dialog;
  {
    std::lock_guard guard(lock_);
    // Taken out under the lock, so when two threads end it at once only one of them calls DoOK.
    dialog = std::move(wait_dialog_);
    wait_dialog_ = nullptr;
  }
  // Ended outside the lock: the dialog posts to the UI thread, which may be waiting on it.
  if (dialog) dialog->DoOK();
}
